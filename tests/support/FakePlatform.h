// A platform for unit tests: the real virtual display with a scripted
// keyboard, a settable virtual clock, files kept in memory, a printer that
// collects its output and a shell that does nothing.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/ProgramEnd.h"
#include "platform/UpperCase.h"
#include "platform/VirtualDisplay.h"
#include "core/Context.h"

namespace zentrack::testing {

// Keys are queued; an empty queue at a poll ends the program as a used-up
// key script does (ScriptExhausted), so a test never hangs.
class ScriptedKeyboard : public Keyboard {
public:
    std::deque<std::string> keys;
    int emptyPolls = 0;
    // Polls that find no key before the next queued key is given out.
    int idlePollsBeforeKey = 0;
    std::string poll() override {
        if (keys.empty()) throw ScriptExhausted{};
        if (pending_ < idlePollsBeforeKey) {
            ++pending_;
            ++emptyPolls;
            if (onEmptyPoll) onEmptyPoll();
            return "";
        }
        pending_ = 0;
        std::string k = keys.front();
        keys.pop_front();
        return k;
    }
    void type(const std::string& text) {
        for (char c : text) keys.push_back(std::string(1, c));
    }
    void press(const std::string& key) { keys.push_back(key); }
    std::function<void()> onEmptyPoll;
private:
    int pending_ = 0;
};

// A virtual clock: local time of day and date that tests set; every read
// of the time advances it by 1 ms; sleeping jumps straight to the target.
class FakeClock : public DosClock {
public:
    double seconds = 12 * 3600.0;  // local time of day
    int month = 6, day = 15, year = 1990;
    double monotonic = 1000.0;
    double tickPerRead = 0.001;

    void set(int m, int d, int y, double secondsOfDay) {
        month = m; day = d; year = y; seconds = secondsOfDay;
    }
    double timeOfDay() override {
        advance(tickPerRead);
        return seconds;
    }
    std::string dateText() override {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", month, day, year);
        return buf;
    }
    bool setTime(const std::string& t) override {
        int h, m, s;
        if (std::sscanf(t.c_str(), "%d:%d:%d", &h, &m, &s) != 3) return false;
        seconds = h * 3600.0 + m * 60.0 + s;
        return true;
    }
    bool setDate(const std::string& t) override {
        int m, d, y;
        if (std::sscanf(t.c_str(), "%d/%d/%d", &m, &d, &y) != 3) return false;
        if (y < 1980 || y > 2099) return false;
        month = m; day = d; year = y;
        return true;
    }
    double monotonicSeconds() override { return monotonic; }
    void sleepUntil(double t) override {
        if (t > monotonic) advance(t - monotonic);
    }
    void advance(double dt) {
        monotonic += dt;
        seconds += dt;
        while (seconds >= 86400.0) {
            seconds -= 86400.0;
            nextDay();
        }
    }
private:
    void nextDay() {
        static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        int len = lengths[month - 1];
        if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) len = 29;
        if (++day > len) {
            day = 1;
            if (++month > 12) { month = 1; ++year; }
        }
    }
};

// Files in memory, names matched without regard to case.
class MemoryFileSystem : public FileSystem {
public:
    std::map<std::string, std::string> files;      // name as written -> contents
    std::map<std::string, std::string> dataFiles;  // the data folder
    bool failWrites = false;

    std::optional<std::string> key(const std::map<std::string, std::string>& m, const std::string& name) const {
        for (const auto& [k, v] : m)
            if (upper(k) == upper(name)) return k;
        return std::nullopt;
    }
    static bool match(const std::string& pattern, const std::string& name) {
        // '*' and '?' wildcards, case-insensitive.
        std::string p = upper(pattern), n = upper(name);
        std::size_t pi = 0, ni = 0, star = std::string::npos, mark = 0;
        while (ni < n.size()) {
            if (pi < p.size() && (p[pi] == '?' || p[pi] == n[ni])) { ++pi; ++ni; }
            else if (pi < p.size() && p[pi] == '*') { star = pi++; mark = ni; }
            else if (star != std::string::npos) { pi = star + 1; ni = ++mark; }
            else return false;
        }
        while (pi < p.size() && p[pi] == '*') ++pi;
        return pi == p.size();
    }
    bool exists(const std::string& name) override { return key(files, name).has_value(); }
    std::vector<std::string> list(const std::string& pattern) override {
        std::vector<std::string> out;
        for (const auto& [k, v] : files)
            if (match(pattern, k)) out.push_back(k);
        std::sort(out.begin(), out.end());
        return out;
    }
    std::optional<std::string> read(const std::string& name) override {
        auto k = key(files, name);
        if (!k) return std::nullopt;
        return files[*k];
    }
    void write(const std::string& name, const std::string& contents) override {
        if (failWrites) throw FileError(errorcode::DiskFull, name, "disk full");
        auto k = key(files, name);
        files[k ? *k : name] = contents;
    }
    void append(const std::string& name, const std::string& contents) override {
        if (failWrites) throw FileError(errorcode::DiskFull, name, "disk full");
        auto k = key(files, name);
        files[k ? *k : name] += contents;
    }
    std::string currentDirectory() override { return "C:\\ZENTRACK"; }
    std::optional<std::string> findDataFile(const std::string& name) override {
        if (auto k = key(files, name)) return *k;
        if (auto k = key(dataFiles, name)) return "DATA/" + *k;
        return std::nullopt;
    }
    std::optional<std::string> readDataFile(const std::string& name) override {
        if (auto k = key(files, name)) return files[*k];
        if (auto k = key(dataFiles, name)) return dataFiles[*k];
        return std::nullopt;
    }
};

class MemoryPrinter : public Printer {
public:
    std::string output;
    bool fail = false;
    void send(const std::string& bytes) override {
        if (fail) throw PrinterError(errorcode::PrinterNotReady, "printer not ready");
        output += bytes;
    }
};

class NullShell : public CommandInterpreter {
public:
    int runs = 0;
    bool starts = true;  // false: no shell can be started
    bool run() override { ++runs; return starts; }
};

// Everything together, with a ProgramState and a Context ready to use.
struct FakePlatform {
    VirtualDisplay display{AdapterKind::Vga};
    ScriptedKeyboard keyboard;
    FakeClock clock;
    MemoryFileSystem files;
    MemoryPrinter printer;
    NullShell shell;
    Platform platform{display, keyboard, clock, files, printer, shell};
    ProgramState state;
    Context ctx{state, platform};

    FakePlatform() {
        state.display.colourOn = 1;
    }
    // The characters of one text row (1-based), as printed.
    std::string row(int r) const {
        std::string s;
        for (int c = 1; c <= VirtualDisplay::Columns; ++c) s += static_cast<char>(display.cell(r, c).character);
        return s;
    }
    int colourAt(int r, int c) const { return display.cell(r, c).colour; }
};

}  // namespace zentrack::testing

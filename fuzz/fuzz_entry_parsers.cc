// libFuzzer target for the typed-entry parsers: numbers, times, dates,
// angles and the mission elapsed time (a day count and a time), with the
// formatters that show their results. The input is one typed entry. The
// angle reader runs through the line entry: the input's bytes are the keys
// typed, up to the first carriage return, which ends the line.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "../tests/support/FakePlatform.h"
#include "timekeeping/EntryFields.h"
#include "timekeeping/NumberFormat.h"

namespace {

using namespace zentrack;
using namespace zentrack::testing;

void check(bool condition) {
    if (!condition) __builtin_trap();
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

char lastCapital(const std::string& text) {
    const char c = text.back();
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Types the entry's keys, then ENTER for as long as it is asked for.
class TypingKeyboard : public Keyboard {
public:
    explicit TypingKeyboard(const std::string& typed) : typed_(typed) {}
    std::string poll() override {
        if (next_ < typed_.size()) return std::string(1, typed_[next_++]);
        return "\r";
    }

private:
    std::string typed_;
    std::size_t next_ = 0;
};

// A time text of formatTime: two hour places, then minutes and seconds as
// the mode asks, then the decimals.
void checkTimeText(const std::string& text, int decimals, int mode) {
    const std::size_t places = mode == -1 ? 2 : mode == 0 ? 5 : 8;
    check(text.size() == places + (decimals > 0 ? 1 + static_cast<std::size_t>(decimals) : 0));
    check(text[0] == '0' || text[0] == '1' || text[0] == '2');
    for (std::size_t i = 1; i < text.size(); ++i) {
        const bool colon = (i == 2 || i == 5) && i < places;
        const bool point = i == places;
        check(colon ? text[i] == ':' : point ? text[i] == '.' : isDigit(text[i]));
    }
}

void checkCalendarDate(double julianDay) {
    const CalendarDate date = calendarDateFromJulianDay(julianDay);
    check(date.text.size() == 10);
    if (!date.valid) return;
    check(date.month >= 1 && date.month <= 12);
    check(date.day >= 1 && date.day <= 31);
    check(date.fraction >= 0.0 && date.fraction < 1.0);
}

void checkNumber(const std::string& entry) {
    const double value = numericValue(entry);
    check(std::isfinite(value));
    // Reading stops at the first character that cannot continue the number.
    check(numericValue(entry + "X") == value);
    // The day count of the MET dialog, as it echoes it.
    const std::string days = formatPicture("### day(s)", value);
    check(days.size() >= 10 && days.substr(days.size() - 7) == " day(s)");
    checkCalendarDate(value);
}

void checkTime(const std::string& entry) {
    double hours = -1.0;
    const TimeEntryKind kind = parseTime(entry, hours);
    if (entry.empty()) {
        check(kind == TimeNothing && hours == 0.0);
        return;
    }
    const char last = lastCapital(entry);
    check(kind == (last == 'U' || last == 'G' ? TimeUtc : TimeLocal));
    check(!std::isnan(hours));
    for (int mode : {-1, 0, 1})
        for (int decimals : {0, 2}) checkTimeText(formatTime(hours * 3600.0, decimals, mode, '0'), decimals, mode);
}

void checkDate(const std::string& entry, double base) {
    const double untouched = -12345.25;
    double result = untouched;
    const DateEntryKind kind = parseDate(entry, base, result);
    switch (kind) {
    case DateNothing:
        check(entry.empty());
        [[fallthrough]];
    case DateGregorianGap:
    case DateNotLeapYear:
    case DateOutOfRange:
        check(result == untouched);
        return;
    case DateCalendar:
    case DateCalendarUtc:
        check((lastCapital(entry) == 'U') == (kind == DateCalendarUtc));
        // A calendar date is a 0h value.
        check(std::floor(result) + 0.5 == result);
        break;
    case DateOther:
        break;
    default:
        check(false);
    }
    const CalendarDate date = calendarDateFromJulianDay(result);
    check(date.valid);
    checkCalendarDate(result);
    // The date shown for the result, typed again, gives its 0h.
    if (date.year >= 1583 && date.year <= 2100) {
        double again = untouched;
        check(parseDate(date.text, base, again) == DateCalendar);
        check(again == std::floor(result - 0.5) + 0.5);
    }
}

void checkDegrees(const std::string& input) {
    const std::string keys = input.substr(0, input.find('\r'));
    // The line as the entry keeps it: printable characters, less those
    // taken back by backspace.
    std::string line;
    for (char c : keys) {
        if (c == '\b') {
            if (!line.empty()) line.pop_back();
        } else if (static_cast<unsigned char>(c) >= 32) {
            line += c;
        }
    }

    VirtualDisplay display{AdapterKind::Vga};
    TypingKeyboard keyboard(keys);
    FakeClock clock;
    MemoryFileSystem files;
    MemoryPrinter printer;
    NullShell shell;
    Platform platform{display, keyboard, clock, files, printer, shell};
    ProgramState state;
    Context ctx{state, platform};

    const double before = 7.5;
    double value = before;
    const int result = readDegrees(ctx, value);
    if (line.empty()) {
        check(result == 0 && value == before);
    } else if (line == "*") {
        check(result == -1 && value == before);
    } else if (result == 1) {
        check(std::isfinite(value));
        const bool minus = line.find('-') != std::string::npos;
        check(minus ? value <= 0.0 : value >= 0.0);
    } else {
        // A line that gives no finite angle leaves the value as it was.
        check(result == 0 && value == before);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string entry(reinterpret_cast<const char*>(data), size);
    checkNumber(entry);
    checkTime(entry);
    for (double base : {2448057.5, 2451545.25, 5e8}) checkDate(entry, base);
    checkDegrees(entry);
    return 0;
}

// Runs the zentrack program in its headless front end in a fresh working
// folder, for golden-screen and flow tests.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace zentrack::testing {

inline std::string readTextFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeTextFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// A working folder under the system's temporary folder, removed at the end.
class WorkDir {
public:
    WorkDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "zentrack-test-XXXXXX").string();
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        path_ = mkdtemp(buf.data());
    }
    ~WorkDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    WorkDir(const WorkDir&) = delete;
    WorkDir& operator=(const WorkDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    void write(const std::string& name, const std::string& text) const { writeTextFile(path_ / name, text); }
    std::string read(const std::string& name) const { return readTextFile(path_ / name); }
    bool has(const std::string& name) const { return std::filesystem::exists(path_ / name); }
    void copyFrom(const std::filesystem::path& source, const std::string& name) const {
        std::filesystem::copy_file(source, path_ / name, std::filesystem::copy_options::overwrite_existing);
    }

private:
    std::filesystem::path path_;
};

struct RunResult {
    int exitStatus = -1;
    std::string output;  // standard output and standard error together
};

// Runs the program with the given arguments in the folder (no shell).
// With 'stdoutPath' (such as /dev/full) standard output goes there, and
// the result's output holds standard error alone.
inline RunResult runZentrack(const WorkDir& dir, const std::vector<std::string>& args,
                             const std::string& stdoutPath = "") {
    std::string outPath = (dir.path() / ".output").string();
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.path().c_str()) != 0) _exit(127);
        if (stdoutPath.empty()) {
            FILE* out = std::freopen(outPath.c_str(), "w", stdout);
            if (!out) _exit(127);
            dup2(fileno(stdout), fileno(stderr));
        } else {
            int out = open(stdoutPath.c_str(), O_WRONLY);
            if (out < 0 || dup2(out, STDOUT_FILENO) < 0 || !std::freopen(outPath.c_str(), "w", stderr)) _exit(127);
        }
        std::vector<char*> argv;
        std::string program = ZENTRACK_BINARY;
        argv.push_back(program.data());
        std::vector<std::string> copy = args;
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    RunResult result;
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.output = readTextFile(outPath);
    std::filesystem::remove(outPath);
    return result;
}

// The common headless arguments: a fixed clock and the source tree's data
// folder for the map.
inline std::vector<std::string> headlessArgs(const std::string& keys, const std::string& clock = "1990-06-15T12:00:00") {
    return {"--display=headless", "--clock=" + clock, std::string("--data-dir=") + ZENTRACK_SOURCE_DATA_DIR,
            "--keys=" + keys};
}

// Compares a text dump with a golden fixture. With ZENTRACK_UPDATE_GOLDEN
// set, the fixture is rewritten instead.
inline bool matchesGolden(const std::string& actual, const std::filesystem::path& fixture, std::string& message) {
    if (std::getenv("ZENTRACK_UPDATE_GOLDEN")) {
        writeTextFile(fixture, actual);
        return true;
    }
    std::string expected = readTextFile(fixture);
    if (expected == actual) return true;
    std::istringstream e(expected), a(actual);
    std::string le, la;
    int line = 0;
    std::ostringstream out;
    out << "screen differs from " << fixture.filename().string() << ":\n";
    while (true) {
        bool he = static_cast<bool>(std::getline(e, le));
        bool ha = static_cast<bool>(std::getline(a, la));
        ++line;
        if (!he && !ha) break;
        if (le != la) out << "line " << line << "\n  expected: " << le << "\n  actual:   " << la << "\n";
    }
    out << "whole screen:\n" << actual;
    message = out.str();
    return false;
}

}  // namespace zentrack::testing

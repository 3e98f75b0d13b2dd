/*
 * Starts an interactive shell as a child process and blocks until it ends. HostShell::run reads
 * the environment, has shellCommandLines build the candidate command lines, and hands them to
 * runAndWait in order until one starts. It passes resolveProgram in as the lookup, so an emulator
 * that cannot be found yields no candidate. Only a failed start moves on to the next candidate;
 * the exit status of a shell that did run is not looked at.
 */
#include "platform/HostShell.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace zentrack {

bool runAndWait(const std::vector<std::string>& args, const std::function<bool()>& quitAsked,
                const std::function<void()>& whenQuitAsked) {
    if (args.empty()) return false;
    std::vector<char*> argv;
    // The pointers borrow the strings of args, which stay alive through the exec; execvp does not
    // write to them, so the const_cast is only for its signature.
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    // The child reports a failed exec through this pipe; it closes on a
    // successful exec.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return false;

    // Set before the fork, so that a Ctrl-C typed right after it cannot end the waiting program.
    // Ignored signals stay ignored across an exec, which is why the child puts the old handling
    // back first.
    struct sigaction ignore {}, oldInt {}, oldQuit {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGINT, &ignore, &oldInt);
    ::sigaction(SIGQUIT, &ignore, &oldQuit);
    // Writes out buffered output now, so that it appears before anything the child prints.
    std::fflush(nullptr);

    // A failed fork gives -1: both branches on pid are skipped, the signals are still restored
    // below, and the result is false.
    pid_t pid = ::fork();
    if (pid == 0) {
        ::sigaction(SIGINT, &oldInt, nullptr);
        ::sigaction(SIGQUIT, &oldQuit, nullptr);
        ::signal(SIGPIPE, SIG_DFL);
        ::close(report[0]);
        ::execvp(argv[0], argv.data());
        // Saved at once, because the write may change errno.
        int err = errno;
        (void)!::write(report[1], &err, sizeof err);
        ::_exit(127);
    }
    ::close(report[1]);
    bool started = false;
    if (pid > 0) {
        int err = 0;
        ssize_t n;
        // Blocks until the exec has succeeded or failed. The parent's own write end is closed by
        // now, so a successful exec gives end of file (n == 0), while a failed one delivers the
        // errno bytes (n > 0).
        do {
            n = ::read(report[0], &err, sizeof err);
        } while (n < 0 && errno == EINTR);
        started = n == 0;
        int status = 0;
        if (quitAsked && whenQuitAsked) {
            // Looked at every 50 ms until the quit request comes; then a
            // plain wait.
            bool told = false;
            for (;;) {
                // With WNOHANG the call returns 0 while the child runs, so the loop can go on to
                // quitAsked. Once told is set the options are 0 and the call itself blocks, which
                // ends the polling.
                const pid_t ended = ::waitpid(pid, &status, told ? 0 : WNOHANG);
                if (ended == pid || (ended < 0 && errno != EINTR)) break;
                if (!told && quitAsked()) {
                    told = true;
                    whenQuitAsked();
                }
                if (!told) {
                    struct timespec pause {0, 50'000'000};
                    ::nanosleep(&pause, nullptr);
                }
            }
        } else {
            // A signal handler can interrupt the wait; without the retry the child would be left
            // running or unreaped.
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }
    }
    ::close(report[0]);
    ::sigaction(SIGINT, &oldInt, nullptr);
    ::sigaction(SIGQUIT, &oldQuit, nullptr);

    // An interactive shell may have taken the terminal's foreground; take
    // it back so the program keeps reading its terminal normally.
    if (::isatty(STDIN_FILENO) && ::tcgetpgrp(STDIN_FILENO) != ::getpgrp()) {
        // A background process group that calls tcsetpgrp is sent SIGTTOU, which by default stops
        // it, so the signal is ignored just around the call.
        struct sigaction oldTtou {};
        ::sigaction(SIGTTOU, &ignore, &oldTtou);
        ::tcsetpgrp(STDIN_FILENO, ::getpgrp());
        ::sigaction(SIGTTOU, &oldTtou, nullptr);
    }
    return started;
}

namespace {

// How an emulator, by the name of its program file, is told to run a
// command and to stay in the foreground.
std::vector<std::string> emulatorCommand(const std::string& emulator, const std::string& file,
                                         const std::string& shell) {
    // The choice goes by the resolved file, the command by the name as given: x-terminal-emulator
    // linked to gnome-terminal.wrapper is run under its own name but gets --wait.
    const std::string base = std::filesystem::path(file).filename().string();
    if (base == "gnome-terminal" || base == "gnome-terminal.real" || base == "gnome-terminal.wrapper")
        return {emulator, "--wait", "--", shell};
    if (base == "xfce4-terminal" || base == "xfce4-terminal.wrapper") return {emulator, "--disable-server", "-x", shell};
    if (base == "konsole") return {emulator, "--nofork", "-e", shell};
    if (base == "mate-terminal" || base == "mate-terminal.wrapper") return {emulator, "--disable-factory", "-x", shell};
    if (base == "terminator" || base == "tilix") return {emulator, "-x", shell};
    if (base == "kitty" || base == "foot") return {emulator, shell};
    if (base == "wezterm") return {emulator, "start", "--", shell};
    return {emulator, "-e", shell};
}

}  // namespace

std::optional<std::string> resolveProgram(const std::string& name) {
    if (name.empty()) return std::nullopt;
    // Goes through error codes, so a missing file or a broken link gives nullopt and no exception.
    // The regular-file test is needed because directories usually pass the X_OK check too.
    auto usable = [](const std::filesystem::path& p) -> std::optional<std::string> {
        std::error_code ec;
        const std::filesystem::path real = std::filesystem::canonical(p, ec);
        if (ec || !std::filesystem::is_regular_file(real, ec) || ::access(real.c_str(), X_OK) != 0) return std::nullopt;
        return real.string();
    };
    // As with execvp, a name containing a slash is a path and bypasses the search.
    if (name.find('/') != std::string::npos) return usable(name);
    const char* path = std::getenv("PATH");
    std::string dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t from = 0;
    for (;;) {
        const std::size_t colon = dirs.find(':', from);
        const std::string dir = dirs.substr(from, colon == std::string::npos ? std::string::npos : colon - from);
        // An empty entry stands for the current directory: "/usr/bin::/bin" is searched as
        // /usr/bin, then ".", then /bin.
        if (const auto found = usable(std::filesystem::path(dir.empty() ? "." : dir) / name)) return found;
        if (colon == std::string::npos) return std::nullopt;
        from = colon + 1;
    }
}

std::vector<std::vector<std::string>> shellCommandLines(
    bool onTerminal, const std::string& shell, const std::optional<std::string>& terminalVariable,
    const std::function<std::optional<std::string>(const std::string&)>& resolve) {
    std::vector<std::vector<std::string>> lines;
    if (onTerminal) {
        lines.push_back({shell});
        if (shell != "/bin/sh") lines.push_back({"/bin/sh"});
        return lines;
    }
    std::vector<std::string> emulators;
    if (terminalVariable && !terminalVariable->empty()) emulators.push_back(*terminalVariable);
    emulators.push_back("x-terminal-emulator");
    // May leave the list empty, in which case HostShell::run returns false without having started
    // anything.
    for (const std::string& emulator : emulators)
        if (const std::optional<std::string> file = resolve(emulator))
            lines.push_back(emulatorCommand(emulator, *file, shell));
    return lines;
}

bool HostShell::run() {
    const char* env = std::getenv("SHELL");
    const std::string shell = env && *env ? env : "/bin/sh";
    const char* terminal = std::getenv("TERMINAL");
    const std::optional<std::string> terminalVariable = terminal ? std::optional<std::string>(terminal) : std::nullopt;
    for (const auto& line : shellCommandLines(::isatty(STDIN_FILENO) != 0, shell, terminalVariable, resolveProgram))
        if (runAndWait(line, quitAsked, whenQuitAsked)) return true;
    return false;
}

}  // namespace zentrack

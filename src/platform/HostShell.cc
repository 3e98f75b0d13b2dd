/*
 * Runs a command in the foreground and reports whether it could be started, whatever its exit
 * status. HostShell::run() uses that answer to fall back from one shell to the next.
 */
#include "platform/HostShell.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace zentrack {

bool runAndWait(const std::vector<std::string>& args) {
    if (args.empty()) return false;
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    // The child reports a failed exec through this pipe; it closes on a
    // successful exec.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return false;

    // Ignored before the fork, so that Ctrl-C typed for the child does not end the waiting
    // program; the child puts the old handling back before its exec.
    struct sigaction ignore {}, oldInt {}, oldQuit {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGINT, &ignore, &oldInt);
    ::sigaction(SIGQUIT, &ignore, &oldQuit);
    // Pending output goes out now, ahead of anything the child prints.
    std::fflush(nullptr);

    pid_t pid = ::fork();
    if (pid == 0) {
        ::sigaction(SIGINT, &oldInt, nullptr);
        ::sigaction(SIGQUIT, &oldQuit, nullptr);
        ::signal(SIGPIPE, SIG_DFL);
        ::close(report[0]);
        ::execvp(argv[0], argv.data());
        int err = errno;
        (void)!::write(report[1], &err, sizeof err);
        ::_exit(127);
    }
    ::close(report[1]);
    bool started = false;
    if (pid > 0) {
        int err = 0;
        ssize_t n;
        do {
            n = ::read(report[0], &err, sizeof err);
        } while (n < 0 && errno == EINTR);
        // End of file means the exec closed the last write end, which is why the parent closes its
        // own copy first; a failed exec delivers an errno instead.
        started = n == 0;
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    ::close(report[0]);
    ::sigaction(SIGINT, &oldInt, nullptr);
    ::sigaction(SIGQUIT, &oldQuit, nullptr);

    // An interactive shell may have taken the terminal's foreground; take
    // it back so the program keeps reading its terminal normally.
    if (::isatty(STDIN_FILENO) && ::tcgetpgrp(STDIN_FILENO) != ::getpgrp()) {
        // Setting the foreground group from a background group raises SIGTTOU, which would stop
        // the program by default.
        struct sigaction oldTtou {};
        ::sigaction(SIGTTOU, &ignore, &oldTtou);
        ::tcsetpgrp(STDIN_FILENO, ::getpgrp());
        ::sigaction(SIGTTOU, &oldTtou, nullptr);
    }
    return started;
}

bool HostShell::run() {
    const char* env = std::getenv("SHELL");
    std::string shell = env && *env ? env : "/bin/sh";
    if (::isatty(STDIN_FILENO)) {
        if (runAndWait({shell})) return true;
        if (shell != "/bin/sh" && runAndWait({"/bin/sh"})) return true;
    }
    // Reached without a terminal on standard input, or when no shell could be started there.
    return runAndWait({"x-terminal-emulator", "-e", shell});
}

}  // namespace zentrack

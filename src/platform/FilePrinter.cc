#include "platform/FilePrinter.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>

#include "platform/ProgramEnd.h"

namespace zentrack {
namespace {

// The longest single wait, so that a quit request is seen soon even when
// no signal interrupts the wait.
constexpr double QuitCheckSeconds = 0.1;

[[noreturn]] void notReady(const std::string& what, int err) {
    throw PrinterError(errorcode::PrinterNotReady,
                       "printer not ready: " + what + (err ? std::string(": ") + std::strerror(err) : ""));
}

double steadyNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Milliseconds to wait until 'deadline', at most QuitCheckSeconds.
int waitMs(double deadline) {
    double left = std::min(deadline - steadyNow(), QuitCheckSeconds);
    return std::max(1, static_cast<int>(std::ceil(left * 1000.0)));
}

// The child's exit status once it has ended, else -1 (still running, or
// not a child any more: -2).
int reapIfEnded(pid_t pid) {
    int status = 0;
    pid_t r;
    do {
        r = ::waitpid(pid, &status, WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == 0) return -1;
    if (r < 0) return -2;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

FilePrinter::FilePrinter(std::string pathOrPipe, PrinterLimits limits, std::function<bool()> quitAsked)
    : limits_(limits), quitAsked_(std::move(quitAsked)) {
    if (!pathOrPipe.empty() && pathOrPipe[0] == '|') command_ = pathOrPipe.substr(1);
    else path_ = std::move(pathOrPipe);
    // A FIFO's reader can go away as a command can.
    ::signal(SIGPIPE, SIG_IGN);
}

FilePrinter::~FilePrinter() {
    finishCommand();
    reapLeftBehind();
}

void FilePrinter::reapLeftBehind() {
    leftBehind_.erase(std::remove_if(leftBehind_.begin(), leftBehind_.end(),
                                     [](pid_t pid) { return reapIfEnded(pid) != -1; }),
                      leftBehind_.end());
}

void FilePrinter::startCommand() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) notReady("cannot start " + command_, errno);
    // Only the program's end of the pipe is non-blocking; the command reads
    // as usual.
    if (::fcntl(fds[1], F_SETFL, O_NONBLOCK) != 0) {
        int err = errno;
        ::close(fds[0]);
        ::close(fds[1]);
        notReady("cannot start " + command_, err);
    }
    pid_t pid = ::fork();
    if (pid < 0) {
        int err = errno;
        ::close(fds[0]);
        ::close(fds[1]);
        notReady("cannot start " + command_, err);
    }
    if (pid == 0) {
        // The command gets the default SIGPIPE back and reads the pipe.
        ::signal(SIGPIPE, SIG_DFL);
        if (::dup2(fds[0], STDIN_FILENO) < 0) ::_exit(127);
        ::execl("/bin/sh", "sh", "-c", command_.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[0]);
    pipeFd_ = fds[1];
    child_ = pid;
}

bool FilePrinter::writeWithin(int fd, const std::string& bytes) {
    std::size_t done = 0;
    double deadline = steadyNow() + limits_.stalledWriteSeconds;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            deadline = steadyNow() + limits_.stalledWriteSeconds;
            continue;
        }
        if (n < 0 && errno != EINTR && errno != EAGAIN) return false;
        const bool wouldBlock = n == 0 || errno == EAGAIN;
        if (quitAsked()) {
            errno = EINTR;
            return false;
        }
        if (steadyNow() >= deadline) {
            errno = ETIMEDOUT;
            return false;
        }
        if (wouldBlock) {
            struct pollfd p = {fd, POLLOUT, 0};
            ::poll(&p, 1, waitMs(deadline));
        }
    }
    return true;
}

void FilePrinter::send(const std::string& bytes) {
    reapLeftBehind();
    if (command_.empty()) {
        // Non-blocking: a FIFO without a reader fails at once (ENXIO).
        int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
        if (fd < 0) notReady("cannot open " + path_, errno);
        bool ok = writeWithin(fd, bytes);
        int err = errno;
        if (::close(fd) != 0 && ok) {
            ok = false;
            err = errno;
        }
        if (!ok) notReady("cannot write to " + path_, err);
        return;
    }
    if (pipeFd_ < 0) startCommand();
    if (!writeWithin(pipeFd_, bytes)) {
        int err = errno;
        finishCommand();
        notReady("cannot write to " + command_, err);
    }
}

int FilePrinter::finishCommand() {
    if (pipeFd_ >= 0) {
        ::close(pipeFd_);
        pipeFd_ = -1;
    }
    if (child_ < 0) return -1;
    const pid_t pid = child_;
    child_ = -1;
    // A descriptor that becomes readable when the command ends, where the
    // kernel has them; else the wait looks again every few milliseconds.
    int pidFd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    const double deadline = steadyNow() + limits_.commandEndSeconds;
    int status = -1;
    for (;;) {
        status = reapIfEnded(pid);
        if (status != -1) break;
        if (quitAsked() || steadyNow() >= deadline) {
            leftBehind_.push_back(pid);
            break;
        }
        if (pidFd >= 0) {
            struct pollfd p = {pidFd, POLLIN, 0};
            ::poll(&p, 1, waitMs(deadline));
        } else {
            ::poll(nullptr, 0, std::min(waitMs(deadline), 10));
        }
    }
    if (pidFd >= 0) ::close(pidFd);
    return status < 0 ? -1 : status;
}

void FilePrinter::close() {
    reapLeftBehind();
    if (command_.empty() || child_ < 0) return;
    int status = finishCommand();
    if (status < 0) notReady(command_ + " did not end", 0);
    if (status != 0) notReady(command_ + " ended with status " + std::to_string(status), 0);
}

}  // namespace zentrack

#include "platform/FilePrinter.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/PosixIo.h"
#include "platform/ProgramEnd.h"

namespace zentrack {
namespace {

[[noreturn]] void notReady(const std::string& what, int err) {
    throw PrinterError(errorcode::PrinterNotReady,
                       "printer not ready: " + what + (err ? std::string(": ") + std::strerror(err) : ""));
}

}  // namespace

FilePrinter::FilePrinter(std::string pathOrPipe) {
    if (!pathOrPipe.empty() && pathOrPipe[0] == '|') {
        command_ = pathOrPipe.substr(1);
        ::signal(SIGPIPE, SIG_IGN);
    } else {
        path_ = std::move(pathOrPipe);
    }
}

FilePrinter::~FilePrinter() { finishCommand(); }

void FilePrinter::startCommand() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) notReady("cannot start " + command_, errno);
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

void FilePrinter::send(const std::string& bytes) {
    if (command_.empty()) {
        int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) notReady("cannot open " + path_, errno);
        bool ok = writeAll(fd, bytes);
        int err = errno;
        if (::close(fd) != 0 && ok) {
            ok = false;
            err = errno;
        }
        if (!ok) notReady("cannot write to " + path_, err);
        return;
    }
    if (pipeFd_ < 0) startCommand();
    if (!writeAll(pipeFd_, bytes)) {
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
    int status = 0;
    pid_t r;
    do {
        r = ::waitpid(child_, &status, 0);
    } while (r < 0 && errno == EINTR);
    child_ = -1;
    if (r < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void FilePrinter::close() {
    if (command_.empty() || child_ < 0) return;
    int status = finishCommand();
    if (status != 0) notReady(command_ + " ended with status " + std::to_string(status), 0);
}

}  // namespace zentrack

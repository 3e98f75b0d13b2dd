/*
 * Opens a path for appending, refuses anything but a regular file, and keeps one descriptor that
 * append writes through until the next successful open or the destructor closes it.
 */
#include "platform/AppendLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/PosixIo.h"

namespace zentrack {

AppendLog::~AppendLog() {
    if (fd_ >= 0) ::close(fd_);
}

bool AppendLog::open(const std::string& path, std::string& error) {
    // O_NONBLOCK keeps a pipe of that name from holding the open.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) {
        error = errno == ELOOP ? "a symbolic link, not a regular file" : std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = "not a regular file";
        return false;
    }
    ::fcntl(fd, F_SETFL, O_WRONLY | O_APPEND);
    // The earlier log is closed only once the new one has passed every check, so a failed open
    // leaves it in use.
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
    return true;
}

bool AppendLog::append(const std::string& text) { return fd_ >= 0 && writeAll(fd_, text + "\n"); }

}  // namespace zentrack

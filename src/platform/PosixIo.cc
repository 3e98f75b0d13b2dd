/*
 * Thin, stateless wrappers over POSIX and glibc calls.
 */
#include "platform/PosixIo.h"

#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace zentrack {

bool writeAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A write may take only part of the data; the next pass goes on behind it.
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool isTerminal(int fd) { return isatty(fd) == 1; }

// Compares device numbers, so descriptors opened separately on one terminal still match.
bool sameTerminal(int fdA, int fdB) {
    struct stat a {}, b {};
    return isTerminal(fdA) && isTerminal(fdB) && ::fstat(fdA, &a) == 0 && ::fstat(fdB, &b) == 0 &&
           a.st_rdev == b.st_rdev;
}

void releaseFreedMemory() { ::malloc_trim(0); }

}  // namespace zentrack

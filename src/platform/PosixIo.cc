#include "platform/PosixIo.h"

#include <malloc.h>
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
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool isTerminal(int fd) { return isatty(fd) == 1; }

void releaseFreedMemory() { ::malloc_trim(0); }

}  // namespace zentrack

#include "report/BatchOutput.h"

#include <cerrno>
#include <cstring>
#include <ostream>

namespace zentrack {

bool outputStillGood(const std::ostream& out) { return !out.fail(); }

bool finishOutput(std::ostream& out, std::ostream& err, const std::string& command) {
    // The reason is known only for a failure of the flush itself; an
    // earlier write's errno may have been overwritten since.
    int reason = 0;
    if (out.good()) {
        errno = 0;
        out.flush();
        if (out.good()) return true;
        reason = errno;
    }
    err << "zentrack " << command << ": cannot write the output";
    if (reason != 0) err << ": " << std::strerror(reason);
    err << "\n";
    err.flush();
    return false;
}

}  // namespace zentrack

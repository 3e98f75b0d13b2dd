#include "report/BatchOutput.h"

#include <cerrno>
#include <cstring>
#include <ostream>

#include "platform/VisibleText.h"

namespace zentrack {

void reportError(std::ostream& err, const std::string& command, const std::string& text) {
    std::size_t start = 0;
    while (start < text.size() && text[start] == ' ') ++start;
    err << "zentrack " << command << ": " << visibleText(std::string_view(text).substr(start)) << "\n";
}

void ErrorLineMessages::line(const std::string& text) {
    if (text.find_first_not_of(' ') != std::string::npos) reportError(err_, command_, text);
}

bool outputStillGood(const std::ostream& out) { return !out.fail(); }

bool writeWholeOutput(std::ostream& out, std::ostream& err, const std::string& command, const std::string& text) {
    if (!out.good()) return finishOutput(out, err, command);
    errno = 0;
    out << text;
    out.flush();
    if (out.good()) return true;
    const int reason = errno;
    err << "zentrack " << command << ": cannot write the output";
    if (reason != 0) err << ": " << std::strerror(reason);
    err << "\n";
    err.flush();
    return false;
}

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

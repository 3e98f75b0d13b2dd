// A log file that lines are appended to: created when missing, only a
// regular file (a link, a device or a pipe of that name is refused), each
// line written whole with one write.
#pragma once

#include <string>

namespace zentrack {

class AppendLog {
public:
    AppendLog() = default;
    ~AppendLog();
    AppendLog(const AppendLog&) = delete;
    AppendLog& operator=(const AppendLog&) = delete;

    // False with the reason.
    bool open(const std::string& path, std::string& error);
    bool isOpen() const { return fd_ >= 0; }
    // Appends the text and a newline; false when the write failed.
    bool append(const std::string& text);

private:
    int fd_ = -1;
};

}  // namespace zentrack

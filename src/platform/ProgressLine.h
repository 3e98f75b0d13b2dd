// A progress line on standard error for long batch runs: shown only when
// standard error is a terminal and the run has taken more than a second,
// rewritten in place and cleared at the end.
#pragma once

#include <chrono>
#include <string>

namespace zentrack {

class ProgressLine {
public:
    // fd is the descriptor to write to (2); nothing is shown unless it is a terminal.
    explicit ProgressLine(int fd, std::string label);
    ~ProgressLine();
    void update(long done, long total);
    void finish();

private:
    int fd_;
    bool terminal_;
    bool shown_ = false;
    std::string label_;
    std::chrono::steady_clock::time_point start_, last_;
};

}  // namespace zentrack

// A progress line on standard error for long batch runs: shown only when
// standard error is a terminal and the run has taken more than a second,
// rewritten in place and cleared at the end.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace zentrack {

class ProgressLine {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    // fd is the descriptor to write to (2); nothing is shown unless it is
    // a terminal. The clock is the host's steady clock unless given.
    ProgressLine(int fd, std::string label, Clock clock = {});
    ~ProgressLine();
    void update(long done, long total);
    void finish();

private:
    int fd_;
    bool terminal_;
    bool shown_ = false;
    std::string label_;
    Clock clock_;
    std::chrono::steady_clock::time_point start_, last_;
};

}  // namespace zentrack

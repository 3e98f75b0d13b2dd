// SIGINT and SIGTERM as an event a program waits for: while a StopSignals
// lives, either signal makes its descriptor readable (a pipe the handler
// writes to), so that a poll() on it wakes at once, and raised() tells
// which came. The previous handlers come back when it ends.
#pragma once

#include <csignal>

namespace zentrack {

class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    int descriptor() const;
    // The signal that came (SIGINT or SIGTERM), or 0.
    int raised() const;

private:
    struct sigaction oldInt_ {}, oldTerm_ {};
};

}  // namespace zentrack

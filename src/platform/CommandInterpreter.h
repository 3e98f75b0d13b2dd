// The command interpreter service: an interactive shell for the user.
#pragma once

#include <functional>

namespace zentrack {

class CommandInterpreter {
public:
    virtual ~CommandInterpreter() = default;
    // Runs the user's shell and returns when the user leaves it. Returns
    // false when no shell could be started at all (the caller sounds a
    // bell); front ends without a terminal return true at once.
    virtual bool run() = 0;

    // Called once when the program is asked to end (a quit signal) while
    // the shell runs, which goes on: at a system shutdown the program may
    // be killed before the shell ends, so the caller saves what it must.
    std::function<void()> whenQuitAsked;
};

}  // namespace zentrack

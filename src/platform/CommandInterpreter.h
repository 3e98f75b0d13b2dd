// The command interpreter service: an interactive shell for the user.
#pragma once

namespace zentrack {

class CommandInterpreter {
public:
    virtual ~CommandInterpreter() = default;
    // Runs the user's shell and returns when the user leaves it. Returns
    // false when no shell could be started at all (the caller sounds a
    // bell); front ends without a terminal return true at once.
    virtual bool run() = 0;
};

}  // namespace zentrack

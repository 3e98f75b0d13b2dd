// The command interpreter of the window front end: the user's shell
// ($SHELL, else /bin/sh) on the terminal the program was started from, or,
// without a terminal, in a new terminal window (x-terminal-emulator -e).
#pragma once

#include <string>
#include <vector>

#include "platform/CommandInterpreter.h"

namespace zentrack {

class HostShell : public CommandInterpreter {
public:
    // Returns when the shell (or its terminal window) has ended; false
    // when neither could be started.
    bool run() override;
};

// Runs argv[0] (searched on PATH) with these arguments and waits for it,
// with SIGINT and SIGQUIT ignored meanwhile as system() does. False when
// the program could not be started. No shell parses the arguments.
bool runAndWait(const std::vector<std::string>& argv);

}  // namespace zentrack

// The command interpreter of the window front end: the user's shell
// ($SHELL, else /bin/sh) on the terminal the program was started from, or,
// without a terminal, in a terminal emulator's window ($TERMINAL when set,
// else Debian's x-terminal-emulator), waited for until it closes.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/CommandInterpreter.h"

namespace zentrack {

class HostShell : public CommandInterpreter {
public:
    // Returns when the shell (or its terminal window) has ended; false
    // when neither could be started.
    bool run() override;

    // Tells whether the program was asked to end; looked at while the
    // shell runs, for whenQuitAsked.
    std::function<bool()> quitAsked;
};

// The command lines to try in turn for the shell: on a terminal the shell
// itself (then /bin/sh); without one a terminal emulator running it, named
// by terminalVariable ($TERMINAL) or else x-terminal-emulator. 'resolve'
// gives the program's file name after links (nothing when it is not on
// PATH): emulators that hand a new window to a running server and return
// at once get their option to stay until the window closes
// (gnome-terminal --wait, xfce4-terminal --disable-server, konsole
// --nofork, mate-terminal --disable-factory), each its option to run a
// command.
std::vector<std::vector<std::string>> shellCommandLines(
    bool onTerminal, const std::string& shell, const std::optional<std::string>& terminalVariable,
    const std::function<std::optional<std::string>(const std::string&)>& resolve);

// The file a program name runs: searched on PATH, links followed.
std::optional<std::string> resolveProgram(const std::string& name);

// Runs argv[0] (searched on PATH) with these arguments and waits for it,
// with SIGINT and SIGQUIT ignored meanwhile as system() does. False when
// the program could not be started. No shell parses the arguments.
// While it waits, the first time quitAsked (when given) returns true,
// whenQuitAsked is called; the wait goes on.
bool runAndWait(const std::vector<std::string>& argv, const std::function<bool()>& quitAsked = {},
                const std::function<void()>& whenQuitAsked = {});

}  // namespace zentrack

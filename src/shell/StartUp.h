// The program from its start to its end: start-up, then the screens
// dispatched one after another until one ends the program.
#pragma once

#include <functional>
#include <optional>

#include "core/Context.h"
#include "shell/MissionFlow.h"

namespace zentrack {

// What the command line asks of a run beyond its DOS switches.
struct ProgramStart {
    std::string commandText;
    bool deepSpace = false;
    // The site of --site, taken after the settings file as if chosen in the
    // site dialog (and so saved on quit).
    std::optional<Site> site;
    // When set, the screen that the first return to the menu runs instead
    // of the main menu (zentrack track).
    std::function<Next(Context&)> firstScreen;
};

// Start-up steps before the map is loaded: defaults, the program clock,
// commandText and the /S switch, the deep-space option (--deep-space),
// display detection and the settings file. Returns false when no display
// mode was accepted.
bool startUp(Context& ctx, const std::string& commandText, bool deepSpace = false);

// Runs one screen and returns the next.
Next runScreen(Context& ctx, Next screen);

// runScreen for a screen that the main menu started, which found the
// mission as atMenu holds it: a quit request (QuitRequested, thrown on)
// while the F4 or F5 dialog waits puts that mission back first.
Next runScreenOfMenu(Context& ctx, Next screen, const MissionSnapshot& atMenu);

// The whole program; returns the exit status: 0 when it ends by its own
// path, 1 after a fatal screen, 3 when a headless key script ran out.
int runProgram(Context& ctx, const std::string& commandText, bool deepSpace = false);
int runProgram(Context& ctx, const ProgramStart& start);

}  // namespace zentrack

// The program from its start to its end: start-up, then the screens
// dispatched one after another until one ends the program.
#pragma once

#include "core/Context.h"

namespace zentrack {

// Start-up steps before the map is loaded: defaults, the program clock,
// commandText and the /S switch, the deep-space option (--deep-space),
// display detection and the settings file. Returns false when no display
// mode was accepted.
bool startUp(Context& ctx, const std::string& commandText, bool deepSpace = false);

// Runs one screen and returns the next.
Next runScreen(Context& ctx, Next screen);

// The whole program; returns the exit status: 0 when it ends by its own
// path, 1 after a fatal screen, 3 when a headless key script ran out.
int runProgram(Context& ctx, const std::string& commandText, bool deepSpace = false);

}  // namespace zentrack

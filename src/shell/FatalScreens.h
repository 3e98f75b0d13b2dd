// The two screens that end the program after a key: the unrecognised
// display and the run-time error screen.
#pragma once

#include "core/Context.h"

namespace zentrack {

// The run time named on the run-time error line.
inline constexpr const char* RuntimeName = "ZENTRACK C++ runtime";

// Both return the exit status (1) after the key wait and clearing the
// screen; a key script that runs out at the key wait also gives 1.
int unrecognisedDisplayScreen(Context& ctx);
int runtimeErrorScreen(Context& ctx, int errorNumber);

// Waits for a key on a fatal screen, clears the screen; returns 1.
int endAfterKey(Context& ctx);

}  // namespace zentrack

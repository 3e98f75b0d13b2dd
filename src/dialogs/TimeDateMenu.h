// The time and date menu: back to real time, setting the program's own DOS
// clock, and the simulated clock set by calendar date and time or by the
// mission elapsed time of an element-set mission.
#pragma once

#include "core/Context.h"

namespace zentrack {

// The menu runs on real time. ENTER puts back the simulated offset that was
// in force when the menu was opened; F1 returns to real time; F2, F3 and
// F4 open the dialogs below. F4 is offered only while metOffered holds.
Next timeDateMenu(Context& ctx);

// Sets the DOS clock's time and date (the program's clock, never the
// host's); a date the clock refuses leaves it unchanged. Ends in the menu.
Next setDosClockDialog(Context& ctx);

// Moves the program clock to a typed local or UTC time and/or a date.
// Nothing entered returns to real time; ends in the main menu.
Next setSimulatedTimeDialog(Context& ctx);

// Moves the program clock to the launch instant plus a typed MET. A
// mission without a launch date takes the element epoch as its launch.
// Ends in the main menu.
Next setMetDialog(Context& ctx);

// True when the menu offers F4: an element-set mission showing MET and
// launch times whose launch or element epoch is known in this run.
bool metOffered(const ProgramState& state);

}  // namespace zentrack

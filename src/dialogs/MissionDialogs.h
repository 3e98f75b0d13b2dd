// The mission dialogs of the main menu: a new simple-model mission (title,
// altitude, inclination, launch) and the adjustment of the current
// mission's launch and, for the simple model, its orbit and corrections.
#pragma once

#include "core/Context.h"

namespace zentrack {

// Starts a new simple-model mission. Every value takes effect as it is
// entered; the period only when the page is accepted. Ends in the main
// menu.
Next newOrbitDialog(Context& ctx);

// Changes the launch (the MET launch of an element-set mission) and, for
// the simple model, the title, inclination, altitude and corrections.
// Without a current mission it shows a notice and ends in the
// return-to-menu step; otherwise it ends in the main menu.
Next adjustMissionDialog(Context& ctx);

// Keep the local and UTC launch fields in step through the total UTC
// offset, carrying whole days into the date; then rebuild the launch texts.
void convertLaunchLocalToUtc(ProgramState& state);
void convertLaunchUtcToLocal(ProgramState& state);

// The 0h date of an entered launch time of t seconds on the 0h date
// dateJd: the next day for t from 86400 to 172799, the day before for
// negative t, and so on.
double launchDateWithCarry(double seconds, double dateJd);

// True when an altitude in nautical miles gives an orbit with a positive
// radius and a finite period.
bool altitudeUsable(double altitudeNm);

}  // namespace zentrack

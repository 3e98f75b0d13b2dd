// The tracking display: the map with the spacecraft's symbol, footprint and
// ground track and the status panel, following the program clock second by
// second (or 10 or 60 times faster), until the user presses ENTER.
//
// Two entries: the demonstration (main menu F1), which first sets up the
// built-in demonstration mission, and the resume entry for every other
// mission. Both return Next::LeaveTracking when the display is left (ENTER,
// or a position that cannot be computed, after its notice).
#pragma once

#include "core/Context.h"

namespace zentrack {

// The demonstration mission: launch from the Cape launchLeadSeconds ahead
// (rounded down to 10 s, on the next day when that passes midnight), then
// the display as resumeTracking runs it. showMetTimes is kept aside while
// it runs and given back when the display is left.
Next startDemonstration(Context& ctx);

// Set-up, then the countdown (simple model before launch) or the catch-up
// to the present, then the real-time loop with its keys.
Next resumeTracking(Context& ctx);

// The pause of the real-time loop (key "P", also in the catch-up): "+" or
// "=" steps forward, "-" back, "F" changes the step; any other key ends it.
void pauseTracking(Context& ctx);

// "(x10)" or "(x60)" at panel row +0, column 70, with trackTime rounded
// down to the step; at x1 the place is blanked and the relay status is
// written again at its next refresh.
void showSpeedMarker(Context& ctx);

// The notice shown in text mode when the orbit cannot be computed for the
// displayed instant; waits for a key.
void showOrbitNotComputable(Context& ctx);

// The orbit set-up of every start of the display: for the simple model its
// altitude, rate, radius, nodal drift and start argument (with a message on
// the screen while the start is searched for), and for both orbit sources
// the visibility radius and footprint.
void setUpTrackedOrbit(Context& ctx);

// Seconds from the launch (or element epoch) instant, held in the
// mission's local launch fields, to the program clock as last read.
double elapsedSinceLaunch(const ProgramState& state);

// trackTimeOfDay and trackDate of the current trackTime.
void setTrackInstant(ProgramState& state);

}  // namespace zentrack

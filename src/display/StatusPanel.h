// The five-row status panel under the map of the tracking display: labels,
// values, the local clock, the launch texts, and the pause line with its
// restoration. The label mode (isMetMode) and the LOG marker
// (showLogMarker) are shared with the printer log and come from
// report/NodeReport.h.
#pragma once

#include <string>

#include "report/NodeReport.h"
#include "core/Context.h"

namespace zentrack {

// Width of the title and of the site name in the panel; the stored texts
// stay whole.
inline constexpr std::size_t PanelTitleWidth = 26;
inline constexpr std::size_t PanelSiteNameWidth = 23;

// Writes every label for the current mode and forgets that the fixed
// values (title, orbit, launch) are on the screen. While noPosition is 1
// only the labels of the elapsed time and the clock are written.
void drawPanelLabels(Context& ctx);

// Writes the values for the current panelTime and position: the fixed
// values once, the simulation instant in UTC, the current altitude of an
// element set, the local clock, the elapsed time, the relay status, and,
// with a position shown, orbit number, latitude, longitude, range,
// elevation and azimuth; then the node report.
void showPanelValues(Context& ctx);

// The local date (only when it changed) and time, in Yellow.
void showLocalTime(Context& ctx);

// Rebuilds launchDateText, launchTimeText and metAtEpochSeconds from the
// mission, the element epoch and the label mode.
void updateLaunchTexts(ProgramState& state);

// The pause line across columns 42 to 80 of panel row +4.
void showPauseLine(Context& ctx);

// Ends the pause line: the location label and site name, the slow-mode
// marker and the LOG marker, which the pause text covered.
void restorePauseLine(Context& ctx);

}  // namespace zentrack

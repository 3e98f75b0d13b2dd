// Node crossings in the node box above the status panel and, with printer
// logging on, as lines of a paginated report on the printer; the switches
// that turn logging on and off, and the LOG marker of the panel.
#pragma once

#include <string>

#include "core/Context.h"

namespace zentrack {

// The label mode shared by the status panel and the printer log: MET mode
// for a simple-model mission, and for an element set that shows MET times
// and has a known launch date; epoch mode otherwise. An element set without
// a launch date keeps the epoch labels even with showMetTimes on, so the
// time since the epoch is never called MET.
bool isMetMode(const ProgramState& state);

// The displayed instant in UTC (trackTimeOfDay - totalOffsetSeconds on
// trackDate), rounded to whole seconds once so that the date and the time
// of day always come from the same second.
struct UtcInstantTexts {
    std::string dateText;  // "MM/DD/YYYY"
    std::string timeText;  // "HH:MM:SS"
};
UtcInstantTexts simulationInstantUtc(const ProgramState& state);

// Day number and time of day of a node time, both from the time rounded to
// whole seconds (a node at 86399.6 s is day 1, 00:00:00).
struct NodeDayAndTime {
    double dayNumber = 0;
    double secondsOfDay = 0;  // whole seconds, 0..86399
};
NodeDayAndTime splitNodeTime(double timeSeconds);

// Writes both node box lines of the current nodes in the two rows above
// the status panel: the label in Cyan, the fields in LightMagenta.
void drawNodeBoxLines(Context& ctx);

// One refresh of the node report: when nodeData is on and either node is
// new, rewrites the node box lines and, with printerLog on, prints the new
// nodes (with a page header and, on the first page, the mission block). A
// printer that fails switches logging off as the "L" key does, sounds the
// bell, and tracking goes on.
void showNodeReport(Context& ctx);

// The LOG marker: "L", "O", "G" in Red at column 80 of panel rows +2..+4
// while printerLog is 1, else blanks.
void showLogMarker(Context& ctx);

// The options menu's switch: toggles printerLog; switching on forces
// nodeData on (remembering it), switching off leaves nodeData as it is.
void toggleLogFromMenu(Context& ctx);

// The tracking display's "L" key: toggles printerLog, forces nodeData on
// or gives it back, and redraws the LOG marker. The caller draws the node
// box when nodeData has just been switched on.
void toggleLogFromTracking(Context& ctx);

// Leaving the tracking display: switches logging off (as the "L" key does)
// when it is on; does nothing otherwise.
void stopLogging(Context& ctx);

}  // namespace zentrack

// The settings file: ten lines of comma-separated items with the last
// mission, the observer's site, the clock settings and the saved options.
#pragma once

#include <string>
#include <string_view>

#include "core/Context.h"

namespace zentrack {

// Reads the file named settings.settingsFileName. Never fails: a missing
// file or a faulty item ends the reading in an orderly way (see
// readSettingsText).
void readSettingsFile(Context& ctx);

// Reads a settings file's text into the state. First the defaults (orbit
// source 0, showMetTimes 0, fileVersion 0, no saved UTC offset, launch
// taken as UTC, " UTC", no demonstration, no corrections); then the lines
// in order. A fault (no item left, a number item that is not a number or
// lies outside the range the program can show and compute, see
// ValueRanges.h) stops the reading, and what was read before it stays:
// - in lines 1 to 5 there is no saved mission (lastMissionTitle empty);
// - in line 7 the saved launch is taken as local time (savedLaunchIsLocal);
// - in lines 6, 8, 9 and 10 nothing more happens.
// The site of line 9 is taken only as a whole, so a name never goes with
// another place's coordinates; so is line 7, so a line 7 that fails
// part-way leaves no UTC offset read. The empty time suffix and the period factor
// of old simple-model files apply only when all ten lines were read. A
// simple-model mission (orbit source 0) with the period 0 is no mission.
// Takes any bytes (binary, huge, no line ends) in linear time.
void readSettingsText(ProgramState& state, std::string_view text);

// Start-up: reads "ZENTRACK.INI" and applies the saved UTC offset and
// daylight flag (with the total offset and the zone label), node data,
// tracking stations, and the grid lines on the 640x350 and 640x480 displays.
void loadStartupSettings(Context& ctx);

// The file text for the current state (see writeSettingsFile).
std::string settingsFileText(const ProgramState& state);

// Writes "ZENTRACK.INI" (always this name) from the current state,
// replacing the old file atomically; throws FileError when it cannot be
// written, and the old file then stays as it was. While no mission is
// current (title empty) or the demonstration is, the saved mission is
// written back as it was read (lastMissionTitle and the saved items), so
// neither erases the user's last mission.
void writeSettingsFile(Context& ctx);

// Moves the saved launch from local time to UTC with the current total
// offset, carrying whole days into the date; clears savedLaunchIsLocal.
void convertSavedLaunchToUtc(ProgramState& state);

// The saved mission becomes the current one, as the resume step takes it:
// title, period, inclination, the launch in UTC and, unless the user
// entered others this run, the adjustments. The caller derives the local
// launch fields.
void takeSavedMission(ProgramState& state);

// The F3 dialog: lists the *.INI files, asks for a name (".INI" added when
// it has no dot, "ZENTRACK.INI" when empty), reads that file without
// applying its clock settings, node data and tracking stations, and goes
// on to the resume step. When the file gives no mission, the current
// mission, showMetTimes and the time suffix are given back as they were.
Next readPriorMission(Context& ctx);

// The name the F3 dialog reads for a typed line.
std::string priorMissionFileName(std::string typed);

}  // namespace zentrack

// The program clock: DOS local time shifted by the simulated offset, UTC
// from the clock settings, the zone labels and the two live clock lines.
#pragma once

#include <string>

#include "core/Context.h"

namespace zentrack {

void applySimOffset(ProgramState& state);
void readTimeOfDay(Context& ctx);  // fills hour..localSecondsOfDay, dayCarry
void readDate(Context& ctx);       // fills day..localDateJd
void readClock(Context& ctx);      // fills the whole ClockReading
void updateZoneLabel(ProgramState& state);
// Turns the entry to capitals and may set utcLabel; the caller then
// rebuilds the launch texts.
void chooseUtcLabel(ProgramState& state, std::string& entry);
// utcTimeLine from the clock as last read: the UTC time of day and utcLabel.
void updateUtcTimeLine(ProgramState& state);
void drawClockLine(Context& ctx);
// Where refreshClock leaves the cursor after a redraw.
enum class CursorAfterClock { MenuPrompt, EntryField, Hidden };
// Returns true when the clock lines were redrawn (the second changed).
bool refreshClock(Context& ctx, CursorAfterClock cursor);
// Sets offsetDays so that the program clock shows local (date, seconds).
void setSimulatedLocal(Context& ctx, double localDateJd, double localSeconds);
// The mission's local and UTC launch fields are held in step: UTC = local
// minus the total offset, whole days carried into the 0h date. The callers
// rebuild the launch texts afterwards.
void launchLocalToUtc(ProgramState& state);
void launchUtcToLocal(ProgramState& state);

// Sleeps until the DOS clock's next whole second (or a key arrives).
void sleepUntilNextSecond(Context& ctx);

}  // namespace zentrack

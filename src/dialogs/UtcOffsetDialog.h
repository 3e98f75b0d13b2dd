// The dialog that sets the UTC offset and the daylight flag, and the text
// of the total offset shown in the options menu.
#pragma once

#include "core/Context.h"

namespace zentrack {

// Asks for the offset (-12..12, anything else becomes 0; an empty line
// keeps the old value) and the daylight flag (0 or 1), derives the total
// offset and the zone label, converts a saved launch kept in local time,
// and saves the settings file. Ends in the return-to-menu step.
Next utcOffsetDialog(Context& ctx);

// Sets totalOffsetText from utcOffsetHours + daylightFlag: a sign, the
// whole hours and exactly two decimals, cut rather than rounded
// (5.559 -> "+5.55", -7 -> "-7.00", 12 + 1 -> "+13.00").
void formatTotalOffset(ProgramState& state);
inline void formatTotalOffset(Context& ctx) { formatTotalOffset(ctx.state); }

}  // namespace zentrack

// The start-up screen that reads "ZENTRACK.MAP" into the MapOutline: the
// title screen with the progress of the reading, and the missing-map
// screen when the file is absent or cannot be read.
#pragma once

#include "core/Context.h"

namespace zentrack {

// The progress display counts in hundredths of this many records.
inline constexpr double MapProgressRecords = 75.27;

// Reads the map for the current display and centre, showing the title
// screen with the progress of the reading. Returns the screen to run next:
// the UTC offset dialog while the offset was never set, else the
// return-to-menu step; EndProgram after ESC (exit status 0) or after the
// missing-map screen (exit status 1). With mapLoaded already 1 it only
// returns to the menu.
//
// The outline holds at most MapCapacity points (indices 1..MapCapacity);
// records beyond that are not read. A partial record at the end of the file
// is ignored.
Next loadMap(Context& ctx);

// The screen shown when the map file is missing or cannot be read; ends
// the program with exit status 1 after a key.
Next missingMapScreen(Context& ctx);

}  // namespace zentrack

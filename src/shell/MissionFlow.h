// The mission flow around the main menu: the return-to-menu step, resuming
// a mission, leaving the tracking display, the no-saved-mission notice,
// the DOS shell and quitting.
#pragma once

#include "core/Context.h"

namespace zentrack {

Next returnToMenu(Context& ctx);
Next resumeMission(Context& ctx);
Next resumeFromMenu(Context& ctx);  // the main menu's ENTER
Next leaveTracking(Context& ctx);
Next noSavedMissionNotice(Context& ctx);
Next dosShell(Context& ctx);
Next quitProgram(Context& ctx);

// Reads the element set again for orbitSource 2 or an element mission not
// read in this run: on success the tracking display, else the restore and
// the return-to-menu step.
Next readElementsThenTrack(Context& ctx);

// The tracking display's resume entry.
Next enterTracking(Context& ctx);

}  // namespace zentrack

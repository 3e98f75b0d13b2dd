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

// The parts of the state that the settings file keeps of a mission. The
// mission dialogs (F2's file and satellite prompts, F4, F5) change them
// entry by entry; a quit request (a signal, a closed window) while one
// waits puts back those of the dialog's start, so that the file gets the
// mission as it was and not half of a new one.
struct MissionSnapshot {
    Mission mission;
    SavedMission savedMission;
    std::string lastMissionTitle, demoTitle;

    void take(const ProgramState& s) {
        mission = s.mission;
        savedMission = s.savedMission;
        lastMissionTitle = s.lastMissionTitle;
        demoTitle = s.demoTitle;
    }
    void putBack(ProgramState& s) const {
        s.mission = mission;
        s.savedMission = savedMission;
        s.lastMissionTitle = lastMissionTitle;
        s.demoTitle = demoTitle;
    }
};

// Reads the element set again for orbitSource 2 or an element mission not
// read in this run: on success the tracking display, else the restore and
// the return-to-menu step.
Next readElementsThenTrack(Context& ctx);

// The tracking display's resume entry.
Next enterTracking(Context& ctx);

}  // namespace zentrack

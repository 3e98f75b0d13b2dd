// What every screen receives: the program state and the platform services,
// and the names of the screens that hand control to one another.
#pragma once

#include <string>

#include "platform/Platform.h"
#include "platform/ProgramEnd.h"
#include "core/ProgramState.h"

namespace zentrack {

struct Context {
    ProgramState& state;
    Platform& platform;
    int exitStatus = 0;  // set by the screen that ends the program
};

// Each screen function returns the screen to run next; one loop (runProgram)
// dispatches them, so hand-overs never nest.
enum class Next {
    ReturnToMenu,        // the return-to-menu step
    MainMenuFromReturn,  // main menu that first reads an element set still to be read again
    MainMenu,            // main menu without it
    ResumeMission,
    NoSavedMissionNotice,
    ResumeTracking,      // the tracking display's resume entry
    LeaveTracking,       // the user left the tracking display
    StartDemonstration,
    ReadPriorMission,
    NewOrbitDialog,
    AdjustMissionDialog,
    TimeDateMenu,
    OptionsMenu,
    UtcOffsetDialog,
    LoadMap,
    DosShell,
    Quit,                // write the settings (unless the demonstration) and end
    EndProgram,          // end now with ctx.exitStatus
};

// Sets the foreground colour from a colour slot or literal: 0 turns colour
// output off, -1 turns it on, any other value is the foreground colour for
// the following text and drawing while colour is on.
inline void setColour(Context& ctx, int colour) {
    if (colour == 0) {
        ctx.state.display.colourOn = 0;
    } else if (colour == -1) {
        ctx.state.display.colourOn = 1;
    } else if (ctx.state.display.colourOn == 1) {
        ctx.platform.screen.setForeground(colour);
    }
}

// Waits for a key without spinning and returns its text.
inline std::string waitKey(Context& ctx) {
    for (;;) {
        std::string key = ctx.platform.keyboard.poll();
        if (!key.empty()) return key;
        ctx.platform.clock.sleepUntil(ctx.platform.clock.monotonicSeconds() + 1.0);
    }
}

}  // namespace zentrack

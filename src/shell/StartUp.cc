#include "shell/StartUp.h"

#include <exception>
#include <new>

#include "dialogs/MissionDialogs.h"
#include "dialogs/OptionsMenu.h"
#include "dialogs/TimeDateMenu.h"
#include "dialogs/UtcOffsetDialog.h"
#include "display/TrackingDisplay.h"
#include "files/SettingsFile.h"
#include "shell/DisplayDetection.h"
#include "shell/FatalScreens.h"
#include "shell/MainMenu.h"
#include "shell/MapLoading.h"
#include "shell/MissionFlow.h"
#include "timekeeping/ProgramClock.h"

namespace zentrack {

bool startUp(Context& ctx, const std::string& commandText, bool deepSpace) {
    ProgramState& s = ctx.state;
    // Defaults: the ProgramState initialisers hold the built-in values
    // (version, site, demonstration title, UTC offset -99, no simulated
    // offset, printer logging off).
    s = ProgramState{};
    applySimOffset(s);
    s.commandText = commandText;
    s.options.shuttleSymbolForced = commandText.find("/S") != std::string::npos ? 1 : 0;
    s.options.deepSpace = deepSpace ? 1 : 0;
    if (!detectDisplay(ctx)) return false;
    loadStartupSettings(ctx);
    return true;
}

Next runScreenOfMenu(Context& ctx, Next screen, const MissionSnapshot& atMenu) {
    // F4 and F5: a quit request while the dialog waits drops its unfinished
    // entries (F2's dialog sees to its own).
    if (screen != Next::NewOrbitDialog && screen != Next::AdjustMissionDialog) return runScreen(ctx, screen);
    try {
        return runScreen(ctx, screen);
    } catch (const QuitRequested&) {
        atMenu.putBack(ctx.state);
        throw;
    }
}

Next runScreen(Context& ctx, Next screen) {
    switch (screen) {
    case Next::ReturnToMenu: return returnToMenu(ctx);
    case Next::MainMenuFromReturn: return mainMenu(ctx, true);
    case Next::MainMenu: return mainMenu(ctx, false);
    case Next::ResumeMission: return resumeMission(ctx);
    case Next::NoSavedMissionNotice: return noSavedMissionNotice(ctx);
    case Next::ResumeTracking: return enterTracking(ctx);
    case Next::LeaveTracking: return leaveTracking(ctx);
    case Next::ReadPriorMission: return readPriorMission(ctx);
    case Next::UtcOffsetDialog: return utcOffsetDialog(ctx);
    case Next::LoadMap: return loadMap(ctx);
    case Next::DosShell: return dosShell(ctx);
    case Next::Quit: return quitProgram(ctx);
    case Next::StartDemonstration: return startDemonstration(ctx);
    case Next::NewOrbitDialog: return newOrbitDialog(ctx);
    case Next::AdjustMissionDialog: return adjustMissionDialog(ctx);
    case Next::TimeDateMenu: return timeDateMenu(ctx);
    case Next::OptionsMenu: return optionsMenu(ctx);
    case Next::EndProgram: break;
    }
    return Next::EndProgram;
}

namespace {

// The program-wide error trap, called while an exception is handled: a
// used-up key script ends the program with 3, every other exception
// through the run-time error screen with its error number.
int trappedError(Context& ctx) {
    try {
        throw;
    } catch (const ScriptExhausted&) {
        return 3;
    } catch (const RuntimeError& error) {
        return runtimeErrorScreen(ctx, error.code());
    } catch (const std::bad_alloc&) {
        return runtimeErrorScreen(ctx, errorcode::OutOfMemory);
    } catch (...) {
        return runtimeErrorScreen(ctx, errorcode::Internal);
    }
}

}  // namespace

int runProgram(Context& ctx, const std::string& commandText, bool deepSpace) {
    ProgramStart start;
    start.commandText = commandText;
    start.deepSpace = deepSpace;
    return runProgram(ctx, start);
}

int runProgram(Context& ctx, const ProgramStart& start) {
    // Start-up runs under the same trap as the screens (a settings file too
    // large for the memory must not end the program unannounced).
    try {
        if (!startUp(ctx, start.commandText, start.deepSpace)) return unrecognisedDisplayScreen(ctx);
        if (start.site) ctx.state.site = *start.site;
    } catch (const QuitRequested&) {
        return 0;
    } catch (...) {
        return trappedError(ctx);
    }

    Next next = Next::LoadMap;
    bool firstScreenDue = static_cast<bool>(start.firstScreen);
    // The mission as the main menu found it, for the dialogs it starts.
    MissionSnapshot settled;
    settled.take(ctx.state);
    while (next != Next::EndProgram) {
        const Next screen = next;
        try {
            if (firstScreenDue && next == Next::MainMenuFromReturn) {
                firstScreenDue = false;
                next = start.firstScreen(ctx);
                continue;
            }
            if (screen == Next::MainMenu || screen == Next::MainMenuFromReturn) settled.take(ctx.state);
            next = runScreenOfMenu(ctx, screen, settled);
        } catch (const QuitRequested&) {
            // Closing the window ends the program as the main menu's ESC.
            next = Next::Quit;
        } catch (...) {
            return trappedError(ctx);
        }
    }
    return ctx.exitStatus;
}

}  // namespace zentrack

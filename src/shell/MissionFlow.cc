#include "shell/MissionFlow.h"

#include <cmath>

#include "dialogs/MissionDialogs.h"
#include "display/TrackingDisplay.h"
#include "files/SettingsFile.h"
#include "orbit/ElementDialog.h"
#include "platform/ProgramEnd.h"
#include "report/NodeReport.h"
#include "timekeeping/EntryFields.h"
#include "timekeeping/ProgramClock.h"

namespace zentrack {

namespace {

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// Called from returnToMenu, so nothing of the previous track, its symbol or its node crossings
// carries over into the next one.
void clearTrackState(ProgramState& state) {
    TrackState& t = state.track;
    t.noPosition = 1;
    t.catchingUp = 0;
    t.symbolShown = 0;
    t.symbolBackground.fill(0);
    t.symbolColour = state.colours.BrightWhite;
    t.panelFixedShown = false;
    t.shownSimulationDate.clear();
    t.shownLocalDate.clear();
    state.nodes.ascendingNode = NodeCrossing{};
    state.nodes.descendingNode = NodeCrossing{};
    state.log.lastAscendingSeconds = 0;
    state.log.lastDescendingSeconds = 0;
    // The two values are one constant in metre and kilometre units (398601.2 times 1e9 is
    // 3.986012e14), so they must change together.
    state.simpleOrbit.sqrtGravityM = std::sqrt(3.986012e14);
    state.simpleOrbit.sqrtGravityKm = std::sqrt(398601.2);
}

}  // namespace

Next returnToMenu(Context& ctx) {
    ctx.platform.screen.setMode(GraphicsMode::Text80);
    ctx.platform.screen.setCursorVisible(false);
    clearTrackState(ctx.state);
    // /R skips the menu only while no mission has a title; once one is current, later returns
    // reach the menu.
    if (contains(ctx.state.commandText, "/R") && ctx.state.mission.title.empty()) return Next::ResumeMission;
    return Next::MainMenuFromReturn;
}

Next readElementsThenTrack(Context& ctx) {
    Mission& m = ctx.state.mission;
    const Int16 sourceBefore = m.orbitSource;
    // A saved element-set mission whose file could not be read again stays
    // one (orbitSource 2), so that its title is never tracked with the
    // simple model; a cancelled F2 gives back the source it replaced.
    const auto cancelled = [&] {
        m.orbitSource = sourceBefore == 2 ? Int16{2} : m.savedOrbitSource;
        m.elementsReadThisRun = 0;
    };
    MissionSnapshot atStart;
    atStart.take(ctx.state);
    ElementReadResult read;
    try {
        read = readElementSet(ctx);
    } catch (const QuitRequested&) {
        // The dialog was left half-way: the settings file gets the mission
        // as it was, as after a cancel.
        atStart.putBack(ctx.state);
        cancelled();
        throw;
    }
    if (read == ElementReadResult::elementsRead) return enterTracking(ctx);
    cancelled();
    return Next::ReturnToMenu;
}

Next resumeMission(Context& ctx) {
    ProgramState& s = ctx.state;
    Mission& m = s.mission;
    if (m.orbitSource > 0 && m.elementsReadThisRun == 0) return readElementsThenTrack(ctx);
    if (s.lastMissionTitle.empty()) return Next::NoSavedMissionNotice;
    s.options.gridLines = s.options.savedGridLines;
    takeSavedMission(s);
    convertLaunchUtcToLocal(s);
    readClock(ctx);
    s.track.speedFactor = 1;
    ctx.platform.screen.setMode(s.display.graphicsMode);
    return enterTracking(ctx);
}

Next resumeFromMenu(Context& ctx) {
    ProgramState& s = ctx.state;
    // Tested before the titles, so a mission that already has a title still gets its elements read
    // first.
    if (s.mission.orbitSource == 2) return readElementsThenTrack(ctx);
    if (s.mission.title.empty() && !s.lastMissionTitle.empty()) return Next::ResumeMission;
    if (s.mission.title.empty()) return Next::NoSavedMissionNotice;
    ctx.platform.screen.setMode(s.display.graphicsMode);
    return enterTracking(ctx);
}

Next enterTracking(Context& ctx) { return resumeTracking(ctx); }

Next leaveTracking(Context& ctx) {
    ProgramState& s = ctx.state;
    stopLogging(ctx);
    if (s.mission.demoRunning == 1) {
        s.mission.demoRunning = 0;
        // A saved source of 1 comes back as 2, which makes the next resume read the element set
        // again; other values return unchanged.
        s.mission.orbitSource = s.mission.savedOrbitSource == 1 ? 2 : s.mission.savedOrbitSource;
        s.mission.elementsReadThisRun = 0;
    }
    return Next::ReturnToMenu;
}

Next noSavedMissionNotice(Context& ctx) {
    Screen& screen = ctx.platform.screen;
    const ColourTable& c = ctx.state.colours;
    screen.clearScreen();
    setColour(ctx, c.LightRed);
    screen.print("No previously saved mission data is available!\n");
    screen.print("\n");
    screen.print("Use the F2 or F3 command to enter data.\n");
    screen.print("\n");
    setColour(ctx, c.Yellow);
    pressAnyKey(ctx);
    // Goes to MainMenu and not ReturnToMenu: with /R and an empty title, the return step would
    // lead straight back to this notice.
    return Next::MainMenu;
}

Next dosShell(Context& ctx) {
    Screen& screen = ctx.platform.screen;
    screen.setMode(GraphicsMode::Text80);
    screen.clearScreen();
    setColour(ctx, ctx.state.colours.LightRed);
    screen.print("Enter 'EXIT' to return to ZENTRACK\n");
    // A quit signal while the shell runs (a system shutdown) saves the
    // settings at once; the program ends when the shell has.
    CommandInterpreter& shell = ctx.platform.shell;
    shell.whenQuitAsked = [&ctx] {
        try {
            writeSettingsFile(ctx);
        } catch (const std::exception&) {
            // Written again, with its message, on the way out.
        }
    };
    const bool started = shell.run();
    shell.whenQuitAsked = nullptr;
    if (!started) {
        // No shell could be started: without a terminal there is none to
        // run it in, and nothing would show.
        screen.print("\a");
        screen.print("\n");
        screen.print("No terminal is available for the shell.\n");
        screen.print("Set TERMINAL to a terminal emulator, or install one that Debian\n");
        screen.print("offers as x-terminal-emulator.\n");
        screen.print("\n");
        setColour(ctx, ctx.state.colours.Yellow);
        pressAnyKey(ctx);
    }
    return Next::ReturnToMenu;
}

Next quitProgram(Context& ctx) {
    // While the demonstration is current the file keeps the saved mission
    // and takes only the settings of the run (the writer sees to that).
    writeSettingsFile(ctx);
    ctx.platform.screen.clearScreen();
    ctx.exitStatus = 0;
    return Next::EndProgram;
}

}  // namespace zentrack

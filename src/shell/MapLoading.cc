#include "shell/MapLoading.h"

#include <optional>
#include <string>

#include "dialogs/ProgramHeader.h"
#include "display/MapData.h"
#include "platform/Keyboard.h"
#include "platform/ProgramEnd.h"
#include "shell/FatalScreens.h"
#include "timekeeping/EntryFields.h"
#include "timekeeping/NumberFormat.h"
#include "timekeeping/ProgramClock.h"

namespace zentrack {

namespace {

// Screen place of the progress display on the title screen.
constexpr int ProgressRow = 19;
constexpr int CentreColumn = 1;
constexpr int CentreWidth = 80;

// The whole map file, or nothing when it is missing or cannot be read.
std::optional<std::string> readMapFile(Context& ctx) {
    try {
        return ctx.platform.files.readDataFile(MapFileName);
    } catch (const RuntimeError&) {
        return std::nullopt;
    }
}

// Redraws the clock lines when the program clock's second has moved on.
void refreshTitleClock(Context& ctx, Int16& shownSecond) {
    readClock(ctx);
    if (ctx.state.clock.second == shownSecond) return;
    shownSecond = ctx.state.clock.second;
    updateUtcTimeLine(ctx.state);
    drawClockLine(ctx);
}

// Option fix-ups that depend on the display and follow every loading.
void applyLoadedMapOptions(ProgramState& state) {
    Options& options = state.options;
    const Int16 kind = state.display.kind;
    if (options.trackingStations != 1 || kind == LowRes640x200) options.trackingStations = -1;
    options.symbolBlinking = (kind == LowRes640x200 || kind == Hercules720x348) ? 1 : -1;
}

}  // namespace

Next loadMap(Context& ctx) {
    ProgramState& state = ctx.state;
    Screen& screen = ctx.platform.screen;
    // A reload asked for by the options menu ends, on ESC, as quitting from
    // the main menu does (the settings of the run are saved); ESC during the
    // first load at start-up ends at once.
    const bool reloadFromOptions = state.mapReloadFromOptions == 1;
    state.mapReloadFromOptions = 0;
    screen.setMode(GraphicsMode::Text80);
    screen.setCursorVisible(false);
    screen.clearScreen();
    if (state.mapLoaded == 1) return Next::ReturnToMenu;

    setMapGeometry(state.display);
    setUpColours(state);
    drawTitleScreen(ctx);
    Int16 shownSecond = state.clock.second;

    if (!state.lastMissionTitle.empty()) {
        setColour(ctx, state.colours.LightCyan);
        centreText(ctx, "Last Mission = " + collapseBlanks(state.lastMissionTitle), 13, CentreColumn,
                   CentreWidth);
    }
    setColour(ctx, state.colours.LightRed);
    centreText(ctx, "Loading ZENTRACK Map Data", 15, CentreColumn, CentreWidth);
    centreText(ctx, "Please wait ...", 17, CentreColumn, CentreWidth);
    setColour(ctx, state.colours.Cyan);
    centreText(ctx, "Percent processed =  0.0%", ProgressRow, CentreColumn, CentreWidth);
    const int progressColumn = screen.cursorColumn() - 5;

    const std::optional<std::string> file = readMapFile(ctx);
    if (!file) return missingMapScreen(ctx);

    setMapCentre(state.display, mapCentredOnEurope(state));
    // Times are shown with both labels; give empty ones their defaults.
    if (state.clockSettings.utcLabel.empty()) state.clockSettings.utcLabel = " UTC";
    if (state.clockSettings.zoneLabel.empty()) state.clockSettings.zoneLabel = "    ";

    // The outline never takes more than its capacity.
    std::size_t records = mapRecordCount(*file);
    if (records > static_cast<std::size_t>(MapCapacity)) records = MapCapacity;

    MapOutline& map = state.map;
    int n = 1;
    for (std::size_t index = 0; index < records; ++index) {
        if (ctx.platform.keyboard.poll() == keys::Escape) {
            screen.clearScreen();
            if (reloadFromOptions) return Next::Quit;
            ctx.exitStatus = 0;
            return Next::EndProgram;
        }
        const MapPoint point = mapPointForRecord(state.display, mapRecordAt(*file, index));
        map.screenX[n] = point.column;
        map.screenY[n] = point.row;
        ++n;
        if (n % 100 == 0) {
            printAt(ctx, ProgressRow, progressColumn, state.colours.Cyan,
                    formatPicture("##.#", n / MapProgressRecords));
            refreshTitleClock(ctx, shownSecond);
        }
    }
    map.count = static_cast<Int16>(records);
    state.mapLoaded = 1;

    applyLoadedMapOptions(state);
    if (state.clockSettings.utcOffsetHours <= -90.0) return Next::UtcOffsetDialog;
    return Next::ReturnToMenu;
}

Next missingMapScreen(Context& ctx) {
    Screen& screen = ctx.platform.screen;
    const ColourTable& colours = ctx.state.colours;
    screen.setMode(GraphicsMode::Text80);
    screen.clearScreen();
    screen.print("\a\n");
    setColour(ctx, colours.LightRed);
    centreText(ctx, "Cannot find file ZENTRACK.MAP!", 5, CentreColumn, CentreWidth);
    setColour(ctx, colours.Yellow);
    centreText(ctx, "ZENTRACK.MAP must be in the current disk/directory.", 8, CentreColumn, CentreWidth);
    centreText(ctx, "Program ZENTRACK is aborted!", 10, CentreColumn, CentreWidth);
    setColour(ctx, colours.BrightWhite);
    screen.locate(14, 1);
    screen.setCursorVisible(true);
    screen.print("\n");
    screen.print("Press any key to return to DOS ... ");
    ctx.exitStatus = endAfterKey(ctx);
    return Next::EndProgram;
}

}  // namespace zentrack

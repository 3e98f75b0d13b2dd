#include "display/MapData.h"

#include <optional>
#include <string>

#include "dialogs/ProgramHeader.h"
#include "display/GroundStations.h"
#include "platform/Keyboard.h"
#include "platform/ProgramEnd.h"
#include "timekeeping/ProgramClock.h"

namespace zentrack {

namespace {

// Screen place of the progress display on the title screen.
constexpr int ProgressRow = 19;
constexpr int CentreColumn = 1;
constexpr int CentreWidth = 80;

// Relay satellite positions on the equator, degrees east.
constexpr Int16 RelayMarkerLongitudes[] = {-174, -170, -41};

// Columns of the 30-degree grid lines between the 90-degree meridians.
constexpr int GridColumns[] = {52, 106, 212, 266, 372, 426, 532, 586};

std::string collapseBlanks(std::string text) {
    for (std::size_t at = text.find("  "); at != std::string::npos; at = text.find("  ")) text.erase(at, 1);
    return text;
}

MapRecord recordAt(const std::string& bytes, std::size_t index) {
    auto word = [&](std::size_t offset) {
        const auto low = static_cast<unsigned char>(bytes[offset]);
        const auto high = static_cast<unsigned char>(bytes[offset + 1]);
        return static_cast<Int16>(static_cast<std::uint16_t>(low | (high << 8)));
    };
    const std::size_t offset = index * MapRecordBytes;
    return MapRecord{word(offset), word(offset + 2)};
}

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
    ctx.state.utcTimeLine = "   " + formatTime(ctx.state.clock.utcSecondsOfDay, 0, 1, '0') +
                            ctx.state.clockSettings.utcLabel;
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

bool mapCentredOnEurope(const ProgramState& state) {
    return state.commandText.find("/EUR") != std::string::npos;
}

void setMapGeometry(DisplayConfig& display) {
    switch (display.kind) {
    case Vga640x480:
        display.mapBaseY = 200;
        display.mapScale = 5.0f;
        break;
    case LowRes640x200:
        display.mapBaseY = 80;
        display.mapScale = 2.0f;
        break;
    default:  // EGA and Hercules
        display.mapBaseY = 138;
        display.mapScale = 3.5f;
        break;
    }
    display.mapViewBottom = roundToInt16(static_cast<double>(display.mapScale) * 80.0 - 3.0);
}

void setMapCentre(DisplayConfig& display, bool europe) {
    display.mapColumnOffset = europe ? 0 : 160;
    display.mapLongitudeOffset = europe ? 180.0 : -90.0;
}

MapPoint mapPointForRecord(const DisplayConfig& display, MapRecord record) {
    // int arithmetic: % keeps the sign of the dividend.
    const int column = (record.fileColumn + display.mapColumnOffset) % 640;
    const double row =
        display.mapBaseY - (175.0 - record.fileRow) * static_cast<double>(display.mapScale) / 4.0;
    return MapPoint{static_cast<Int16>(column), roundToInt16(row)};
}

void setUpColours(ProgramState& state) {
    if (state.commandText.find("/M") != std::string::npos) state.display.colourOn = 0;
    ColourTable& c = state.colours;
    if (state.display.colourOn == 1) {
        c = ColourTable{};  // the standard colours 0..15
        return;
    }
    c.Black = 0;
    c.Blue = c.Green = c.Cyan = c.Red = c.Magenta = c.Brown = c.White = 7;
    c.Grey = c.LightBlue = c.LightGreen = c.LightCyan = c.LightRed = c.LightMagenta = c.Yellow =
        c.BrightWhite = 15;
}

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

    // Trailing bytes that do not make a whole record are not a record; and
    // the outline never takes more than its capacity.
    std::size_t records = file->size() / MapRecordBytes;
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
        const MapPoint point = mapPointForRecord(state.display, recordAt(*file, index));
        map.screenX[n] = point.column;
        map.screenY[n] = point.row;
        ++n;
        if (n % 100 == 0) {
            setColour(ctx, state.colours.Cyan);
            screen.locate(ProgressRow, progressColumn);
            screen.print(formatPicture("##.#", n / MapProgressRecords));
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
    try {
        waitKey(ctx);
    } catch (const ScriptExhausted&) {
        // A key script that ends here still ends the program as this
        // screen does, with its exit status.
    } catch (const QuitRequested&) {
    }
    screen.clearScreen();
    ctx.exitStatus = 1;
    return Next::EndProgram;
}

void drawMapOutline(Context& ctx) {
    const ProgramState& state = ctx.state;
    const Int16 bottom = state.display.mapViewBottom;
    const int colour = state.colours.Cyan;
    const int count = state.map.count < MapCapacity ? state.map.count : MapCapacity;
    for (int i = 1; i <= count; ++i) {
        const int x = state.map.screenX[i];
        const int y = state.map.screenY[i];
        if (x > 0 && x < 639 && y > 0 && y < bottom) ctx.platform.screen.setPixel(x, y, colour);
    }
}

void drawMapFrame(Context& ctx) {
    ProgramState& state = ctx.state;
    DisplayConfig& display = state.display;
    const ColourTable& colours = state.colours;
    Screen& screen = ctx.platform.screen;
    const int bottom = display.mapViewBottom;
    const bool europe = mapCentredOnEurope(state);

    // The LightBlue meridian is always Greenwich.
    const int middleMeridianColour = europe ? colours.LightBlue : colours.Blue;
    const int rightMeridianColour = europe ? colours.Blue : colours.LightBlue;
    setColour(ctx, colours.Blue);

    screen.drawLine(0, display.mapBaseY, 639, display.mapBaseY, colours.LightBlue);
    screen.drawRectangle(0, 0, 639, bottom, colours.LightBlue);
    screen.drawLine(159, 1, 159, bottom - 1, colours.Blue);
    screen.drawLine(319, 1, 319, bottom - 1, middleMeridianColour);
    screen.drawLine(479, 1, 479, bottom - 1, rightMeridianColour);
    if (display.kind == LowRes640x200) return;

    if (state.options.gridLines == 1) {
        const int colour = screen.foreground();
        for (int column : GridColumns) screen.drawLine(column, 1, column, bottom - 1, colour);
        // Only rows strictly inside the frame: on the VGA map latitude 80
        // falls on row 0, the frame's top edge, which must keep its colour.
        for (int latitude = -80; latitude <= 80; latitude += 10) {
            if (latitude == 0) continue;
            const int row = mapRowForLatitude(display, latitude);
            if (row > 0 && row < bottom) screen.drawLine(1, row, 638, row, colour);
        }
    }

    setMapCentre(display, europe);
    for (Int16 longitude : RelayMarkerLongitudes) drawRelayMarker(ctx, longitude, display.mapBaseY);
    if (state.options.trackingStations == 1) drawTrackingStations(ctx);
}

int nodeBoxHeight(Int16 kind) {
    switch (kind) {
    case LowRes640x200: return 15;
    case Vga640x480: return 31;
    default: return 27;
    }
}

void drawNodeBox(Context& ctx) {
    const ProgramState& state = ctx.state;
    if (state.options.nodeData == 0) return;
    Screen& screen = ctx.platform.screen;
    const int bottom = state.display.mapViewBottom;
    const int top = bottom - nodeBoxHeight(state.display.kind);
    // Clear inside the frame only: column 0 and row `bottom` are the map
    // frame's left and bottom edges.
    for (int row = top; row < bottom; ++row) screen.drawLine(1, row, 318, row, state.colours.Black);
    screen.drawLine(0, top - 1, 318, top - 1, state.colours.LightBlue);
    screen.drawLine(319, top, 319, bottom, state.colours.LightBlue);
}

void setTrackingPalette(Context& ctx) {
    const ProgramState& state = ctx.state;
    if (state.display.colourOn != 1) return;
    Screen& screen = ctx.platform.screen;
    if (state.display.kind == Vga640x480) {
        screen.setMode(GraphicsMode::G640x480x16);
        // 6-bit levels: red 31, green 31, blue 63.
        screen.setPalette(state.colours.Grey, 63L * 65536L + 31L * 256L + 31L);
    } else if (state.display.kind == Ega640x350) {
        screen.setMode(GraphicsMode::G640x350x16);
        screen.setPalette(state.colours.Grey, 43);  // EGA rgbRGB: a light blue
    }
}

}  // namespace zentrack

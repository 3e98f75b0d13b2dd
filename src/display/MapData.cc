/*
 * Turns map file records into screen points and draws the still part of the tracking display:
 * coastline, frame, grid, markers and node box. The functions meet only in ProgramState, so order
 * matters: setMapGeometry and setMapCentre fill the DisplayConfig fields that mapPointForRecord
 * reads, and setUpColours fills the table every drawing step uses. The node box blanks its corner
 * of the map, so it has to be drawn after whatever lies beneath it.
 */
#include "display/MapData.h"

#include <string>

#include "display/GroundStations.h"

namespace zentrack {

namespace {

// Relay satellite positions on the equator, degrees east.
constexpr Int16 RelayMarkerLongitudes[] = {-174, -170, -41};

// Columns of the 30-degree grid lines between the 90-degree meridians.
constexpr int GridColumns[] = {52, 106, 212, 266, 372, 426, 532, 586};

}  // namespace

// A plain, case-sensitive search: the text counts wherever it stands in the command line, also as
// the start of a longer word.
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
    // The frame's bottom row: 397 on VGA, 157 in low resolution, 277 otherwise.
    display.mapViewBottom = roundToInt16(static_cast<double>(display.mapScale) * 80.0 - 3.0);
}

// The two offsets belong together and must change as a pair. The 160 columns are a quarter of the
// 640-column map, or 90 degrees.
void setMapCentre(DisplayConfig& display, bool europe) {
    display.mapColumnOffset = europe ? 0 : 160;
    display.mapLongitudeOffset = europe ? 180.0 : -90.0;
}

// The division drops an incomplete record at the end, so each index below this count has all its
// bytes. mapRecordAt checks no bounds and relies on that.
std::size_t mapRecordCount(const std::string& bytes) { return bytes.size() / MapRecordBytes; }

MapRecord mapRecordAt(const std::string& bytes, std::size_t index) {
    auto word = [&](std::size_t offset) {
        // Low byte first. Going through unsigned char stops a byte above 127 from spreading its
        // sign into the other half; bytes 44 and 1 give 300, and 255 and 255 give -1.
        const auto low = static_cast<unsigned char>(bytes[offset]);
        const auto high = static_cast<unsigned char>(bytes[offset + 1]);
        return static_cast<Int16>(static_cast<std::uint16_t>(low | (high << 8)));
    };
    const std::size_t offset = index * MapRecordBytes;
    return MapRecord{word(offset), word(offset + 2)};
}

MapPoint mapPointForRecord(const DisplayConfig& display, MapRecord record) {
    // int arithmetic: % keeps the sign of the dividend.
    const int column = (record.fileColumn + display.mapColumnOffset) % 640;
    // File row 175 is the equator and four file rows make mapScale screen rows. On VGA, file row
    // 95 gives 200 - 80 x 5 / 4 = 100. Rows beyond the view are kept here and skipped by
    // drawMapOutline.
    const double row =
        display.mapBaseY - (175.0 - record.fileRow) * static_cast<double>(display.mapScale) / 4.0;
    return MapPoint{static_cast<Int16>(column), roundToInt16(row)};
}

void setUpColours(ProgramState& state) {
    // This only ever switches colour off; without the option colourOn keeps its value.
    if (state.commandText.find("/M") != std::string::npos) state.display.colourOn = 0;
    ColourTable& c = state.colours;
    if (state.display.colourOn == 1) {
        c = ColourTable{};  // the standard colours 0..15
        return;
    }
    c.Black = 0;
    // Without colour the table has just three values, black, normal 7 and bright 15, so drawing
    // code can go on using colour names without a test.
    c.Blue = c.Green = c.Cyan = c.Red = c.Magenta = c.Brown = c.White = 7;
    c.Grey = c.LightBlue = c.LightGreen = c.LightCyan = c.LightRed = c.LightMagenta = c.Yellow =
        c.BrightWhite = 15;
}

void drawMapOutline(Context& ctx) {
    const ProgramState& state = ctx.state;
    const Int16 bottom = state.display.mapViewBottom;
    const int colour = state.colours.Cyan;
    const int count = state.map.count < MapCapacity ? state.map.count : MapCapacity;
    // Points are stored from index 1, so a full map reads entry MapCapacity itself.
    for (int i = 1; i <= count; ++i) {
        const int x = state.map.screenX[i];
        const int y = state.map.screenY[i];
        // The strict limits leave out the border pixels, so the coastline cannot overwrite the
        // frame.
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
    // Meridians stop one row short of both edges to leave the frame whole.
    screen.drawLine(159, 1, 159, bottom - 1, colours.Blue);
    screen.drawLine(319, 1, 319, bottom - 1, middleMeridianColour);
    screen.drawLine(479, 1, 479, bottom - 1, rightMeridianColour);
    if (display.kind == LowRes640x200) return;

    if (state.options.gridLines == 1) {
        // The grid takes whatever foreground setColour left above, so a colour change in between
        // would show here.
        const int colour = screen.foreground();
        for (int column : GridColumns) screen.drawLine(column, 1, column, bottom - 1, colour);
        // Only rows strictly inside the frame: on the VGA map latitude 80
        // falls on row 0, the frame's top edge, which must keep its colour.
        for (int latitude = -80; latitude <= 80; latitude += 10) {
            // The equator already has its LightBlue line, which a grid line would cover.
            if (latitude == 0) continue;
            const int row = mapRowForLatitude(display, latitude);
            if (row > 0 && row < bottom) screen.drawLine(1, row, 638, row, colour);
        }
    }

    // The marker columns depend on the centre, so it is set before the first marker.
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
    // On VGA this is 397 - 31 = 366: rows 366 to 396 are cleared and the top border lies on row
    // 365.
    const int top = bottom - nodeBoxHeight(state.display.kind);
    // Clear inside the frame only: column 0 and row `bottom` are the map
    // frame's left and bottom edges.
    for (int row = top; row < bottom; ++row) screen.drawLine(1, row, 318, row, state.colours.Black);
    screen.drawLine(0, top - 1, 318, top - 1, state.colours.LightBlue);
    screen.drawLine(319, top, 319, bottom, state.colours.LightBlue);
}

void setTrackingPalette(Context& ctx) {
    const ProgramState& state = ctx.state;
    // Without colour, neither the mode nor the palette is touched.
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

/*
 * These tests pin down how a display kind turns into map geometry, and how that geometry and a
 * colour table turn into pixels. The geometry and projection tests work on a bare DisplayConfig,
 * where the kind must be set before setMapGeometry and the centre chosen before a longitude is
 * projected. The drawing tests build a MapScreen, set options in its ProgramState, call one or two
 * drawing functions on its context and read single pixels back. Expected rows and columns
 * therefore follow from the same base row, scale and centre that the first tests fix.
 */
#include "display/MapData.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>

#include "support/DetectedDisplay.h"
#include "support/FakePlatform.h"

namespace zentrack {
namespace {

using testing::DetectedDisplay;
using testing::FakePlatform;

// ------------------------------------------------------------ geometry

TEST(MapGeometry, FollowsTheDisplayKind) {
    struct Case { Int16 kind; Int16 baseY; float scale; Int16 bottom; };
    for (const Case& c : {Case{Vga640x480, 200, 5.0f, 397}, Case{Ega640x350, 138, 3.5f, 277},
                          Case{Hercules720x348, 138, 3.5f, 277}, Case{LowRes640x200, 80, 2.0f, 157}}) {
        DisplayConfig d;
        d.kind = c.kind;
        setMapGeometry(d);
        EXPECT_EQ(d.mapBaseY, c.baseY) << c.kind;
        EXPECT_EQ(d.mapScale, c.scale) << c.kind;
        EXPECT_EQ(d.mapViewBottom, c.bottom) << c.kind;
    }
}

// A row is mapBaseY - latitude x mapScale / 2: on VGA 33.8 gives 200 - 84.5 = 115.5. A column is
// 320 plus 640/360 per degree from the centre, taken round the globe: on the USA map 115 is 205
// degrees east of -90, so 684.4 wraps to 44. Rows are not clipped, as -80 gives 400, below the VGA
// view bottom of 397.
TEST(MapProjection, ColumnsAndRowsOfLongitudesAndLatitudes) {
    struct Case { Int16 kind; bool europe; double lon, lat; Int16 column, row; };
    const Case cases[] = {
        {Vga640x480, false, -90, 0, 320, 200},    // USA centre
        {Vga640x480, true, 0, 0, 320, 200},       // Europe centre
        {Vga640x480, false, 90, 80, 0, 0},        // right edge wraps to 0
        {Vga640x480, false, 89.9, -80, 640, 400},  // just short of the wrap rounds to 640
        {Vga640x480, true, -725, 33.8, 311, 116},  // several turns; row 115.5 rounds to even
        {Ega640x350, false, -81, 28, 336, 89},
        {Ega640x350, false, 115, -29, 44, 189},   // 188.75
        {LowRes640x200, true, 180, -1, 0, 81},
    };
    for (const Case& c : cases) {
        DisplayConfig d;
        d.kind = c.kind;
        setMapGeometry(d);
        setMapCentre(d, c.europe);
        EXPECT_EQ(mapColumnForLongitude(d, c.lon), c.column) << c.lon;
        EXPECT_EQ(mapRowForLatitude(d, c.lat), c.row) << c.lat;
    }
}

// ------------------------------------------------------------ colours

TEST(Colours, StandardOrMonochromeTable) {
    // Monochrome results either from colourOn already being 0 or from /M anywhere in the command
    // text, which also sets colourOn to 0. The monochrome table keeps 0, maps 1 to 7 onto 7 and 8
    // to 15 onto 15.
    struct Case { Int16 colourOn; const char* command; Int16 colourOnAfter; std::array<Int16, 16> slots; };
    const std::array<Int16, 16> standard{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    const std::array<Int16, 16> mono{0, 7, 7, 7, 7, 7, 7, 7, 15, 15, 15, 15, 15, 15, 15, 15};
    for (const Case& c : {Case{1, "", 1, standard}, Case{1, "/M", 0, mono}, Case{0, "", 0, mono},
                          Case{1, "/R/M", 0, mono}}) {
        ProgramState state;
        state.display.colourOn = c.colourOn;
        state.commandText = c.command;
        setUpColours(state);
        const ColourTable& t = state.colours;
        // The fields are listed in standard colour order, so slot i must hold i in the standard
        // table.
        const std::array<Int16, 16> slots{t.Black, t.Blue, t.Green, t.Cyan, t.Red, t.Magenta,
                                          t.Brown, t.White, t.Grey, t.LightBlue, t.LightGreen,
                                          t.LightCyan, t.LightRed, t.LightMagenta, t.Yellow,
                                          t.BrightWhite};
        EXPECT_EQ(slots, c.slots) << c.command;
        EXPECT_EQ(state.display.colourOn, c.colourOnAfter) << c.command;
    }
}

// ------------------------------------------------------------ frame and grid

// A graphics screen of the kind with the map geometry, colours and centre.
struct MapScreen : DetectedDisplay {
    MapScreen(Int16 kind, bool europe) : DetectedDisplay(kind, europe ? "/EUR" : "") {
        setMapGeometry(fp.state.display);
        setMapCentre(fp.state.display, europe);
        // The colour table depends on display.colourOn, so a test that changes colourOn afterwards
        // has to call setUpColours again.
        setUpColours(fp.state);
        enterGraphics();
    }
    int pixel(int x, int y) const { return fp.display.readPixel(x, y); }
};

TEST(MapFrame, FrameMeridiansGridAndRelayMarkers) {
    // The relay column is longitude -174 on both maps: 84 degrees west of the USA centre gives 320
    // - 149.3 = 171, and 174 degrees west of the Europe centre gives 320 - 309.3 = 11. The low
    // resolution kind gets neither the finer grid nor the marker, even with gridLines on.
    struct Case { Int16 kind; bool europe; int latitude10Row; int relayColumn; bool extras; };
    const Case cases[] = {
        {Vga640x480, false, 175, 171, true},
        {Vga640x480, true, 175, 11, true},
        {Ega640x350, false, 120, 171, true},  // 120.5
        {LowRes640x200, false, 70, 171, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << c.kind << (c.europe ? " Europe" : " USA"));
        MapScreen m(c.kind, c.europe);
        m.fp.state.options.gridLines = 1;
        drawMapFrame(m.fp.ctx);
        const int base = m.fp.state.display.mapBaseY;
        const int bottom = m.fp.state.display.mapViewBottom;
        const ColourTable& k = m.fp.state.colours;  // monochrome values on kind 1
        const int blue = k.Blue, lightBlue = k.LightBlue, yellow = k.Yellow;

        EXPECT_EQ(m.pixel(10, base), lightBlue);  // equator
        // Row 63 lies on no grid line of any kind.
        for (auto [x, y] : {std::pair{0, 63}, {639, 63}, {10, 0}, {10, bottom}, {0, 0}, {639, bottom}})
            EXPECT_EQ(m.pixel(x, y), lightBlue) << x << "," << y;  // frame, top edge kept under latitude 80
        // Columns 159, 319 and 479 are 160 apart, which is 90 degrees. Greenwich is the middle one
        // on the Europe map and the right one on the USA map.
        EXPECT_EQ(m.pixel(159, 63), blue);
        EXPECT_EQ(m.pixel(319, 63), c.europe ? lightBlue : blue);  // Greenwich in LightBlue
        EXPECT_EQ(m.pixel(479, 63), c.europe ? blue : lightBlue);
        EXPECT_EQ(m.pixel(10, bottom + 1), 0);

        // Column 52 lies about 60 degrees west of column 159, so only the finer grid can light it.
        EXPECT_EQ(m.pixel(52, 63), c.extras ? blue : 0);
        EXPECT_EQ(m.pixel(10, c.latitude10Row), c.extras ? blue : 0);
        EXPECT_EQ(m.pixel(c.relayColumn, base), c.extras ? yellow : lightBlue);
    }
}

TEST(MapFrame, GridOnlyWhenSwitchedOn) {
    MapScreen m(Vga640x480, false);
    m.fp.state.options.gridLines = 0;
    drawMapFrame(m.fp.ctx);
    // Column 52 and row 175 are where the test above finds grid lines on VGA.
    EXPECT_EQ(m.pixel(52, 50), 0);
    EXPECT_EQ(m.pixel(10, 175), 0);
}

TEST(MapFrame, StationsOnlyWhenSwitchedOn) {
    // Only 1 is expected to show the stations; -1 must count as off although it is not zero.
    for (Int16 stations : {1, -1}) {
        MapScreen m(Vga640x480, false);
        m.fp.state.options.trackingStations = stations;
        drawMapFrame(m.fp.ctx);
        // HAW (-156 E, 20 N) at (203, 150).
        EXPECT_EQ(m.pixel(203, 150), stations == 1 ? 14 : 0) << stations;
    }
}

TEST(MapFrame, OutlineSkipsPointsOnTheFrame) {
    MapScreen m(Vga640x480, false);
    MapOutline& map = m.fp.state.map;
    const std::pair<Int16, Int16> points[] = {{0, 100}, {639, 100}, {100, 0}, {100, 397}, {1, 1}, {638, 396}};
    map.count = 0;
    for (auto [x, y] : points) {
        // The outline arrays are filled from index 1, so count is also the index of the last
        // point.
        ++map.count;
        map.screenX[map.count] = x;
        map.screenY[map.count] = y;
    }
    // The frame is not drawn here, so a skipped border point reads 0 instead of a frame colour.
    drawMapOutline(m.fp.ctx);
    for (auto [x, y] : points) {
        const bool inside = x > 0 && x < 639 && y > 0 && y < 397;
        EXPECT_EQ(m.pixel(x, y), inside ? 3 : 0) << x << "," << y;
    }
}

// ------------------------------------------------------------ node box

TEST(NodeBox, ClearsTheBoxAndKeepsTheFrameEdges) {
    for (Int16 kind : {LowRes640x200, Ega640x350, Vga640x480}) {
        SCOPED_TRACE(::testing::Message() << "kind " << kind);
        MapScreen m(kind, false);
        m.fp.state.options.nodeData = 1;
        // The frame comes first so that the box has a meridian at column 159 to clear.
        drawMapFrame(m.fp.ctx);
        const int bottom = m.fp.state.display.mapViewBottom;
        // The cleared area runs from top to bottom - 1 and from column 1 to 318; the box's own
        // lines are row top - 1 and column 319. On VGA, top is 397 - 31 = 366.
        const int top = bottom - nodeBoxHeight(kind);
        EXPECT_EQ(nodeBoxHeight(kind), kind == LowRes640x200 ? 15 : kind == Vga640x480 ? 31 : 27);
        for (auto [x, y] : {std::pair{1, bottom - 1}, {318, top}, {150, bottom - 5}, {150, top - 2}})
            m.fp.display.setPixel(x, y, 3);
        drawNodeBox(m.fp.ctx);

        for (auto [x, y] : {std::pair{1, bottom - 1}, {318, top}, {150, bottom - 5}})
            EXPECT_EQ(m.pixel(x, y), 0) << x << "," << y;  // cleared
        EXPECT_EQ(m.pixel(150, top - 2), 3);               // above the box
        for (auto [x, y] : {std::pair{0, bottom - 5}, {150, bottom}, {0, bottom},  // frame edges
                            {0, top - 1}, {318, top - 1}, {319, top}, {319, bottom}})  // box edges
            EXPECT_EQ(m.pixel(x, y), m.fp.state.colours.LightBlue) << x << "," << y;
        EXPECT_EQ(m.pixel(159, bottom - 5), 0);  // the meridian inside the box is cleared
    }
}

TEST(NodeBox, NothingWithoutNodeData) {
    MapScreen m(Vga640x480, false);
    m.fp.state.options.nodeData = 0;
    m.fp.display.setPixel(100, 390, 3);
    drawNodeBox(m.fp.ctx);
    EXPECT_EQ(m.pixel(100, 390), 3);
    // Row 365 is where the upper line of the VGA box would be.
    EXPECT_EQ(m.pixel(100, 365), 0);
}

// ------------------------------------------------------------ palette

TEST(TrackingPalette, GreyBecomesLightBlueOnColourDisplays) {
    struct Case { Int16 kind; Int16 colourOn; bool changed; GraphicsMode mode; long value; };
    const Case cases[] = {
        {Vga640x480, 1, true, GraphicsMode::G640x480x16, 63L * 65536 + 31 * 256 + 31},
        {Ega640x350, 1, true, GraphicsMode::G640x350x16, 43},
        {Vga640x480, 0, false, GraphicsMode::G640x480x16, 0},
        {LowRes640x200, 0, false, GraphicsMode::G640x200x16, 0},
    };
    for (const Case& c : cases) {
        MapScreen m(c.kind, false);
        // The MapScreen constructor has already built the colours, so the table is rebuilt for
        // this case's colourOn.
        m.fp.state.display.colourOn = c.colourOn;
        setUpColours(m.fp.state);
        m.fp.display.setPixel(5, 5, 3);
        // Comparing whole palettes with a fresh display in the same mode shows that slot 8, Grey
        // in the standard table, is the only entry changed.
        VirtualDisplay reference;
        ASSERT_TRUE(reference.setMode(c.mode));
        if (c.changed) reference.setPalette(8, c.value);

        setTrackingPalette(m.fp.ctx);
        EXPECT_EQ(m.fp.display.mode(), c.mode) << c.kind;
        EXPECT_EQ(m.fp.display.palette(), reference.palette()) << c.kind;
        // Entering the mode again clears the screen; keeping the mode does not.
        EXPECT_EQ(m.pixel(5, 5), c.changed ? 0 : 3) << c.kind;
    }
}

}  // namespace
}  // namespace zentrack

#include "display/GroundStations.h"

#include <gtest/gtest.h>

#include "display/MapData.h"
#include "support/FakePlatform.h"

namespace zentrack {
namespace {

using testing::FakePlatform;

// The graphics screen of a display kind as the tracking display sets it up
// (USA centre, colours of the kind).
struct StationScreen {
    FakePlatform fp;
    explicit StationScreen(Int16 kind) {
        DisplayConfig& d = fp.state.display;
        d.kind = kind;
        switch (kind) {
        case Vga640x480: d.graphicsMode = GraphicsMode::G640x480x16; d.circleAspect = 1.0f; break;
        case Ega640x350: d.graphicsMode = GraphicsMode::G640x350x16; d.circleAspect = 0.729f; break;
        default:
            fp.display = VirtualDisplay(AdapterKind::Hercules);
            d.graphicsMode = GraphicsMode::G720x348x2;
            d.circleAspect = 1.0f;
            break;
        }
        d.colourOn = kind == Hercules720x348 ? 0 : 1;
        setMapGeometry(d);
        setMapCentre(d, false);
        setUpColours(fp.state);
        fp.display.setMode(d.graphicsMode);
    }
    // What a pixel drawn in the colour slot reads back as on this screen.
    int shown(int colour) {
        VirtualDisplay probe(fp.state.display.kind == Hercules720x348 ? AdapterKind::Hercules : AdapterKind::Vga);
        probe.setMode(fp.state.display.graphicsMode);
        probe.setPixel(0, 0, colour);
        return probe.readPixel(0, 0);
    }
    int pixel(int x, int y) const { return fp.display.readPixel(x, y); }
    // First row from `from` downwards in column x with the colour, or -1.
    int topmost(int x, int from, int to, int colour) const {
        for (int y = from; y <= to; ++y)
            if (pixel(x, y) == colour) return y;
        return -1;
    }
    // First column from `from` rightwards in row y with the colour, or -1.
    int leftmost(int y, int from, int to, int colour) const {
        for (int x = from; x <= to; ++x)
            if (pixel(x, y) == colour) return x;
        return -1;
    }
};

TEST(TrackingStations, TableHoldsTheFourteenStationsInOrder) {
    ASSERT_EQ(trackingStationTable.size(), 14u);
    EXPECT_STREQ(trackingStationTable.front().code, "MIL");
    EXPECT_EQ(trackingStationTable[6].longitudeDeg, -156);  // HAW
    EXPECT_EQ(trackingStationTable[9].latitudeDeg, -29);    // YAR
    EXPECT_STREQ(trackingStationTable.back().code, "AGO");
}

// Each station is drawn circle first, then marker, so a later station's
// circle may cross an earlier marker (BDA's crosses MIL's); these are not.
TEST(TrackingStations, MarkersSitOnTheStationPositions) {
    struct Case { Int16 kind; int x, y; };
    const Case cases[] = {
        {Vga640x480, 44, 272},   // YAR, row 272.5 rounds to even
        {Vga640x480, 203, 150},  // HAW
        {Vga640x480, 354, 285},  // AGO
        {Ega640x350, 44, 189},   // 188.75
        {Ega640x350, 354, 198},  // 197.5 rounds to even
        {Hercules720x348, 203, 103},
    };
    for (const Case& c : cases) {
        StationScreen s(c.kind);
        drawTrackingStations(s.fp.ctx);
        const int yellow = s.shown(s.fp.state.colours.Yellow);
        EXPECT_EQ(s.pixel(c.x, c.y), yellow) << c.kind << " " << c.x;
        EXPECT_EQ(s.pixel(c.x + 3, c.y), yellow) << c.kind << " " << c.x;  // the small ring
        EXPECT_EQ(s.pixel(c.x + 1, c.y), 0) << c.kind << " " << c.x;
    }
}

// The coverage circle of HAW (the Pacific, clear of other stations) is 17
// degrees of latitude high and narrowed by circleAspect x 1.4.
TEST(TrackingStations, CoverageCircleHasTheStationAspect) {
    struct Case { Int16 kind; int y; double top, left; };
    const Case cases[] = {
        {Vga640x480, 150, 150 - 42.5, 203 - 42.5 / 1.4},
        {Ega640x350, 103, 103 - 29.75, 203 - 29.75 / (0.729 * 1.4)},
        {Hercules720x348, 103, 103 - 29.75, 203 - 29.75 / 1.4},
    };
    for (const Case& c : cases) {
        StationScreen s(c.kind);
        drawTrackingStations(s.fp.ctx);
        const int brown = s.shown(s.fp.state.colours.Brown);
        EXPECT_NEAR(s.topmost(203, 0, c.y - 5, brown), c.top, 1.0) << c.kind;
        EXPECT_NEAR(s.leftmost(c.y, 140, 203, brown), c.left, 1.0) << c.kind;
    }
}

TEST(RelayMarker, RingUsesTheDisplayAspect) {
    struct Case { Int16 kind; bool ringAtThreeRowsUp; };
    // -41 degrees at column 407 on the USA map; the default aspect is 1 on
    // VGA and 187/256 on EGA, where the ring is only two rows high.
    for (const Case& c : {Case{Vga640x480, true}, Case{Ega640x350, false}}) {
        StationScreen s(c.kind);
        const int row = s.fp.state.display.mapBaseY;
        drawRelayMarker(s.fp.ctx, -41, row);
        const int yellow = s.fp.state.colours.Yellow;
        EXPECT_EQ(s.pixel(407, row), yellow) << c.kind;
        EXPECT_EQ(s.pixel(404, row), yellow) << c.kind;
        EXPECT_EQ(s.pixel(407, row - 3), c.ringAtThreeRowsUp ? yellow : 0) << c.kind;
    }
}

TEST(SiteMarker, CrossOnColourDisplaysAndVisibilityCircleEverywhere) {
    struct Case { Int16 kind; int y; bool cross; double top, left; };
    const double radius = 20 * 640.0 / 360.0;  // a visibility radius of 20 degrees
    const Case cases[] = {
        {Vga640x480, 116, true, 116 - radius, 270 - radius / 1.4},  // row 115.5 rounds to even
        {Ega640x350, 79, true, 79 - radius, 270 - radius / (0.729 * 1.4)},  // row 78.85
        {Hercules720x348, 79, false, 79 - radius, 270 - radius / 1.4},
    };
    for (const Case& c : cases) {
        StationScreen s(c.kind);
        s.fp.state.visibility.visibilityRadiusDeg = 20;
        drawSiteMarker(s.fp.ctx);
        const int magenta = s.shown(s.fp.state.colours.LightMagenta);
        for (auto [x, y] : {std::pair{270, c.y - 4}, {270, c.y + 4}, {266, c.y}, {274, c.y}, {270, c.y}})
            EXPECT_EQ(s.pixel(x, y), c.cross ? magenta : 0) << c.kind << " " << x << "," << y;
        EXPECT_NEAR(s.topmost(270, 0, c.y - 5, magenta), c.top, 1.0) << c.kind;
        EXPECT_NEAR(s.leftmost(c.y, 200, 265, magenta), c.left, 1.0) << c.kind;
    }
}

}  // namespace
}  // namespace zentrack

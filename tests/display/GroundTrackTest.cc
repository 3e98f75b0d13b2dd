// Pixels of the ground track, the symbols and the footprint, read back
// from the framebuffer of the virtual display.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "display/GroundTrack.h"
#include "display/MapData.h"
#include "display/TrackingDisplay.h"
#include "orbit/MissionOrbit.h"
#include "support/FakePlatform.h"

namespace zentrack::testing {
namespace {

class NoKeys : public Keyboard {
public:
    std::string poll() override { return ""; }
};

// A graphics screen of one display kind with the colour table and the map
// geometry of that kind, and no keys.
struct Canvas {
    VirtualDisplay display;
    NoKeys keys;
    FakeClock clock;
    MemoryFileSystem files;
    MemoryPrinter printer;
    NullShell shell;
    Platform platform{display, keys, clock, files, printer, shell};
    ProgramState state;
    Context ctx{state, platform};

    Canvas(AdapterKind adapter, Int16 kind, GraphicsMode mode, Int16 colourOn, Int16 rowFirst = 0,
           Int16 rowLast = 14)
        : display(adapter) {
        DisplayConfig& d = state.display;
        d.kind = kind;
        d.graphicsMode = mode;
        d.colourOn = colourOn;
        d.symbolRowFirst = rowFirst;
        d.symbolRowLast = rowLast;
        d.panelRow = kind == Vga640x480 ? 26 : 21;
        setMapGeometry(d);
        setMapCentre(d, false);
        setUpColours(state);
        display.setMode(mode);
        display.setViewportRows(0, d.mapViewBottom);
        state.track.symbolColour = state.colours.BrightWhite;
        state.track.noPosition = 1;
        state.simpleOrbit.sqrtGravityM = std::sqrt(3.986012e14);
        state.simpleOrbit.sqrtGravityKm = std::sqrt(398601.2);
    }
    static Canvas vga() { return Canvas(AdapterKind::Vga, Vga640x480, GraphicsMode::G640x480x16, 1); }

    // '#' where the pixel is set, '.' where it is 0.
    std::string picture(int x0, int y0, int width, int height) const {
        std::string out;
        for (int y = y0; y < y0 + height; ++y) {
            for (int x = x0; x < x0 + width; ++x) out += display.readPixel(x, y) != 0 ? '#' : '.';
            out += '\n';
        }
        return out;
    }
    std::vector<int> row(int y) const {
        std::vector<int> out;
        for (int x = 0; x < 640; ++x) out.push_back(display.readPixel(x, y));
        return out;
    }

    // A simple-model mission set up as the tracking display does.
    void simpleMission(const std::string& title, double periodSeconds, double inclination) {
        Mission& m = state.mission;
        m.title = title;
        m.orbitSource = 0;
        m.periodSeconds = periodSeconds;
        m.inclinationDeg = inclination;
        m.launchDateLocal = 2448057.5;
        m.launchTimeLocal = 43200;
        setUpTrackedOrbit(ctx);
        state.track.trackRing.fill(TrackPoint{});
    }
};

// ---------------------------------------------------------------- symbols

const char* const Shuttle =
    "##.................\n"
    ".##................\n"
    "..#################\n"
    "...################\n";
const char* const ShuttleOneRow =
    "##.................\n"
    ".##................\n"
    "..#################\n"
    "...................\n";
const char* const Satellite =
    "....###....\n"
    "....###....\n"
    "....###....\n"
    "##..###..##\n"
    "##..###..##\n"
    "##..###..##\n"
    "##..###..##\n"
    "###########\n"
    "##..###..##\n"
    "##..###..##\n"
    "##..###..##\n"
    "##..###..##\n"
    "....###....\n"
    "....###....\n"
    "....###....\n";
const char* const SatelliteCga =
    "...........\n"
    "...........\n"
    "....###....\n"
    "##..###..##\n"
    "##..###..##\n"
    "##..###..##\n"
    "##..###..##\n"
    "###########\n"
    "##..###..##\n"
    "##..###..##\n"
    "##..###..##\n"
    "##..###..##\n"
    "....###....\n"
    "...........\n"
    "...........\n";

TEST(GroundTrack, SymbolShapesPerDisplay) {
    struct Case {
        const char* name;
        AdapterKind adapter;
        Int16 kind;
        GraphicsMode mode;
        Int16 rowFirst, rowLast;
        const char* shuttle;
        const char* satellite;
    };
    const Case cases[] = {
        {"VGA", AdapterKind::Vga, Vga640x480, GraphicsMode::G640x480x16, 0, 14, Shuttle, Satellite},
        {"EGA", AdapterKind::Ega, Ega640x350, GraphicsMode::G640x350x16, 0, 14, Shuttle, Satellite},
        {"Hercules", AdapterKind::Hercules, Hercules720x348, GraphicsMode::G720x348x2, 0, 14, Shuttle, Satellite},
        {"CGA", AdapterKind::Cga, LowRes640x200, GraphicsMode::G640x200x2, 2, 12, ShuttleOneRow, SatelliteCga},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (Int16 shuttle : {Int16(1), Int16(0)}) {
            Canvas s(c.adapter, c.kind, c.mode, 1, c.rowFirst, c.rowLast);
            TrackState& t = s.state.track;
            t.shuttleShape = shuttle;
            t.symbolColumn = 100;
            t.symbolRow = 50;
            drawSymbol(s.ctx);
            if (shuttle == 1) {
                EXPECT_EQ(s.picture(90, 48, 19, 4), c.shuttle);
            } else {
                EXPECT_EQ(s.picture(95, 43, 11, 15), c.satellite);
            }
        }
    }
}

// The symbol puts back what it covered, and erasing before it was ever
// shown changes nothing.
TEST(GroundTrack, EraseSymbolRestoresTheBackground) {
    Canvas s = Canvas::vga();
    for (int x = 80; x < 120; ++x)
        for (int y = 40; y < 60; ++y) s.display.setPixel(x, y, (x * 7 + y) % 16);
    const std::vector<int> before = s.row(50);
    const std::string area = s.picture(80, 40, 40, 20);
    TrackState& t = s.state.track;
    t.symbolColumn = 100;
    t.symbolRow = 50;
    eraseSymbol(s.ctx);
    EXPECT_EQ(s.row(50), before);
    for (Int16 shape : {Int16(0), Int16(1)}) {
        t.shuttleShape = shape;
        t.symbolShown = 1;
        drawSymbol(s.ctx);
        EXPECT_EQ(s.display.readPixel(100, 50), s.state.colours.BrightWhite);
        eraseSymbol(s.ctx);
        EXPECT_EQ(s.row(50), before);
        EXPECT_EQ(s.picture(80, 40, 40, 20), area);
    }
}

// ---------------------------------------------------------------- track

// Past points LightRed, future ones LightGreen; at each track minute the
// current point turns LightRed on the EGA and VGA displays only.
TEST(GroundTrack, TrackColoursPerDisplay) {
    struct Case {
        const char* name;
        AdapterKind adapter;
        Int16 kind;
        GraphicsMode mode;
        bool currentTurnsRed;
    };
    const Case cases[] = {
        {"VGA", AdapterKind::Vga, Vga640x480, GraphicsMode::G640x480x16, true},
        {"EGA", AdapterKind::Ega, Ega640x350, GraphicsMode::G640x350x16, true},
        {"EGA 640x200", AdapterKind::Ega200, LowRes640x200, GraphicsMode::G640x200x16, false},
        {"Hercules", AdapterKind::Hercules, Hercules720x348, GraphicsMode::G720x348x2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas s(c.adapter, c.kind, c.mode, c.kind == Vga640x480 || c.kind == Ega640x350 ? 1 : 0);
        s.simpleMission("SATELLITE", 5426.919921875, 28.46);
        TrackState& t = s.state.track;
        t.trackTime = 3601;
        t.minuteCounter = 10;
        ASSERT_TRUE(drawPastTrack(s.ctx, 10));
        ASSERT_TRUE(drawFutureTrack(s.ctx));
        const TrackPoint past = t.trackRing[5], future = t.trackRing[40];
        EXPECT_EQ(s.display.readPixel(past.column, past.row), c.kind == Hercules720x348 ? 1 : s.state.colours.LightRed);
        EXPECT_EQ(s.display.readPixel(future.column + 1, future.row),
                  c.kind == Hercules720x348 ? 1 : s.state.colours.LightGreen);

        // Mark the current minute's point, then step one track minute.
        const TrackPoint current = t.trackRing[10];
        s.display.setPixel(current.column, current.row, 0);
        t.trackTime = 3600;
        trackStep(s.ctx);
        eraseSymbol(s.ctx);
        const int shown = s.display.readPixel(current.column, current.row);
        EXPECT_EQ(shown, c.currentTurnsRed ? s.state.colours.LightRed : 0);
        EXPECT_EQ(t.minuteCounter, 11);
    }
}

// A slow orbit along the equator puts consecutive points on the same
// pixel or one column apart. After the ring has turned over, every pixel
// that no point covers shows the map again exactly, and every covered one
// shows track colour.
TEST(GroundTrack, VanishedPointsLeaveTheMapAsItWas) {
    Canvas s = Canvas::vga();
    s.simpleMission("SATELLITE", 1e9, 0);
    const int equator = s.state.display.mapBaseY;
    // A map row of dots and a line, as the map and its frame leave it.
    for (int x = 0; x < 640; ++x) s.display.setPixel(x, equator, x % 5 == 0 ? s.state.colours.Cyan : 0);
    s.display.drawLine(300, equator, 340, equator, s.state.colours.LightBlue);
    const std::vector<int> map = s.row(equator);

    TrackState& t = s.state.track;
    t.trackTime = 3601;
    ASSERT_TRUE(drawFutureTrack(s.ctx));
    for (int minute = 60; minute <= 60 + 600; ++minute) {
        t.trackTime = minute * 60.0;
        trackStep(s.ctx);
    }
    eraseSymbol(s.ctx);
    std::vector<bool> covered(642, false);
    for (const TrackPoint& p : t.trackRing) {
        if (p.column < 0) continue;
        ASSERT_EQ(p.row, equator);
        covered[static_cast<std::size_t>(p.column)] = covered[static_cast<std::size_t>(p.column + 1)] = true;
    }
    const std::vector<int> now = s.row(equator);
    int vanished = 0;
    for (std::size_t x = 0; x < 640; ++x) {
        if (covered[x]) {
            EXPECT_TRUE(now[x] == s.state.colours.LightRed || now[x] == s.state.colours.LightGreen) << x;
        } else {
            EXPECT_EQ(now[x], map[x]) << "column " << x;
            ++vanished;
        }
    }
    EXPECT_GT(vanished, 300);
}

// ---------------------------------------------------------------- footprint

// The footprint is set only on background pixels and erased only where it
// was set: with colour off Grey has the value of the map's colours, and a
// map line through the circle must stay whole.
TEST(GroundTrack, FootprintOnlyOnBackgroundAndErasedExactly) {
    for (Int16 colourOn : {Int16(1), Int16(0)}) {
        SCOPED_TRACE(colourOn);
        Canvas s(AdapterKind::Vga, Vga640x480, GraphicsMode::G640x480x16, colourOn);
        s.state.mission.title = "STS-31";
        const ColourTable& c = s.state.colours;
        for (int k = 0; k < 360; ++k) {
            s.state.visibility.footprintOffsetX[static_cast<std::size_t>(k)] =
                static_cast<Int16>(std::lround(std::cos(k * std::numbers::pi / 180) * 30 + 640) % 640);
            s.state.visibility.footprintOffsetY[static_cast<std::size_t>(k)] =
                static_cast<Int16>(std::lround(std::sin(k * std::numbers::pi / 180) * 30));
        }
        s.display.drawLine(0, 100, 639, 100, c.LightBlue);
        const std::vector<int> line = s.row(100), below = s.row(130);
        TrackState& t = s.state.track;
        t.symbolColumn = 10;  // the circle crosses the left edge
        t.symbolRow = 100;
        drawFootprint(s.ctx);
        EXPECT_EQ(s.display.readPixel(40, 100), c.LightBlue);
        EXPECT_EQ(s.display.readPixel(10, 130), c.Grey);
        EXPECT_EQ(s.display.readPixel(620, 100 + 0), c.LightBlue);
        EXPECT_EQ(s.display.readPixel(619, 105) == c.Grey || s.display.readPixel(620, 105) == c.Grey, true);
        eraseFootprint(s.ctx);
        EXPECT_EQ(s.row(100), line);
        EXPECT_EQ(s.row(130), below);
        EXPECT_EQ(t.footprintCount, 0);
    }
}

TEST(GroundTrack, FootprintOnlyForShuttlesOnEgaAndVgaOutsideSlowMode) {
    struct Case {
        const char* title;
        Int16 kind, slow;
        bool shown;
    };
    const Case cases[] = {
        {"STS-31", Vga640x480, 0, true},  {"sts-41", Ega640x350, 0, true},  {"ISS", Vga640x480, 0, false},
        {"STS-31", Vga640x480, 1, false}, {"STS-31", Hercules720x348, 0, false}, {"STS-31", LowRes640x200, 0, false},
    };
    for (const Case& c : cases) {
        ProgramState s;
        s.mission.title = c.title;
        s.display.kind = c.kind;
        s.options.slowComputer = c.slow;
        EXPECT_EQ(footprintShown(s), c.shown) << c.title << " " << c.kind << " " << c.slow;
    }
}

// ---------------------------------------------------------------- nodes

// Node crossings count only between two forward steps at most 120 s
// apart; a jump only remembers the new point.
TEST(GroundTrack, NodesOnlyBetweenCloseForwardSteps) {
    const double steps[] = {1, 60, 119, 600, -30};
    for (double step : steps) {
        SCOPED_TRACE(step);
        Canvas s = Canvas::vga();
        s.simpleMission("SATELLITE", 5426.919921875, 28.46);
        s.state.track.noPosition = 0;
        s.state.options.nodeData = 1;
        // The last second south of the equator before an ascending node.
        double south = 0;
        const MissionOrbit orbit = missionOrbit(s.state);
        for (double t = 2000; t < 9000 && south == 0; t += 1) {
            if (computePosition(orbit, t).subLatitude < 0 && computePosition(orbit, t + 1).subLatitude >= 0) south = t;
        }
        ASSERT_GT(south, 0);
        // Two steps on either side of the equator, `step` apart.
        const double first = step > 0 ? south + 1 - step : south - step;
        s.state.track.trackTime = first;
        trackStep(s.ctx);
        s.state.track.trackTime = first + step;
        trackStep(s.ctx);
        const bool found = s.state.nodes.ascendingNode.timeSeconds != 0 || s.state.nodes.descendingNode.timeSeconds != 0;
        EXPECT_EQ(found, step > 0 && step <= 120);
    }
}

}  // namespace
}  // namespace zentrack::testing

// The status panel under the map: golden dumps of the whole 640x480 screen
// (panel rows 26 to 30) for the countdown and both label modes, and the
// fields whose rules are easy to get wrong.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "display/StatusPanel.h"
#include "orbit/ElementFile.h"
#include "orbit/MissionOrbit.h"
#include "timekeeping/NumberFormat.h"
#include "support/FakePlatform.h"
#include "support/Golden.h"
#include "support/HeadlessRun.h"

namespace zentrack::testing {
namespace {

// The VGA panel at rows 26..30, Pacific daylight time, local 10:00:00 on
// 06/15/1990 (17:00:00 UTC), a simple-model shuttle mission launched at
// 12:30:00 UTC that day, and a position over North America.
struct PanelFixture {
    FakePlatform fp;
    ProgramState& s = fp.state;
    Context& ctx = fp.ctx;

    PanelFixture() {
        fp.display.setMode(GraphicsMode::G640x480x16);
        s.display.kind = Vga640x480;
        s.display.panelRow = 26;
        s.display.textRows = 30;
        s.clockSettings.utcOffsetHours = -8;
        s.clockSettings.daylightFlag = 1;
        s.clockSettings.totalOffsetSeconds = -25200;
        s.clock.localDateText = "06/15/1990";
        s.clock.localTimeText = "10:00:00";
        Mission& m = s.mission;
        m.title = "STS-31 Hubble";
        m.orbitSource = 0;
        m.inclinationDeg = 28.45;
        m.altitudeNm = 330.0;
        m.launchDateUtc = 2448057.5;
        m.launchTimeUtc = 45000;
        updateLaunchTexts(s);
        s.track.trackDate = 2448057.5;
        s.track.trackTimeOfDay = 36000;
        s.track.panelTime = 16200;
        s.track.noPosition = 0;
        OrbitPosition& p = s.position;
        p.orbitNumber = 3.4567;
        p.orbitHundredths = 345;
        p.subLatitude = 20.5;
        p.subLongitude = -100.25;
        p.rangeKm = 1000;
        p.elevationDeg = 12.5;
        p.azimuthDeg = 245.75;
    }
    void draw() {
        drawPanelLabels(ctx);
        showPanelValues(ctx);
    }
    std::string text(int row, int column, int width) const { return fp.row(row).substr(column - 1, width); }
};

TEST(StatusPanel, CountdownShowsOnlyTheClockFields) {
    PanelFixture f;
    f.s.mission.title = f.s.demoTitle;
    f.s.track.noPosition = 1;
    f.s.track.panelTime = -100;
    f.draw();
    expectGolden(f.fp.display.textDump(), "panel_countdown.txt");
}

// MET mode of a shuttle mission in real time: relay status, node box lines.
TEST(StatusPanel, MetModeWithRelayStatusAndNodeBox) {
    PanelFixture f;
    f.s.options.nodeData = 1;
    f.s.nodes.ascendingNode = {3600, 0, -120.25, 2.6};
    f.s.nodes.descendingNode = {6400, 0, 41.5, 3.1};
    f.draw();
    expectGolden(f.fp.display.textDump(), "panel_met_mode.txt");
}

// Epoch mode of an element set while catching up: the simulation time in
// LightRed, the current altitude, a southern and western position, the
// title and site name cut to their fields, SLO and the LOG marker.
// The orbit number field (row +1, column 53) after a draw of the values.
std::string orbitNumberField(PanelFixture& f, const OrbitPosition& p) {
    f.s.position = p;
    f.draw();
    return f.text(27, 53, 8);
}

// The simple model's orbit number is a whole number of hundredths and
// shows as exactly that hundredth: every value a simple-model orbit
// passes, among them those that a cut of the sum showed one hundredth too
// low.
TEST(StatusPanel, SimpleModelOrbitNumberShowsItsHundredth) {
    const char* const mustAppear[] = {"    0.58", "    0.91", "    1.07", "    9.45", "    0.10", "    0.33"};
    std::set<std::string> shown;
    for (double inclination : {28.46, 57.0}) {
        Mission m;
        m.periodSeconds = 5426.919921875;
        m.inclinationDeg = inclination;
        const MissionOrbit orbit = simpleModelOrbit(m, Site{}, Vga640x480);
        PanelFixture f;
        f.s.mission.title = "SATELLITE";  // no relay search
        for (double t = 0; t < 10 * 5427; t += 20) {
            const OrbitPosition p = computePosition(orbit, t);
            const std::string text = orbitNumberField(f, p);
            ASSERT_EQ(text, formatPicture("#####.##", roundHalfEven(p.orbitNumber * 100) / 100)) << t;
            shown.insert(text);
        }
    }
    for (const char* value : mustAppear) EXPECT_EQ(shown.count(value), 1u) << value;
}

// An element set's orbit number is cut to hundredths: a value truly below
// a hundredth shows the one below, a value a few ulps below shows it.
TEST(StatusPanel, ElementSetOrbitNumberIsCut) {
    struct Case {
        double revolutionNumber;
        const char* text;
    };
    const Case cases[] = {
        {687.52, "  687.52"},
        {std::nextafter(687.52, 0.0), "  687.52"},
        {687.5199999, "  687.51"},
        {687.519999999, "  687.51"},
        {0.0099999, "    0.00"},
        {1080.999999, " 1080.99"},
        {1081.0, " 1081.00"},
    };
    ElementSet e;
    readLine1Fields("1 06251U 62025E   06176.82412014  .00008885  00000-0  12808-3 0  3985", e);
    readLine2Fields("2 06251  58.0579  54.0425 0030035 139.1568 221.1854 15.56387291  6774", e);
    convertEpoch(e);
    convertUnits(e);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        MissionOrbit orbit = elementSetOrbit(e, Site{});
        orbit.elements.revolutionNumber = c.revolutionNumber;
        orbit.timing.referenceNodeSeconds = 0;
        PanelFixture f;
        f.s.mission.orbitSource = 1;
        EXPECT_EQ(orbitNumberField(f, computePosition(orbit, 0)), c.text);
    }
}

// Values near the edge of their printed form: the hemisphere letter
// follows the value as printed, and an azimuth that rounds to 360.00 is
// north, 0.00.
TEST(StatusPanel, LettersAndAzimuthFollowThePrintedValue) {
    struct Case {
        double latitude, longitude, azimuth;
        const char *latitudeText, *longitudeText, *azimuthText;  // each followed by the degree sign
        const char *north, *east;
    };
    const Case cases[] = {
        {-0.004, -0.004, 359.996, "    0.00", "    0.00", "  0.00", "N", "E"},
        {-0.005001, -0.006, 359.994, "   -0.01", "   -0.01", "359.99", "S", "W"},
        {0.004, 0.004, 0.004, "    0.00", "    0.00", "  0.00", "N", "E"},
        {-28.45, 180.0, 359.995001, "  -28.45", "  180.00", "  0.00", "S", "E"},
        {45.0, -179.996, 180.0, "   45.00", " -180.00", "180.00", "N", "W"},
    };
    const std::string degree = "\xF8";
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.latitude << " " << c.longitude << " " << c.azimuth);
        PanelFixture f;
        f.s.position.subLatitude = c.latitude;
        f.s.position.subLongitude = c.longitude;
        f.s.position.azimuthDeg = c.azimuth;
        f.draw();
        EXPECT_EQ(f.text(28, 53, 10), c.latitudeText + degree + c.north);
        EXPECT_EQ(f.text(29, 53, 10), c.longitudeText + degree + c.east);
        EXPECT_EQ(f.text(29, 71, 7), c.azimuthText + degree);
    }
}

TEST(StatusPanel, EpochModeCatchingUpWithMarkers) {
    PanelFixture f;
    Mission& m = f.s.mission;
    m.title = "ISS (ZARYA) AND A VERY LONG NAME";
    m.orbitSource = 1;
    // An element set's altitude is that of the last computed position.
    f.s.position.altitudeNm = 220.456;
    f.s.site.siteName = "Observatory of the Long Site Name";
    f.s.options.slowComputer = 1;
    f.s.options.printerLog = 1;
    f.s.track.catchingUp = 1;
    f.s.track.panelTime = 123456;
    f.s.position.subLatitude = -28.45;
    f.s.position.subLongitude = -75.5;
    updateLaunchTexts(f.s);
    f.draw();
    expectGolden(f.fp.display.textDump(), "panel_epoch_mode.txt");
    EXPECT_EQ(m.title, "ISS (ZARYA) AND A VERY LONG NAME");
    EXPECT_EQ(f.s.site.siteName, "Observatory of the Long Site Name");
}

struct ElapsedCase {
    double panelTime;
    const char* text;
    bool beforeLaunch;
};

TEST(StatusPanel, ElapsedTimeField) {
    const std::vector<ElapsedCase> cases = {
        {-100, "  -0/00:01:40", true},
        {-90000, "  -1/01:00:00", true},
        {-86400, "  -1/00:00:00", true},
        {-0.4, "   0/00:00:00", false},
        {0, "   0/00:00:00", false},
        {86399.6, "   1/00:00:00", false},
        {93784.6, "   1/02:03:05", false},
        {12345678, " 142/21:21:18", false},
    };
    for (const auto& c : cases) {
        PanelFixture f;
        f.s.track.panelTime = c.panelTime;
        f.draw();
        EXPECT_EQ(f.text(26, 51, 13), c.text) << c.panelTime;
        EXPECT_EQ(f.fp.colourAt(26, 51), c.beforeLaunch ? f.s.colours.LightRed : f.s.colours.LightGreen)
            << c.panelTime;
    }
}

struct LabelCase {
    const char* title;
    Int16 orbitSource, showMetTimes;
    double metLaunchDate;
    const char* first;    // row +0, columns 1-11
    const char* launch;   // row +2, columns 1-8
    const char* elapsed;  // row +0, columns 42-49
    const char* com;      // row +0, columns 66-69
};

TEST(StatusPanel, LabelsFollowTheLabelMode) {
    const std::vector<LabelCase> cases = {
        {"STS-31 Hubble", 0, 0, 0, " Mission:  ", " Launch:", "MET:    ", "Com:"},
        {"sts-41 lower case", 0, 0, 0, " Mission:  ", " Launch:", "MET:    ", "Com:"},
        {"ISS (ZARYA)", 1, 0, 2448050.5, " Satellite:", " Epoch: ", "T+Epoch:", "    "},
        {"ISS (ZARYA)", 1, 1, 2448050.5, " Mission:  ", " Launch:", "MET:    ", "    "},
        {"ISS (ZARYA)", 1, 1, 0, " Satellite:", " Epoch: ", "T+Epoch:", "    "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title + std::string(" ") + std::to_string(c.orbitSource) + std::to_string(c.showMetTimes));
        PanelFixture f;
        f.s.mission.title = c.title;
        f.s.mission.orbitSource = c.orbitSource;
        f.s.options.showMetTimes = c.showMetTimes;
        f.s.mission.metLaunchDate = c.metLaunchDate;
        drawPanelLabels(f.ctx);
        EXPECT_EQ(f.text(26, 1, 11), c.first);
        EXPECT_EQ(f.text(28, 1, 8), c.launch);
        EXPECT_EQ(f.text(26, 42, 8), c.elapsed);
        EXPECT_EQ(f.text(26, 66, 4), c.com);
    }
}

// The date fields are written only when their text changes; the fixed
// values again only after the labels were drawn anew.
TEST(StatusPanel, DatesAndFixedValuesAreWrittenOnce) {
    PanelFixture f;
    f.draw();
    f.fp.display.locate(29, 16);
    f.fp.display.print("##########");
    f.fp.display.locate(26, 16);
    f.fp.display.print("##########");
    f.s.track.trackTimeOfDay += 1;
    f.s.clock.localTimeText = "10:00:01";
    showPanelValues(f.ctx);
    EXPECT_EQ(f.text(29, 16, 24), "##########  17:00:01 UTC");
    EXPECT_EQ(f.text(30, 16, 20), "06/15/1990  10:00:01");
    EXPECT_EQ(f.text(26, 16, 13), "##########ble");

    f.s.track.trackTimeOfDay = 86399;  // 06:59:59 UTC of the next day
    f.s.clock.localDateText = "06/16/1990";
    showPanelValues(f.ctx);
    EXPECT_EQ(f.text(29, 16, 24), "06/16/1990  06:59:59 UTC");
    EXPECT_EQ(f.text(30, 16, 10), "06/16/1990");

    drawPanelLabels(f.ctx);
    showPanelValues(f.ctx);
    EXPECT_EQ(f.text(26, 16, 13), "STS-31 Hubble");
}

// The dump without its cursor line.
std::string withoutCursor(const std::string& dump) {
    const std::size_t at = dump.find("\ncursor ");
    return dump.substr(0, at) + dump.substr(dump.find('\n', at + 1));
}

// The pause text covers columns 42 to 80 of row +4; its end gives back the
// location, the slow-mode marker and the LOG marker exactly as drawn.
TEST(StatusPanel, PauseLineAndItsRestoration) {
    PanelFixture f;
    f.s.options.slowComputer = 1;
    f.s.options.printerLog = 1;
    f.draw();
    const std::string before = withoutCursor(f.fp.display.textDump());
    showPauseLine(f.ctx);
    EXPECT_EQ(f.text(30, 42, 39), ">> PAUSE: Press any key ...  <<        ");
    EXPECT_EQ(f.fp.colourAt(30, 42), f.s.colours.LightMagenta);
    restorePauseLine(f.ctx);
    EXPECT_EQ(withoutCursor(f.fp.display.textDump()), before);
}

struct LaunchTextCase {
    const char* name;
    Int16 orbitSource, showMetTimes;
    double metLaunchDate, metLaunchTime;
    const char* date;
    const char* time;
    double metAtEpoch;
};

TEST(StatusPanel, LaunchTexts) {
    // Element epoch 06/15/1990 12:30:00 UTC; a launch date of 06/08/1990 at
    // 06:00:00 UTC lies 7 days and 6.5 hours before it.
    const std::vector<LaunchTextCase> cases = {
        {"simple model", 0, 1, 2448050.5, 21600, "06/15/1990", "12:30:00 GMT", 0},
        {"epoch labels", 1, 0, 2448050.5, 21600, "06/15/1990", "12:30:00 GMT", 0},
        {"MET labels", 1, 1, 2448050.5, 21600, "06/08/1990", "06:00:00 GMT", 628200},
        {"no launch date", 1, 1, 0, 0, "06/15/1990", "12:30:00 GMT", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramState s;
        s.clockSettings.utcLabel = " GMT";
        s.mission.orbitSource = c.orbitSource;
        s.options.showMetTimes = c.showMetTimes;
        s.mission.metLaunchDate = c.metLaunchDate;
        s.mission.metLaunchTime = c.metLaunchTime;
        s.mission.launchDateUtc = 2448057.5;
        s.mission.launchTimeUtc = 45000;
        s.elements.epochJulianDay = 2448057.5 + 45000 / 86400.0;
        updateLaunchTexts(s);
        EXPECT_EQ(s.launch.launchDateText, c.date);
        EXPECT_EQ(s.launch.launchTimeText, c.time);
        EXPECT_NEAR(s.launch.metAtEpochSeconds, c.metAtEpoch, 1e-4);
    }
}

}  // namespace
}  // namespace zentrack::testing

// The status panel under the map: golden dumps of the whole 640x480 screen
// (panel rows 26 to 30) for the countdown and both label modes, and the
// fields whose rules are easy to get wrong.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "display/StatusPanel.h"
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
TEST(StatusPanel, EpochModeCatchingUpWithMarkers) {
    PanelFixture f;
    Mission& m = f.s.mission;
    m.title = "ISS (ZARYA) AND A VERY LONG NAME";
    m.orbitSource = 1;
    m.altitudeNm = 220.456;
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

// The tracking display run on a virtual clock: keys arrive at set times,
// sleeping jumps to the next second (or to the next key), so minutes of
// tracking take milliseconds. Golden dumps of the whole screen for the
// countdown, the catch-up, the pause and its end; the loop's keys, slow
// mode, the blink, the entries and the orbit that cannot be computed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "display/GroundTrack.h"
#include "display/MapData.h"
#include "display/TrackingDisplay.h"
#include "orbit/ElementDialog.h"
#include "orbit/ElementFile.h"
#include "orbit/Geometry.h"
#include "orbit/MissionOrbit.h"
#include "orbit/sgp4/Sgp4.h"
#include "orbit/SimpleOrbit.h"
#include "support/FakePlatform.h"
#include "support/Golden.h"
#include "support/HeadlessRun.h"
#include "timekeeping/Calendar.h"

namespace zentrack::testing {
namespace {

// Keys due at monotonic times. Once all keys are given and the end time
// has passed, a poll ends the run as a used-up key script does.
class TimedKeys : public Keyboard {
public:
    struct Entry {
        double at;
        std::string key;
    };
    explicit TimedKeys(const double& now) : now_(now) {}
    std::deque<Entry> entries;
    double endAt = 0;
    std::function<void()> onPoll;
    std::string poll() override {
        if (onPoll) onPoll();
        if (!entries.empty() && now_ >= entries.front().at) {
            std::string key = entries.front().key;
            entries.pop_front();
            return key;
        }
        if (entries.empty() && now_ >= endAt) throw ScriptExhausted{};
        return "";
    }
    double nextDue() const { return entries.empty() ? endAt : entries.front().at; }

private:
    const double& now_;
};

// The fake clock, whose sleeps end early when a key becomes due.
class TimedClock : public FakeClock {
public:
    TimedKeys* keys = nullptr;
    std::function<void(double from, double to)> onSleep;
    void sleepUntil(double t) override {
        const double target = std::min(t, keys->nextDue());
        if (onSleep) onSleep(monotonic, target);
        if (target > monotonic) advance(target - monotonic);
    }
};

constexpr double June15 = 2448057.5;  // 06/15/1990

// One tracking display on a chosen adapter, Pacific daylight time, the
// clock at 12:00:00 local on 06/15/1990.
struct Harness {
    VirtualDisplay display;
    TimedClock clock;
    TimedKeys keys{clock.monotonic};
    MemoryFileSystem files;
    MemoryPrinter printer;
    NullShell shell;
    Platform platform{display, keys, clock, files, printer, shell};
    ProgramState state;
    Context ctx{state, platform};
    double start = 0;

    explicit Harness(AdapterKind adapter = AdapterKind::Vga) : display(adapter) {
        clock.keys = &keys;
        start = clock.monotonic;
        DisplayConfig& d = state.display;
        switch (adapter) {
        case AdapterKind::Ega:
            d = {.kind = Ega640x350, .graphicsMode = GraphicsMode::G640x350x16, .textRows = 25, .colourOn = 1,
                 .circleAspect = 0.729f, .launchLeadSeconds = 30, .panelRow = 21};
            break;
        case AdapterKind::Ega200:
            d = {.kind = LowRes640x200, .graphicsMode = GraphicsMode::G640x200x16, .textRows = 25, .colourOn = 0,
                 .circleAspect = 0.729f, .launchLeadSeconds = 60, .panelRow = 21};
            break;
        case AdapterKind::Hercules:
            d = {.kind = Hercules720x348, .graphicsMode = GraphicsMode::G720x348x2, .textRows = 25, .colourOn = 0,
                 .circleAspect = 1.0f, .launchLeadSeconds = 60, .panelRow = 21};
            break;
        case AdapterKind::Cga:
            d = {.kind = LowRes640x200, .graphicsMode = GraphicsMode::G640x200x2, .textRows = 25, .colourOn = 0,
                 .circleAspect = 0.417f, .launchLeadSeconds = 60, .panelRow = 21, .symbolRowFirst = 2,
                 .symbolRowLast = 12};
            break;
        default:
            d = {.kind = Vga640x480, .graphicsMode = GraphicsMode::G640x480x16, .textRows = 30, .colourOn = 1,
                 .circleAspect = 1.0f, .launchLeadSeconds = 30, .panelRow = 26};
            break;
        }
        d.detected = true;
        setMapGeometry(d);
        setMapCentre(d, false);
        setUpColours(state);
        display.setMode(d.graphicsMode);
        state.track.symbolColour = state.colours.BrightWhite;
        state.simpleOrbit.sqrtGravityM = std::sqrt(3.986012e14);
        state.simpleOrbit.sqrtGravityKm = std::sqrt(398601.2);
        state.clockSettings.utcOffsetHours = -8;
        state.clockSettings.daylightFlag = 1;
        state.clockSettings.totalOffsetSeconds = -25200;
        state.clockSettings.zoneLabel = " PDT";
    }

    // A shuttle mission of the simple model launched at local seconds of
    // the day on a date.
    void simpleMission(const std::string& title, double launchLocal, double date = June15) {
        Mission& m = state.mission;
        m.title = title;
        m.orbitSource = 0;
        m.periodSeconds = 5426.919921875;
        m.inclinationDeg = 28.46;
        m.launchTimeLocal = launchLocal;
        m.launchDateLocal = date;
        m.launchTimeUtc = launchLocal + 25200;
        m.launchDateUtc = date;
        if (m.launchTimeUtc >= 86400) {
            m.launchTimeUtc -= 86400;
            m.launchDateUtc += 1;
        }
    }

    void at(double seconds, const std::string& key) { keys.entries.push_back({start + seconds, key}); }
    void endAfter(double seconds) { keys.endAt = start + seconds; }
    double elapsed() const { return clock.monotonic - start; }

    // Runs the display until it is left (LeaveTracking) or the keys and
    // the time are used up (EndProgram).
    Next run(bool demonstration = false) {
        try {
            return demonstration ? startDemonstration(ctx) : resumeTracking(ctx);
        } catch (const ScriptExhausted&) {
            return Next::EndProgram;
        }
    }

    std::string text(int row, int column, int width) const {
        std::string s;
        for (int c = column; c < column + width; ++c) s += static_cast<char>(display.cell(row, c).character);
        return s;
    }
    int colourAt(int row, int column) const { return display.cell(row, column).colour; }
    int occupiedSlots() const {
        return static_cast<int>(std::count_if(state.track.trackRing.begin(), state.track.trackRing.end(),
                                              [](const TrackPoint& p) { return p.column >= 0; }));
    }
};

// An element-set mission from the test case of Spacetrack Report No. 3
// (epoch 10/01/1980 23:41 UTC), read and set up as the element dialog
// does. With decaying set, drag brings it down 726 minutes after the epoch.
void loadElements(ProgramState& state, bool decaying = false) {
    AcceptedElementSet accepted{ElementSet{}, "TEST.TXT", "TEST SAT"};
    ElementSet& e = accepted.elements;
    readLine1Fields("1 88888U          80275.98708465  .00073094  13844-3  66816-4 0    87", e);
    readLine2Fields("2 88888  72.8435 115.9689 0086731  52.6988 110.5714 16.05824518  1058", e);
    if (decaying) {
        e.bstar = 0.05;
        e.meanMotionRevDay = 16.0;
        e.eccentricity = 0.003;
    }
    convertEpoch(e);
    convertUnits(e);
    const Sgp4State sgp4 = initialiseSgp4(e);
    takeElementSetAsMission(state, accepted, sgp4, setUpOrbitTiming(sgp4));
}

// Sets the harness clock to the local time a number of minutes after the
// element epoch.
void clockAfterEpoch(Harness& h, double minutes) {
    const double utc = h.state.elements.epochJulianDay + minutes / 1440.0;
    const double local = utc + h.state.clockSettings.totalOffsetSeconds / 86400.0;
    const double day = std::floor(local - 0.5) + 0.5;
    const CalendarDate date = calendarDateFromJulianDay(day);
    h.clock.set(date.month, date.day, date.year, std::round((local - day) * 86400.0));
}

// Calls f at every poll while the display is in the real-time loop (a
// position shown, not catching up).
void onRealTimePoll(Harness& h, std::function<void()> f) {
    h.keys.onPoll = [&h, f] {
        if (h.state.track.noPosition == 0 && h.state.track.catchingUp == 0) f();
    };
}

// ---------------------------------------------------------------- countdown

TEST(TrackingDisplay, CountdownGolden) {
    Harness h;
    h.simpleMission("STS-31 Hubble", 12 * 3600 + 100);
    std::string dump;
    h.keys.onPoll = [&] {
        if (dump.empty() && h.state.track.panelTime == -100) dump = h.display.textDump();
    };
    h.endAfter(0.5);
    h.run();
    expectGolden(dump, "track_countdown.txt");
}

// The MET field counts down in LightRed; at the launch second the loop
// goes on from the elapsed time of that second, so the panel keeps step
// with the clock.
TEST(TrackingDisplay, CountdownEndsAtLaunchAndKeepsStepWithTheClock) {
    struct Case {
        double launchDate, launchTime;  // local
        double startTime;               // local clock at the start, 06/15/1990
        double firstPanelTime;
        const char* field;
    };
    const Case cases[] = {
        {June15, 12 * 3600 + 100, 12 * 3600, -100, "  -0/00:01:40"},
        {June15 + 1, 13 * 3600, 12 * 3600, -90000, "  -1/01:00:00"},
        // A launch just after midnight, seen from before it.
        {June15 + 1, 20, 86400 - 10, -30, "  -0/00:00:30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        Harness h;
        h.clock.seconds = c.startTime;
        h.simpleMission("STS-31 Hubble", c.launchTime, c.launchDate);
        bool sawFirst = false;
        std::vector<double> lag;  // trackTime minus the elapsed time, after launch
        h.keys.onPoll = [&] {
            const TrackState& t = h.state.track;
            if (!sawFirst && t.panelTime == c.firstPanelTime) {
                sawFirst = true;
                EXPECT_EQ(h.text(26, 51, 13), c.field);
                EXPECT_EQ(h.colourAt(26, 51), h.state.colours.LightRed);
            }
            if (t.noPosition == 0) lag.push_back(t.trackTime - elapsedSinceLaunch(h.state));
        };
        const double toLaunch = -c.firstPanelTime;
        if (toLaunch > 1000) {
            // Only the first second matters for the long countdown.
            h.endAfter(0.5);
            h.run();
            EXPECT_TRUE(sawFirst);
            continue;
        }
        h.endAfter(toLaunch + 20);
        EXPECT_EQ(h.run(), Next::EndProgram);
        EXPECT_TRUE(sawFirst);
        ASSERT_GT(lag.size(), 15u);
        for (double d : lag) EXPECT_EQ(d, 0);
        EXPECT_GT(h.state.track.trackTime, 15);
        EXPECT_EQ(h.colourAt(26, 51), h.state.colours.LightGreen);
    }
}

// F1: the launch lies the lead ahead, rounded down to 10 s, on the next
// date shortly before midnight; the shuttle starts at the launch site.
TEST(TrackingDisplay, DemonstrationLaunchesFromTheCape) {
    struct Case {
        double clockSeconds;
        double launchTime, launchDate;
    };
    const Case cases[] = {
        {12 * 3600 + 7.5, 12 * 3600 + 30, June15},
        {86400 - 15, 10, June15 + 1},
    };
    for (const Case& c : cases) {
        Harness h;
        h.clock.seconds = c.clockSeconds;
        h.state.options.showMetTimes = 1;
        h.state.mission.orbitSource = 1;
        double firstLatitude = 0;
        Int16 metDuring = -1;
        h.keys.onPoll = [&] {
            if (h.state.track.noPosition == 0 && firstLatitude == 0) firstLatitude = h.state.position.subLatitude;
            metDuring = h.state.options.showMetTimes;
        };
        h.at(60, keys::Enter);
        EXPECT_EQ(h.run(true), Next::LeaveTracking);
        const Mission& m = h.state.mission;
        EXPECT_EQ(m.launchTimeLocal, c.launchTime);
        EXPECT_EQ(m.launchDateLocal, c.launchDate);
        EXPECT_EQ(m.title, "STS-29 Discovery (DEMO)");
        EXPECT_EQ(m.demoRunning, 1);
        EXPECT_EQ(m.savedOrbitSource, 1);
        EXPECT_NEAR(firstLatitude, 28.47, 0.01);
        // The user's MET/epoch choice is kept aside and given back.
        EXPECT_EQ(metDuring, 0);
        EXPECT_EQ(h.state.options.showMetTimes, 1);
    }
}

// Closing the window during the demonstration gives back the user's
// choice before the settings are written.
TEST(TrackingDisplay, QuitDuringTheDemonstrationGivesBackTheOptions) {
    Harness h;
    h.state.options.showMetTimes = 1;
    h.keys.onPoll = [&] {
        if (h.elapsed() > 40) throw QuitRequested{};
    };
    h.endAfter(100);
    EXPECT_THROW(h.run(true), QuitRequested);
    EXPECT_EQ(h.state.options.showMetTimes, 1);
}

// ---------------------------------------------------------------- resume

// A mission resumed 2 h 30 min after launch draws 90 past and 270 future
// points; 30 minutes after launch 30 past points.
TEST(TrackingDisplay, ResumedMissionDrawsPastAndFutureTrack) {
    struct Case {
        double sinceLaunch;
        int points;
        Int16 minuteCounter;
    };
    const Case cases[] = {{9000 + 15, 360, 90}, {1800 + 15, 300, 30}};
    for (const Case& c : cases) {
        Harness h;
        h.simpleMission("STS-31 Hubble", 12 * 3600 - c.sinceLaunch);
        int atEntry = -1;
        Int16 counterAtEntry = -1;
        h.keys.onPoll = [&] {
            if (atEntry < 0 && h.state.track.catchingUp == 1) {
                atEntry = h.occupiedSlots();
                counterAtEntry = h.state.track.minuteCounter;
            }
        };
        h.endAfter(2);
        h.run();
        EXPECT_EQ(atEntry, c.points);
        // The first step at the start of the minute advanced the ring once.
        EXPECT_EQ(counterAtEntry, c.minuteCounter + 1);
    }
}

// A slow set-up (drawing takes 0.5 s a point here) is caught up in 60 s
// steps and then 10 s steps, the simulation time in LightRed meanwhile;
// then the loop runs from the present at x1.
TEST(TrackingDisplay, CatchUpInMinuteThenTenSecondSteps) {
    Harness h;
    h.simpleMission("STS-31 Hubble", 12 * 3600 - 3600 - 5);
    std::vector<double> steps;
    std::string dump;
    double last = 0;
    h.keys.onPoll = [&] {
        TrackState& t = h.state.track;
        if (t.noPosition == 1 && t.catchingUp == 0) h.clock.advance(0.5);
        if (t.catchingUp == 1) {
            if (last != 0) steps.push_back(t.trackTime - last);
            last = t.trackTime;
            if (steps.size() == 1) dump = h.display.textDump();
        }
    };
    h.endAfter(200);
    h.run();
    EXPECT_EQ(steps, (std::vector<double>{60, 60, 10, 10, 10, 10}));
    expectGolden(dump, "track_catchup.txt");
    EXPECT_EQ(h.state.track.catchingUp, 0);
    EXPECT_EQ(h.state.track.trackTime, elapsedSinceLaunch(h.state));
    EXPECT_EQ(h.colourAt(29, 28), h.state.colours.LightGreen);
}

// Every entry starts at x1 with the relay status written afresh.
TEST(TrackingDisplay, EntryStartsAtNormalSpeed) {
    Harness h;
    h.simpleMission("STS-31 Hubble", 12 * 3600 - 600);
    h.state.track.speedFactor = 60;
    h.state.track.relayStatusText = "TDRS-West";
    Int16 speed = 0;
    onRealTimePoll(h, [&] { speed = h.state.track.speedFactor; });
    h.endAfter(3);
    h.run();
    EXPECT_EQ(speed, 1);
    EXPECT_EQ(h.text(26, 71, 9), h.state.track.relayStatusText);
    EXPECT_NE(h.text(26, 71, 4), "    ");
}

// ---------------------------------------------------------------- keys

// "F" steps the speed 1 -> 10 -> 60 -> 1 with its marker; "R" is the
// present at x1; back at x1 the relay status is written again.
TEST(TrackingDisplay, SpeedKeysAndReturnToThePresent) {
    struct Case {
        std::vector<std::string> keys;
        Int16 speed;
        const char* marker;  // row +0, columns 70-79
    };
    const Case cases[] = {
        {{"f"}, 10, "     (x10)"},
        {{"F", "F"}, 60, "     (x60)"},
        {{"F", "F", "F"}, 1, " TDRS-East"},
        {{"F", "F", "R"}, 1, " TDRS-East"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.marker);
        Harness h;
        // Over the Atlantic, in the plain TDRS-East region, for minutes.
        h.simpleMission("STS-31 Hubble", 12 * 3600 - 60);
        double t = 2;
        for (const std::string& k : c.keys) h.at(t++, k);
        h.endAfter(t + 2);
        h.run();
        EXPECT_EQ(h.state.track.speedFactor, c.speed);
        EXPECT_EQ(h.text(26, 70, 10), c.marker);
        if (c.keys.back() == "R") {
            EXPECT_EQ(h.state.track.trackTime, elapsedSinceLaunch(h.state));
        }
    }
}

// The pause: "+" and "=" step forward, "-" back, "F" changes the step; any
// other key ends it and gives back the speed.
TEST(TrackingDisplay, PauseSteps) {
    Harness h;
    h.simpleMission("STS-31 Hubble", 12 * 3600 - 600);
    std::vector<double> times;
    h.at(2, "p");
    for (const char* k : {"+", "=", "-", "F", "+", "+", "x"}) h.at(3, k);
    h.keys.onPoll = [&] {
        if (h.state.track.noPosition == 0) times.push_back(h.state.track.trackTime);
    };
    h.endAfter(4);
    h.run();
    // Keys are due together; the pause reads one per pass.
    std::vector<double> changes;
    for (std::size_t i = 1; i < times.size(); ++i)
        if (times[i] != times[i - 1]) changes.push_back(times[i] - times[i - 1]);
    // The x1 passes add 1; in the pause +1 +1 -1, then F rounds down to
    // the multiple of 10 and + steps 10.
    ASSERT_GE(changes.size(), 6u);
    EXPECT_EQ(h.state.track.speedFactor, 1);
    EXPECT_EQ(h.text(26, 70, 10).substr(0, 5), "     ");
    const double pauseStart = 600 + 2;
    EXPECT_NE(std::find(times.begin(), times.end(), pauseStart + 1), times.end());
    EXPECT_NE(std::find(times.begin(), times.end(), pauseStart + 2), times.end());
    EXPECT_NE(std::find(times.begin(), times.end(), 610.0), times.end());
    EXPECT_NE(std::find(times.begin(), times.end(), 620.0), times.end());
}

// The pause line over columns 42 to 80, and what comes back after it: the
// location, SLO and the LOG marker, the speed marker blank at x1; the node
// box with its lines, drawn when "L" switched node data on.
TEST(TrackingDisplay, PauseLineLogMarkerAndNodeBoxGolden) {
    Harness h;
    h.simpleMission("STS-31 Hubble", 12 * 3600 - 1200);
    h.state.options.slowComputer = 1;
    std::string pausing, after;
    h.at(2, "L");
    h.at(3, "F");
    h.at(4, "F");  // x60 until a node has come
    h.at(60, "F");
    h.at(62, "P");
    h.at(65, "Q");
    h.keys.onPoll = [&] {
        if (pausing.empty() && h.elapsed() > 63.5) pausing = h.display.textDump();
        if (after.empty() && h.elapsed() > 67) after = h.display.textDump();
    };
    h.endAfter(68);
    h.run();
    expectGolden(pausing, "track_pause.txt");
    expectGolden(after, "track_after_pause.txt");
    EXPECT_EQ(h.state.options.nodeData, 1);
    EXPECT_NE(h.printer.output.find("  Dscend Node:     0   -1.47\xF8   0/00:26:37 \r\n"), std::string::npos)
        << h.printer.output;
}

// Logging at x60 for a day and a half: the first page breaks after 45
// node lines, the second after 53 more; each page begins with its header.
TEST(TrackingDisplay, PrinterLogPagesWhileTracking) {
    Harness h;
    h.simpleMission("STS-31 Hubble", 12 * 3600 - 600);
    h.at(2, "L");
    h.at(3, "F");
    h.at(4, "F");
    const double end = 5 + (45 + 53 + 2) * 46.0;
    h.at(end - 1, "L");  // logging off: the started page is fed out
    h.endAfter(end);
    h.run();
    const std::string& out = h.printer.output;
    EXPECT_EQ(out.back(), '\f');
    EXPECT_EQ(h.state.options.printerLog, -1);
    EXPECT_EQ(h.state.log.logLineCount, 0);
    const std::size_t firstFeed = out.find('\f');
    ASSERT_NE(firstFeed, std::string::npos);
    const std::size_t secondFeed = out.find('\f', firstFeed + 1);
    ASSERT_NE(secondFeed, std::string::npos);
    auto nodeLines = [&](std::size_t from, std::size_t to) {
        int n = 0;
        for (std::size_t at = out.find(" Node: ", from); at < to; at = out.find(" Node: ", at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(nodeLines(0, firstFeed), 45);
    EXPECT_EQ(nodeLines(firstFeed, secondFeed), 53);
    EXPECT_EQ(out.compare(firstFeed + 1, 11, "    ZENTRAC"), 0);
    EXPECT_NE(out.find("Page  2 "), std::string::npos);
}

// A printer that fails switches logging off with a bell; tracking goes on.
TEST(TrackingDisplay, FailingPrinterStopsOnlyTheLog) {
    Harness h;
    h.simpleMission("STS-31 Hubble", 12 * 3600 - 600);
    h.printer.fail = true;
    h.at(2, "L");
    h.at(3, "F");
    h.at(4, "F");
    h.endAfter(100);
    EXPECT_EQ(h.run(), Next::EndProgram);
    EXPECT_EQ(h.state.options.printerLog, -1);
    EXPECT_GE(h.display.bellCount(), 1);
    EXPECT_GT(h.state.track.trackTime, 600 + 90 * 60);
}

// ENTER while the track is drawn leaves at once.
TEST(TrackingDisplay, EnterWhileTheTrackIsDrawnLeaves) {
    for (double sinceLaunch : {-100.0, 9000.0}) {
        Harness h;
        h.simpleMission("STS-31 Hubble", 12 * 3600 - sinceLaunch);
        h.at(0, keys::Enter);
        EXPECT_EQ(h.run(), Next::LeaveTracking) << sinceLaunch;
        EXPECT_EQ(h.occupiedSlots(), 0);
        EXPECT_EQ(h.state.track.noPosition, 1);
    }
}

// What the set-up draws on the map, per display: the relay boundaries
// everywhere but on kind 1, the site's cross only on EGA and VGA, the relay
// markers and stations not on kind 1, the site circle everywhere.
TEST(TrackingDisplay, MapDrawingsPerDisplay) {
    struct Case {
        const char* name;
        AdapterKind adapter;
        bool arcs, cross, markers;
    };
    const Case cases[] = {{"VGA", AdapterKind::Vga, true, true, true},
                          {"EGA", AdapterKind::Ega, true, true, true},
                          {"Hercules", AdapterKind::Hercules, true, false, true},
                          {"CGA", AdapterKind::Cga, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h(c.adapter);
        h.simpleMission("STS-31 Hubble", 12 * 3600 - 600);
        h.state.options.trackingStations = 1;
        std::vector<std::uint8_t> shown;
        const DisplayConfig& d = h.state.display;
        auto pixel = [&](int x, int y) { return static_cast<int>(shown[static_cast<std::size_t>(y * h.display.width() + x)]); };
        onRealTimePoll(h, [&] {
            if (!shown.empty()) return;
            for (int y = 0; y < h.display.height(); ++y)
                for (int x = 0; x < h.display.width(); ++x) shown.push_back(static_cast<std::uint8_t>(h.display.readPixel(x, y)));
        });
        h.endAfter(2);
        h.run();
        ASSERT_FALSE(shown.empty());
        const ColourTable& col = h.state.colours;
        auto expectColour = [&](int x, int y, int colour, bool drawn) {
            const bool twoColour = c.adapter == AdapterKind::Hercules || c.adapter == AdapterKind::Cga;
            const int want = drawn ? (twoColour ? 1 : colour) : 0;
            EXPECT_EQ(pixel(x, y), want) << x << "," << y;
        };
        // Boundary arcs run through the columns of longitudes 89 and 57,
        // a little off the equator (the marker and the equator line sit on it).
        expectColour(mapColumnForLongitude(d, 89), d.mapBaseY - 20, col.Red, c.arcs);
        expectColour(mapColumnForLongitude(d, 57), d.mapBaseY + 20, col.Red, c.arcs);
        // The relay marker at -41 and its ring.
        const int marker = mapColumnForLongitude(d, -41);
        const int ringTop = d.mapBaseY - static_cast<int>(std::lround(3 * std::min(1.0, h.display.defaultAspect())));
        expectColour(marker, ringTop, col.Yellow, c.markers);
        // The station at Bermuda (-64, 32) and its circle of 17 degrees.
        const int bx = mapColumnForLongitude(d, -64), by = mapRowForLatitude(d, 32);
        expectColour(bx, by, col.Yellow, c.markers);
        expectColour(bx, mapRowForLatitude(d, 32 + 17), col.Brown, c.markers);
        // The site: the cross 4 pixels above it, the circle of the
        // visibility radius above that.
        const int sx = mapColumnForLongitude(d, h.state.site.siteLongitudeDeg);
        const int sy = mapRowForLatitude(d, h.state.site.siteLatitudeDeg);
        expectColour(sx, sy - 4, col.LightMagenta, c.cross);
        const int radius = static_cast<int>(std::lround(h.state.visibility.visibilityRadiusDeg * 640 / 360));
        // The circle's aspect is above 1 but on the CGA display: there
        // its horizontal radius is the full one.
        if (d.circleAspect * 1.4f > 1) {
            EXPECT_NE(pixel(sx, sy - radius) + pixel(sx, sy - radius - 1) + pixel(sx, sy - radius + 1), 0);
        } else {
            EXPECT_NE(pixel(sx + radius, sy) + pixel(sx + radius - 1, sy) + pixel(sx + radius + 1, sy), 0);
        }
    }
}

// Node times move with the elapsed-time origin when "T" switches between
// MET and epoch times, so nothing is reported again.
TEST(TrackingDisplay, MetToggleMovesTheNodeTimes) {
    Harness h;
    loadElements(h.state);
    clockAfterEpoch(h, 60);
    h.state.mission.metLaunchDate = h.state.mission.launchDateUtc - 2;
    h.state.mission.metLaunchTime = 3600;
    h.state.options.nodeData = 1;
    h.state.options.showMetTimes = 0;
    h.state.nodes.ascendingNode = {5000, 0, -75.5, 3};
    h.state.log.lastAscendingSeconds = 5000;
    h.at(2, "T");
    h.endAfter(3);
    h.run();
    const double met = h.state.launch.metAtEpochSeconds;
    ASSERT_NE(met, 0);
    EXPECT_EQ(h.text(26, 1, 11), " Mission:  ");
    EXPECT_EQ(h.text(26, 42, 8), "MET:    ");
    EXPECT_EQ(h.state.nodes.ascendingNode.timeSeconds, 5000 + met);
    EXPECT_EQ(h.state.log.lastAscendingSeconds, 5000 + met);
    EXPECT_EQ(h.state.nodes.ascendingNode.dayNumber, std::floor((5000 + met) / 86400));
}

// ---------------------------------------------------------------- timing

// Slow mode computes a position every 5 s, at x1 on multiples of 5, also
// across midnight.
TEST(TrackingDisplay, SlowModeUpdatesEveryFiveSeconds) {
    for (double startClock : {12.0 * 3600, 86400.0 - 12}) {
        SCOPED_TRACE(startClock);
        Harness h;
        h.clock.seconds = startClock;
        h.simpleMission("STS-31 Hubble", startClock - 1000);
        h.state.options.slowComputer = 1;
        std::vector<double> values;
        onRealTimePoll(h, [&] {
            if (values.empty() || values.back() != h.state.track.trackTime) values.push_back(h.state.track.trackTime);
        });
        h.endAfter(31);
        h.run();
        ASSERT_GE(values.size(), 6u);
        for (std::size_t i = 1; i < values.size(); ++i) {
            EXPECT_EQ(std::fmod(values[i], 5.0), 0) << values[i];
            EXPECT_EQ(values[i] - values[i - 1], 5);
        }
    }
}

// With blinking on the symbol is off for 0.6 s of each second; with it off
// it stays.
TEST(TrackingDisplay, BlinkHidesTheSymbolSixTenthsOfASecond) {
    for (Int16 blinking : {Int16(1), Int16(-1)}) {
        SCOPED_TRACE(blinking);
        Harness h;
        h.simpleMission("STS-31 Hubble", 12 * 3600 - 600);
        h.state.options.symbolBlinking = blinking;
        double hidden = 0, shown = 0;
        h.clock.onSleep = [&](double from, double to) {
            const TrackState& t = h.state.track;
            if (t.noPosition != 0 || t.catchingUp != 0 || t.symbolShown != 1) return;
            const bool on = h.display.readPixel(t.symbolColumn, t.symbolRow) == h.state.colours.BrightWhite;
            (on ? shown : hidden) += to - from;
        };
        h.endAfter(20.5);
        h.run();
        const double total = hidden + shown;
        ASSERT_GT(total, 15);
        if (blinking == 1) {
            EXPECT_NEAR(hidden / total, 0.6, 0.02);
        } else {
            EXPECT_EQ(hidden, 0);
        }
    }
}

// Keys typed while the loop sleeps are handled in order at its key step;
// ENTER ends the display at once.
TEST(TrackingDisplay, KeysTypedWhileWaitingAreKeptInOrder) {
    Harness h;
    h.simpleMission("STS-31 Hubble", 12 * 3600 - 600);
    h.at(2.3, "F");
    h.at(2.5, "F");
    h.at(2.6, "F");
    h.at(2.7, "F");
    h.at(5.2, keys::Enter);
    h.at(5.3, "X");  // for the main menu
    h.endAfter(10);
    EXPECT_EQ(h.run(), Next::LeaveTracking);
    EXPECT_EQ(h.state.track.speedFactor, 10);
    EXPECT_LT(h.elapsed(), 5.3);
    EXPECT_EQ(h.keys.entries.size(), 1u);
}

// ---------------------------------------------------------------- orbit fails

// An element set whose orbit decays: the notice in text mode, a key, and
// the way out of the display; the mission stays current.
TEST(TrackingDisplay, OrbitThatCannotBeComputed) {
    struct Case {
        double minutesAfterEpoch;  // the clock at the start
        bool speedUp;
        const char* daysOld;
    };
    const Case cases[] = {{1500, false, "(1 day old)"}, {700, true, "(0 days old)"}, {3500, false, "(2 days old)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.daysOld);
        Harness h;
        loadElements(h.state, /*decaying=*/true);
        clockAfterEpoch(h, c.minutesAfterEpoch);
        if (c.speedUp) {
            h.at(2, "F");
            h.at(3, "F");
        }
        h.at(200, "x");  // the key for the notice
        h.endAfter(201);
        EXPECT_EQ(h.run(), Next::LeaveTracking);
        EXPECT_EQ(h.display.mode(), GraphicsMode::Text80);
        EXPECT_EQ(h.text(1, 1, 44), "The orbit can not be computed for this time.");
        EXPECT_EQ(h.colourAt(1, 1), h.state.colours.LightRed);
        const std::string epochDate = calendarDateFromJulianDay(h.state.elements.epochJulianDay).text;
        const std::string notice = "Elements of " + epochDate + " " + c.daysOld;
        EXPECT_EQ(h.text(2, 1, static_cast<int>(notice.size()) + 1), notice + " ");
        EXPECT_EQ(h.state.mission.orbitSource, 1);
        EXPECT_FALSE(h.state.mission.title.empty());
    }
}

// Records what is printed, so that a message cleared again is still seen.
class RecordingDisplay : public VirtualDisplay {
public:
    std::string printed;
    void print(std::string_view text) override {
        printed += text;
        printed += '|';
        VirtualDisplay::print(text);
    }
};

// The display says so while it searches the start of a steep simple-model
// orbit, and clears the message when done; a shallow orbit needs no search
// and shows nothing.
TEST(TrackingDisplay, StartSearchMessage) {
    for (double inclination : {57.0, 28.46}) {
        SCOPED_TRACE(inclination);
        FakePlatform fake;
        RecordingDisplay display;
        Platform platform{display, fake.keyboard, fake.clock, fake.files, fake.printer, fake.shell};
        Context ctx{fake.state, platform};
        fake.state.mission.orbitSource = 0;
        fake.state.mission.periodSeconds = 5426.919921875;
        fake.state.mission.inclinationDeg = inclination;
        fake.state.display.kind = Vga640x480;
        setUpTrackedOrbit(ctx);
        const bool searched = inclination > 28.47;
        EXPECT_EQ(display.printed.find("Calculating Initial Launch Trajectory|") != std::string::npos, searched);
        EXPECT_EQ(display.printed.find("Please wait ...|") != std::string::npos, searched);
        std::string row5;
        for (int c = 1; c <= VirtualDisplay::Columns; ++c) row5 += static_cast<char>(display.cell(5, c).character);
        EXPECT_EQ(row5, std::string(80, ' '));  // cleared when done
        EXPECT_EQ(fake.state.simpleOrbit.startArgument,
                  findStartArgument(missionOrbit(fake.state), Vga640x480));
    }
}

// The display computes every position from the one mission orbit of the
// state, built when it is entered: a mission changed afterwards (in the
// dialogs, with the display left) is taken at the next entry.
TEST(TrackingDisplay, TheMissionOrbitIsBuiltOnEntryFromTheMission) {
    FakePlatform fake;
    Context& ctx = fake.ctx;
    ProgramState& s = fake.state;
    s.mission.orbitSource = 0;
    s.mission.periodSeconds = 5426.919921875;
    s.mission.inclinationDeg = 28.46;
    s.display.kind = Vga640x480;
    setUpTrackedOrbit(ctx);
    EXPECT_EQ(s.orbit.inclinationDeg, 28.46);
    EXPECT_EQ(s.orbit.simpleOrbit.startArgument, s.simpleOrbit.startArgument);
    const OrbitPosition before = computePosition(s.orbit, 1000);
    s.mission.inclinationDeg = 57.0;
    s.site = siteAt("Elsewhere", 10.0, 50.0, 300.0);
    EXPECT_EQ(s.orbit.inclinationDeg, 28.46);  // unchanged until the next entry
    setUpTrackedOrbit(ctx);
    EXPECT_EQ(s.orbit.inclinationDeg, 57.0);
    EXPECT_EQ(s.orbit.site.siteName, "Elsewhere");
    EXPECT_EQ(s.orbit.site.siteRadiusKm, siteRadiusFromElevation(300.0));
    EXPECT_EQ(s.orbit.simpleOrbit.startArgument, s.simpleOrbit.startArgument);
    EXPECT_NE(computePosition(s.orbit, 1000).subLatitude, before.subLatitude);
}

}  // namespace
}  // namespace zentrack::testing

// The node box lines, the printer log's pages and the logging switches.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "report/NodeReport.h"
#include "support/FakePlatform.h"
#include "support/Golden.h"
#include "support/HeadlessRun.h"

namespace zentrack::testing {
namespace {

// A printer that also counts how often it was closed (a printer pipe is
// closed whenever logging stops).
class CountingPrinter : public MemoryPrinter {
public:
    int closes = 0, sends = 0;
    void close() override { ++closes; }
    void send(const std::string& bytes) override {
        ++sends;
        MemoryPrinter::send(bytes);
    }
};

// The panel's VGA geometry, a Pacific daylight clock and a simple-model
// shuttle mission launched on 06/15/1990, shown at 10:00:00 local time.
struct LogFixture {
    FakePlatform fp;
    CountingPrinter printer;
    Platform platform{fp.display, fp.keyboard, fp.clock, fp.files, printer, fp.shell};
    Context ctx{fp.state, platform};
    ProgramState& s = fp.state;

    LogFixture() {
        fp.display.setMode(GraphicsMode::G640x480x16);
        s.display.kind = Vga640x480;
        s.display.panelRow = 26;
        s.clockSettings.utcOffsetHours = -8;
        s.clockSettings.daylightFlag = 1;
        s.clockSettings.totalOffsetSeconds = -25200;
        Mission& m = s.mission;
        m.title = "STS-31 Hubble";
        m.orbitSource = 0;
        m.inclinationDeg = 28.45;
        m.altitudeNm = 330.0;
        // An element set's altitude is that of the last computed position.
        s.position.altitudeNm = 330.0;
        m.longitudeAdjustDeg = -1.5;
        m.timeAdjustSeconds = 90;
        m.launchDateUtc = 2448057.5;
        m.launchTimeUtc = 45000;
        s.launch.launchDateText = "06/15/1990";
        s.launch.launchTimeText = "12:30:00 UTC";
        s.track.trackDate = 2448057.5;
        s.track.trackTimeOfDay = 36000;
        s.options.nodeData = 1;
    }
    void logOn() { toggleLogFromTracking(ctx); }
    // A new ascending node at time t, then one refresh of the report.
    void ascendingAt(double t, double orbit = 3, double longitude = -120.25) {
        s.nodes.ascendingNode = {t, 0, longitude, orbit};
        showNodeReport(ctx);
    }
    std::string row(int r) const { return fp.row(r); }
};

// The printer output made readable: CR LF lines checked and turned into
// plain line ends, byte 248 shown as the degree sign and form feeds as
// "<FF>" on a line of their own.
std::string readable(const std::string& out) {
    std::string text;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const char ch = out[i];
        if (ch == '\n') {
            EXPECT_TRUE(i > 0 && out[i - 1] == '\r') << "line without CR before byte " << i;
            text += '\n';
        } else if (ch == '\r') {
            continue;
        } else if (ch == '\f') {
            text += "<FF>\n";
        } else if (static_cast<unsigned char>(ch) == 248) {
            text += "\u00B0";
        } else {
            text += ch;
        }
    }
    return text;
}

int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

struct FirstPageCase {
    const char* name;
    Int16 orbitSource;
    Int16 showMetTimes;
    double metLaunchDate;
    const char* fixture;
};

// The first page of each mission kind: page header, mission block, heads,
// then the first ascending node (without interval) and the next one (with
// the nodal period), then logging switched off with its form feed.
TEST(PrinterLog, FirstPageOfEachMissionKind) {
    const std::vector<FirstPageCase> cases = {
        {"simple model", 0, 0, 0, "first_page_simple.txt"},
        {"element set, epoch labels", 1, 0, 2448050.5, "first_page_epoch.txt"},
        {"element set, MET labels", 1, 1, 2448050.5, "first_page_element_met.txt"},
        {"element set without launch date", 1, 1, 0, "first_page_epoch.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogFixture f;
        f.s.mission.title = "ISS (ZARYA)";
        f.s.mission.orbitSource = c.orbitSource;
        f.s.options.showMetTimes = c.showMetTimes;
        f.s.mission.metLaunchDate = c.metLaunchDate;
        if (c.orbitSource == 1 && c.showMetTimes == 1 && c.metLaunchDate != 0) {
            f.s.launch.launchDateText = "06/08/1990";
            f.s.launch.launchTimeText = "06:00:00 UTC";
        }
        f.logOn();
        f.ascendingAt(3600.4, 2.6, -120.25);
        f.s.track.trackTimeOfDay += 5482;
        f.ascendingAt(3600.4 + 5482.47, 3.6, -143.0);
        f.s.nodes.descendingNode = {6400, 0, 41.5, 3.1};
        showNodeReport(f.ctx);
        toggleLogFromTracking(f.ctx);
        expectGolden(readable(f.printer.output), c.fixture);
    }
}

struct NodeLineCase {
    const char* name;
    double timeSeconds;
    double orbitNumber;
    double longitude;
    const char* expected;  // the node line, degree sign as '*'
};

// The node line keeps its columns: orbit numbers of five digits, node times
// just below a whole day (rounded once, day and time from the same second),
// negative longitudes of three digits.
TEST(PrinterLog, NodeLineFields) {
    const std::vector<NodeLineCase> cases = {
        {"plain", 5000.2, 12.9, 75.5,
         "    06/15/1990  17:00:00  Ascend Node:    12   75.50*   0/01:23:20 "},
        {"five-digit orbit", 100000, 10234.2, -179.99,
         "    06/15/1990  17:00:00  Ascend Node: 10234 -179.99*   1/03:46:40 "},
        {"just below a day", 86399.6, 15.0, 0.004,
         "    06/15/1990  17:00:00  Ascend Node:    15    0.00*   1/00:00:00 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogFixture f;
        f.logOn();
        f.ascendingAt(c.timeSeconds, c.orbitNumber, c.longitude);
        std::string out = f.printer.output;
        std::size_t end = out.rfind("\r\n");
        std::size_t start = out.rfind("\r\n", end - 1) + 2;
        std::string line = out.substr(start, end - start);
        for (auto& ch : line)
            if (static_cast<unsigned char>(ch) == 248) ch = '*';
        EXPECT_EQ(line, c.expected);
    }
}

// 45 node lines fit the first page of a simple-model mission and 53 every
// later one; the form feed follows the last line of a full page, and the
// next page starts with its header only when its first node line comes.
TEST(PrinterLog, PageBreaks) {
    LogFixture f;
    f.logOn();
    double t = 1000;
    for (int i = 0; i < 45 + 53; ++i) f.ascendingAt(t += 5400, 3 + i);
    const std::string out = f.printer.output;
    const std::size_t first = out.find('\f');
    const std::size_t second = out.find('\f', first + 1);
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(second, out.size() - 1) << "the second page ends with its form feed";
    const std::string page1 = out.substr(0, first), page2 = out.substr(first + 1, second - first - 1);
    EXPECT_EQ(count(page1, "Ascend Node"), 45);
    EXPECT_EQ(count(page1, "\r\n"), 60 - 1);  // the counter starts at 15 for 14 lines
    EXPECT_EQ(count(page2, "Ascend Node"), 53);
    EXPECT_EQ(count(page2, "\r\n"), 60 - 1);
    EXPECT_EQ(count(page2, "Page  2 "), 1);
    EXPECT_EQ(count(page2, "Launch Date"), 0);
    EXPECT_EQ(f.s.log.logPageCount, 2);
    EXPECT_EQ(f.s.log.logLineCount, 0);

    // Stopping right after a page break wastes no blank page.
    toggleLogFromTracking(f.ctx);
    EXPECT_EQ(f.printer.output, out);
}

enum class StopBy { TrackingKey, LeavingTracking, OptionsMenu };

struct StopCase {
    const char* name;
    StopBy by;
    int nodeLines;
    int formFeeds;
    Int16 nodeDataAfter;
};

TEST(PrinterLog, StoppingSendsTheClosingFormFeedOnlyForAPageWithLines) {
    const std::vector<StopCase> cases = {
        {"L key, nothing printed", StopBy::TrackingKey, 0, 0, 0},
        {"L key, ten lines", StopBy::TrackingKey, 10, 1, 0},
        {"L key, page just full", StopBy::TrackingKey, 45, 0, 0},
        {"leaving, ten lines", StopBy::LeavingTracking, 10, 1, 0},
        {"options menu, nothing printed", StopBy::OptionsMenu, 0, 0, 1},
        {"options menu, three lines", StopBy::OptionsMenu, 3, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogFixture f;
        f.s.options.nodeData = 0;
        if (c.by == StopBy::OptionsMenu) toggleLogFromMenu(f.ctx);
        else f.logOn();
        EXPECT_EQ(f.s.options.nodeData, 1);
        EXPECT_EQ(f.s.options.printerLog, 1);
        for (int i = 0; i < c.nodeLines; ++i) f.ascendingAt(1000.0 + 5400 * i);
        const int feedsBefore = count(f.printer.output, "\f");
        switch (c.by) {
        case StopBy::TrackingKey: toggleLogFromTracking(f.ctx); break;
        case StopBy::LeavingTracking: stopLogging(f.ctx); break;
        case StopBy::OptionsMenu: toggleLogFromMenu(f.ctx); break;
        }
        EXPECT_EQ(count(f.printer.output, "\f") - feedsBefore, c.formFeeds);
        EXPECT_EQ(f.s.options.printerLog, -1);
        EXPECT_EQ(f.s.options.nodeData, c.nodeDataAfter);
        EXPECT_EQ(f.s.log.logLineCount, 0);
        EXPECT_EQ(f.s.log.logPageCount, 0);
        EXPECT_EQ(f.printer.closes, 1);
        if (c.by != StopBy::OptionsMenu) {
            EXPECT_EQ(f.row(28).substr(79), " ");
        }
    }
}

TEST(PrinterLog, LeavingWithLoggingOffTouchesNothing) {
    LogFixture f;
    f.s.log.nodeDataBeforeLog = 0;
    stopLogging(f.ctx);
    EXPECT_EQ(f.s.options.nodeData, 1);
    EXPECT_EQ(f.printer.closes, 0);
    EXPECT_EQ(f.printer.output, "");
}

// A printer that fails switches logging off as the "L" key does, sounds
// the bell and lets tracking go on; the node box still shows the node.
TEST(PrinterLog, FailingPrinterSwitchesLoggingOff) {
    LogFixture f;
    f.s.options.nodeData = 0;
    f.logOn();
    f.ascendingAt(3600);
    ASSERT_EQ(f.s.log.logLineCount, 16);
    EXPECT_EQ(f.row(28).substr(79) + f.row(29).substr(79) + f.row(30).substr(79), "LOG");
    f.printer.fail = true;
    const int sendsBefore = f.printer.sends;
    EXPECT_NO_THROW(f.ascendingAt(9000, 4, 10.0));
    // The failed lines only: no closing form feed, which would start a
    // printer command again.
    EXPECT_EQ(f.printer.sends, sendsBefore + 1);
    EXPECT_EQ(f.s.options.printerLog, -1);
    EXPECT_EQ(f.s.options.nodeData, 0);
    EXPECT_EQ(f.s.log.logLineCount, 0);
    EXPECT_EQ(f.s.log.logPageCount, 0);
    EXPECT_EQ(f.s.log.lastAscendingSeconds, 9000);
    EXPECT_EQ(f.printer.closes, 1);
    EXPECT_EQ(f.fp.display.bellCount(), 1);
    EXPECT_EQ(f.row(28).substr(79) + f.row(29).substr(79) + f.row(30).substr(79), "   ");
    EXPECT_EQ(f.row(24).substr(0, 38), " Asc Node:     4   10.00\xF8   0/02:30:00");

    // A printer that fails only on the closing form feed: logging is off
    // all the same, with one bell.
    LogFixture g;
    g.logOn();
    g.ascendingAt(3600);
    g.printer.fail = true;
    EXPECT_NO_THROW(toggleLogFromTracking(g.ctx));
    EXPECT_EQ(g.s.options.printerLog, -1);
    EXPECT_EQ(g.s.log.logLineCount, 0);
    EXPECT_EQ(g.fp.display.bellCount(), 1);
}

// The node box is rewritten only when a node is new; with node data off
// nothing is shown or printed and the remembered times stay. A node time
// of 0 or less is shown but not printed.
TEST(NodeReport, NodeBoxAndRememberedTimes) {
    LogFixture f;
    f.logOn();
    f.s.nodes.ascendingNode = {-300, -1, -80.5, 0};
    f.s.nodes.descendingNode = {2400, 0, 100.25, 0.5};
    showNodeReport(f.ctx);
    EXPECT_EQ(f.row(24).substr(0, 38), " Asc Node:     0  -80.50\xF8  -1/23:55:00");
    EXPECT_EQ(f.row(25).substr(0, 38), " Dsc Node:     0  100.25\xF8   0/00:40:00");
    EXPECT_EQ(f.fp.colourAt(24, 2), f.s.colours.Cyan);
    EXPECT_EQ(f.fp.colourAt(24, 12), f.s.colours.LightMagenta);
    EXPECT_EQ(count(f.printer.output, "Ascend Node"), 0);
    EXPECT_EQ(count(f.printer.output, "Dscend Node"), 1);

    const std::string printed = f.printer.output;
    showNodeReport(f.ctx);  // nothing new
    EXPECT_EQ(f.printer.output, printed);

    f.s.options.nodeData = 0;
    f.s.nodes.ascendingNode.timeSeconds = 5100;
    showNodeReport(f.ctx);
    EXPECT_EQ(f.printer.output, printed);
    EXPECT_EQ(f.s.log.lastAscendingSeconds, -300);
    EXPECT_EQ(f.row(24).substr(0, 38), " Asc Node:     0  -80.50\xF8  -1/23:55:00");
}

struct UtcCase {
    double timeOfDay;
    const char* date;
    const char* time;
};

// The displayed instant in UTC: local time minus the offset (-7 h here),
// across midnight, rounded once to whole seconds.
TEST(NodeReport, SimulationInstantInUtc) {
    const std::vector<UtcCase> cases = {
        {3600, "06/15/1990", "08:00:00"},
        {61199.4, "06/15/1990", "23:59:59"},
        {61199.6, "06/16/1990", "00:00:00"},
        {80000, "06/16/1990", "05:13:20"},
    };
    LogFixture f;
    for (const auto& c : cases) {
        f.s.track.trackTimeOfDay = c.timeOfDay;
        const UtcInstantTexts utc = simulationInstantUtc(f.s);
        EXPECT_EQ(utc.dateText, c.date) << c.timeOfDay;
        EXPECT_EQ(utc.timeText, c.time) << c.timeOfDay;
    }
    f.s.clockSettings.totalOffsetSeconds = 3600;
    f.s.track.trackTimeOfDay = 1800;
    EXPECT_EQ(simulationInstantUtc(f.s).dateText, "06/14/1990");
    EXPECT_EQ(simulationInstantUtc(f.s).timeText, "23:30:00");
}

struct ModeCase {
    Int16 orbitSource, showMetTimes;
    double metLaunchDate;
    bool met;
};

TEST(NodeReport, LabelModeRule) {
    const std::vector<ModeCase> cases = {
        {0, 0, 0, true},     {0, 1, 0, true},           {1, 0, 2448050.5, false},
        {1, 1, 2448050.5, true}, {1, 1, 0, false},       {2, 1, 2448050.5, true},
    };
    for (const auto& c : cases) {
        ProgramState s;
        s.mission.orbitSource = c.orbitSource;
        s.options.showMetTimes = c.showMetTimes;
        s.mission.metLaunchDate = c.metLaunchDate;
        EXPECT_EQ(isMetMode(s), c.met) << c.orbitSource << " " << c.showMetTimes << " " << c.metLaunchDate;
    }
}

}  // namespace
}  // namespace zentrack::testing

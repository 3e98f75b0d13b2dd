#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "orbit/ElementDialog.h"
#include "orbit/ElementFile.h"
#include "orbit/MissionOrbit.h"
#include "orbit/sgp4/OrbitErrors.h"
#include "orbit/OrbitTestSupport.h"
#include "support/FakePlatform.h"
#include "support/Golden.h"
#include "support/HeadlessRun.h"

namespace zentrack {
namespace {

using testing::expectGolden;

const std::string IssLine1 = "1 25544U 98067A   19366.82137887  .00016717  00000-0  10270-3 0  9129";
const std::string IssLine2 = "2 25544  51.6392  96.6358 0005156  88.7140 271.4601 15.49497216  6061";
const std::string DebLine1 = "1 06251U 62025E   06176.82412014  .00008885  00000-0  12808-3 0  3985";
const std::string DebLine2 = "2 06251  58.0579  54.0425 0030035 139.1568 221.1854 15.56387291  6774";

const std::string Stations = "-Space stations, 1 January 2020\r\nISS (ZARYA)\r\n" + IssLine1 + "\r\n" + IssLine2 +
                             "\r\nDELTA 1 DEB\r\n" + DebLine1 + "\r\n" + DebLine2 + "\r\n";

struct Dialog {
    testing::FakePlatform fake;
    Mission& mission = fake.state.mission;

    Dialog() {
        fake.files.files["STATIONS.TXT"] = Stations;
        fake.files.files["OLD.TXT"] = "x";
        fake.state.display.graphicsMode = GraphicsMode::G640x480x16;
        fake.state.clockSettings.totalOffsetSeconds = -7 * 3600.0;
        mission.title = "STS-29 Discovery (DEMO)";
        mission.orbitSource = 1;  // as main menu F2 sets it
        mission.timeAdjustSeconds = 120;
    }
    void keys(const std::string& text) {
        for (char c : text) fake.keyboard.press(std::string(1, c));
    }
    // Runs the read with the keys given; a used-up key script stops it
    // where it waits, so that the screen can be compared there.
    std::optional<ElementReadResult> run() {
        try {
            return readElementSet(fake.ctx);
        } catch (const ScriptExhausted&) {
            return std::nullopt;
        }
    }
};

struct DialogTest : ::testing::Test, Dialog {};

TEST_F(DialogTest, PromptsAndFileListing) {
    mission.elementFileName = "OLD.TXT";
    keys("stations\rdel");
    EXPECT_FALSE(run());
    expectGolden(fake.display.textDump(), "dialog_prompts.txt");
}

TEST_F(DialogTest, ElementDisplayWaitsForAcceptance) {
    keys("stations\r*\r");
    EXPECT_FALSE(run());
    expectGolden(fake.display.textDump(), "element_display.txt");
}

// ENTER accepts: the mission takes the set, its epoch as the launch
// instant, the orbit timing, and the graphics mode is entered.
TEST_F(DialogTest, AcceptedSetBecomesTheMission) {
    fake.state.options.showMetTimes = 1;
    keys("Stations.txt\r iss \r\r");
    ASSERT_EQ(run(), ElementReadResult::elementsRead);
    EXPECT_EQ(mission.title, "ISS (ZARYA)   [STATIONS]");
    EXPECT_EQ(mission.elementFileName, "STATIONS.TXT");
    EXPECT_EQ(mission.satelliteName, "ISS (ZARYA)");
    EXPECT_EQ(mission.orbitSource, 1);
    EXPECT_EQ(mission.elementsReadThisRun, 1);
    EXPECT_EQ(mission.timeAdjustSeconds, 0);
    EXPECT_EQ(mission.adjustmentsEntered, 0);
    EXPECT_DOUBLE_EQ(mission.inclinationDeg, 51.6392);
    EXPECT_EQ(fake.state.options.showMetTimes, 0);
    // Epoch 2019 day 366.82137887: 1 January 2020, 19:42:47.134 UTC.
    EXPECT_EQ(mission.launchDateUtc, 2458849.5);
    EXPECT_NEAR(mission.launchTimeUtc, 0.82137887 * 86400, 1e-6);
    EXPECT_EQ(mission.launchDateLocal, 2458849.5);
    EXPECT_NEAR(mission.launchTimeLocal, 0.82137887 * 86400 - 7 * 3600, 1e-6);
    EXPECT_NEAR(mission.periodSeconds, 5576, 10);
    EXPECT_NE(fake.state.timing.referenceNodeSeconds, 0);
    EXPECT_EQ(fake.display.mode(), GraphicsMode::G640x480x16);
}

// Any other key rejects the set and the search goes on; "*2" shows the
// second record and, once it is rejected, every following one.
TEST_F(DialogTest, RejectedSetSearchesOn) {
    struct Case {
        std::string keys;
        ElementReadResult result;
        std::string satellite;
    };
    const Case cases[] = {
        {"stations\r*\r \r", ElementReadResult::elementsRead, "DELTA 1 DEB"},
        {"stations\r*2\r\r", ElementReadResult::elementsRead, "DELTA 1 DEB"},
        {"stations\r*1\rx\r", ElementReadResult::elementsRead, "DELTA 1 DEB"},
        {"stations\rdeb\rn", ElementReadResult::readCancelled, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Dialog t;
        t.keys(c.keys);
        t.fake.keyboard.press(keys::Space);  // for the notice's press-any-key
        EXPECT_EQ(t.run(), c.result);
        EXPECT_EQ(t.mission.satelliteName, c.satellite);
    }
}

// The file name gets ".TXT" when it has none; a name beginning with STS
// offers STS as the satellite, any other HST; no name at all opens HST.TXT.
TEST_F(DialogTest, FileNameAndSatelliteDefaults) {
    struct Case {
        std::string stored, typed;
        std::string file, offered;
    };
    const Case cases[] = {
        {"", "sts71", "STS71.TXT", "[STS]"},
        {"", "iss.dat", "ISS.DAT", "[HST]"},
        {"STS-1.TXT", "", "STS-1.TXT", "[STS]"},
        {"", "", "HST.TXT", "[HST]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Dialog t;
        t.mission.elementFileName = c.stored;
        t.keys(c.typed + "\r\r ");
        EXPECT_EQ(t.run(), ElementReadResult::readCancelled);
        EXPECT_NE(t.fake.row(9).find(c.offered), std::string::npos) << t.fake.row(9);
        EXPECT_EQ(t.fake.row(12), std::string(" File ") + c.file + " not found!" + std::string(80 - 17 - c.file.size(), ' '));
        EXPECT_EQ(t.mission.elementFileName, c.stored);
    }
}

// The three notices, each on the rows below the prompts, each ending in
// readCancelled with the mission unchanged.
TEST_F(DialogTest, Notices) {
    struct Case {
        std::string keys;
        std::string file;  // contents of BAD.TXT
        const char* fixture;
    };
    std::string badDigit = IssLine2;
    badDigit[68] = '7';
    const Case cases[] = {
        {"missing\r\r", "", "notice_file_not_found.txt"},
        {"stations\rhubble\r", "", "notice_satellite_not_found.txt"},
        {"bad\r\r", "HST\r\n" + IssLine1 + "\r\n" + badDigit + "\r\n", "notice_problems_with_data.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        Dialog t;
        t.fake.files.files["BAD.TXT"] = c.file;
        t.keys(c.keys);
        EXPECT_FALSE(t.run());  // waiting at press-any-key
        expectGolden(t.fake.display.textDump(), c.fixture);
        t.keys(" ");
        t.fake.keyboard.keys.clear();
    }
    Dialog t;
    const Mission before = t.mission;
    t.keys("stations\rhubble\r ");
    EXPECT_EQ(t.run(), ElementReadResult::readCancelled);
    EXPECT_EQ(t.mission.title, before.title);
    EXPECT_EQ(t.mission.elementFileName, before.elementFileName);
    EXPECT_EQ(t.mission.orbitSource, before.orbitSource);
}

// A line with its check digit put right.
std::string withCheckDigit(std::string line) {
    line[68] = static_cast<char>('0' + checkDigit(line));
    return line;
}

// A mean motion of zero is a faulty record, not the end of the program.
TEST_F(DialogTest, ZeroMeanMotionIsFaulty) {
    const std::string line2 = withCheckDigit("2 25544  51.6392  96.6358 0005156  88.7140 271.4601  0.00000000  6061");
    fake.files.files["ZERO.TXT"] = "ISS\n" + IssLine1 + "\n" + line2 + "\n";
    keys("zero\riss\r ");
    EXPECT_EQ(run(), ElementReadResult::readCancelled);
    EXPECT_EQ(fake.row(11).substr(0, 37), " Problems with data in file ZERO.TXT ");
}

// A set that decays before its first revolution is over cannot be
// tracked: the read is cancelled and the mission stays as it was.
TEST_F(DialogTest, SetThatCannotBePropagatedIsCancelled) {
    std::string l1 = IssLine1;
    l1.replace(53, 8, " 99999+5");  // B* of 10000 per Earth radius
    fake.files.files["DOOMED.TXT"] = "MINOTAUR\n" + withCheckDigit(l1) + "\n" + IssLine2 + "\n";
    keys("doomed\r*\r\r ");
    EXPECT_EQ(run(), ElementReadResult::readCancelled);
    EXPECT_EQ(mission.title, "STS-29 Discovery (DEMO)");
    EXPECT_EQ(mission.timeAdjustSeconds, 120);
    EXPECT_EQ(fake.row(11).substr(0, 39), " Problems with data in file DOOMED.TXT ");
}

// What a resumed mission tracks: its Mission, element set, timing and the
// positions computed from the program state.
void expectSameMission(const ProgramState& actual, const ProgramState& expected) {
    const Mission& a = actual.mission;
    const Mission& e = expected.mission;
    EXPECT_EQ(a.title, e.title);
    EXPECT_EQ(a.orbitSource, e.orbitSource);
    EXPECT_EQ(a.elementFileName, e.elementFileName);
    EXPECT_EQ(a.satelliteName, e.satelliteName);
    EXPECT_EQ(a.inclinationDeg, e.inclinationDeg);
    EXPECT_EQ(a.periodSeconds, e.periodSeconds);
    EXPECT_EQ(a.launchDateLocal, e.launchDateLocal);
    EXPECT_EQ(a.launchTimeLocal, e.launchTimeLocal);
    EXPECT_EQ(a.timeAdjustSeconds, e.timeAdjustSeconds);
    EXPECT_EQ(actual.options.showMetTimes, expected.options.showMetTimes);
    EXPECT_EQ(actual.elements.epochJulianDay, expected.elements.epochJulianDay);
    EXPECT_EQ(actual.elements.meanAnomaly, expected.elements.meanAnomaly);
    EXPECT_EQ(actual.elements.revolutionNumber, expected.elements.revolutionNumber);
    EXPECT_EQ(actual.elements.meanMotion, expected.elements.meanMotion);
    EXPECT_EQ(actual.elements.bstar, expected.elements.bstar);
    EXPECT_EQ(actual.timing.referenceNodeSeconds, expected.timing.referenceNodeSeconds);
    EXPECT_EQ(actual.timing.nodalRate, expected.timing.nodalRate);
    const MissionOrbit resumed = missionOrbit(actual), plain = missionOrbit(expected);
    for (double t : {0.0, 3000.0, 86400.0}) {
        SCOPED_TRACE(t);
        testing::expectSamePosition(computePosition(resumed, t), computePosition(plain, t));
    }
}

// A second read that is cancelled after its records were looked at leaves
// the accepted mission exactly as it was: whatever the cancelled read
// found, rejected or could not propagate never reaches the mission, its
// element set or its SGP4 coefficients.
TEST(ElementDialog, CancelledSecondReadKeepsTheMission) {
    std::string badDigit = IssLine2;
    badDigit[68] = '7';
    std::string doomed = DebLine1;
    doomed.replace(53, 8, " 99999+5");  // B* of 10000 per Earth radius
    doomed[68] = static_cast<char>('0' + checkDigit(doomed));
    struct Case {
        const char* what;
        std::string keys;
    };
    const Case cases[] = {
        {"every record rejected", "stations\r*\rxx "},
        {"a faulty record after rejected ones", "faulty\r*\rxx "},
        {"a set that decays during the set-up", "doomed\r*\r\r "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Dialog t;
        t.fake.files.files["FAULTY.TXT"] = Stations + "HST\r\n" + IssLine1 + "\r\n" + badDigit + "\r\n";
        t.fake.files.files["DOOMED.TXT"] = "MINOTAUR\n" + doomed + "\n" + DebLine2 + "\n";
        t.keys("stations\riss\r\r");
        ASSERT_EQ(t.run(), ElementReadResult::elementsRead);
        ASSERT_EQ(t.mission.satelliteName, "ISS (ZARYA)");
        const ProgramState accepted = t.fake.state;
        t.keys(c.keys);
        EXPECT_EQ(t.run(), ElementReadResult::readCancelled);
        expectSameMission(t.fake.state, accepted);
    }
}

// Quiet mode re-reads the set named by the settings file without any
// question; its notices start on row 8.
TEST_F(DialogTest, QuietMode) {
    mission.orbitSource = 2;
    mission.elementFileName = "STATIONS.TXT";
    mission.satelliteName = "DELTA 1 DEB";
    EXPECT_EQ(run(), ElementReadResult::elementsRead);
    EXPECT_EQ(mission.orbitSource, 1);
    EXPECT_EQ(mission.satelliteName, "DELTA 1 DEB");

    Dialog t;
    t.mission.orbitSource = 2;
    t.mission.elementFileName = "STATIONS.TXT";
    t.mission.satelliteName = "HUBBLE";
    EXPECT_FALSE(t.run());
    expectGolden(t.fake.display.textDump(), "quiet_not_found.txt");
}

TEST(ElementMissionTitle, JoinsNameAndFileBase) {
    EXPECT_EQ(elementMissionTitle("HST", "HST.TXT"), "HST                [HST]");
    EXPECT_EQ(elementMissionTitle("HST", "HST.TXT").size(), 24u);
    EXPECT_EQ(elementMissionTitle("ISS", "ELEMENTS"), "ISS                    [ELEMENTS]");
    EXPECT_EQ(elementMissionTitle("A VERY LONG NAME", "ANOTHERLONGNAME.TXT"), "A VERY LONG NAME [ANOTHERLONGNAME]");
    EXPECT_EQ(elementMissionTitle("X", ".TXT"), "X                     [.TXT]");
}

}  // namespace
}  // namespace zentrack

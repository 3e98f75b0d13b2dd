// The settings file: reading with its three kinds of fault, writing, the
// saved mission kept while no mission of the user's is current, the launch
// conversion and the F3 dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/SettingsFile.h"
#include "support/FakePlatform.h"
#include "support/Golden.h"
#include "support/HeadlessRun.h"

namespace zentrack {
namespace {

using testing::expectGolden;
using testing::FakePlatform;

// A complete file as the program writes it: a simple-model mission, Pacific
// daylight time, another site.
const std::vector<std::string> completeLines = {
    "\"STS-31  Hubble\"",
    "5426.92,28.45",
    "2448005.5,45000",
    "1",
    "-.25,30",
    "1,-1",
    "-8,1,0",
    "0,\"STATIONS.TXT\",\"HST\"",
    "\"Paris, France\",2.35,48.85,35",
    "9049,1,2448000.5,3600,\" UTC\"",
};

std::string joinLines(const std::vector<std::string>& lines, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count && i < lines.size(); ++i) text += lines[i] + "\r\n";
    return text;
}

// Built from completeLines during start-up of the test program. Within one source file such
// constants are initialised from top to bottom, so this one has to stay below the list it reads.
const std::string completeFile = joinLines(completeLines, 10);

std::string withLine(int lineNumber, const std::string& replacement) {
    std::vector<std::string> lines = completeLines;
    lines[lineNumber - 1] = replacement;
    return joinLines(lines, 10);
}

// Starts from a fresh state, so whatever the text does not supply shows up as a default value.
ProgramState readText(const std::string& text) {
    ProgramState s;
    readSettingsText(s, text);
    return s;
}

TEST(ReadSettings, EveryItemOfACompleteFile) {
    ProgramState s = readText(completeFile);
    EXPECT_EQ(s.lastMissionTitle, "STS-31  Hubble");
    EXPECT_EQ(s.savedMission.period, 5426.92);
    EXPECT_EQ(s.savedMission.inclination, 28.45);
    EXPECT_EQ(s.savedMission.referenceDate, 2448005.5);
    EXPECT_EQ(s.savedMission.referenceTime, 45000);
    EXPECT_EQ(s.options.savedGridLines, 1);
    EXPECT_EQ(s.savedMission.longitudeAdjustment, -0.25);
    EXPECT_EQ(s.savedMission.orbitTimeAdjustment, 30);
    EXPECT_EQ(s.savedMission.nodeDataRead, 1);
    EXPECT_EQ(s.savedMission.trackingStationsRead, -1);
    EXPECT_EQ(s.savedMission.utcOffsetRead, -8);
    EXPECT_EQ(s.savedMission.daylightFlagRead, 1);
    EXPECT_EQ(s.options.slowComputer, 0);
    EXPECT_EQ(s.mission.orbitSource, 0);
    EXPECT_EQ(s.mission.elementFileName, "STATIONS.TXT");
    EXPECT_EQ(s.mission.satelliteName, "HST");
    EXPECT_EQ(s.site.siteName, "Paris, France");
    EXPECT_EQ(s.site.siteLongitudeDeg, 2.35);
    EXPECT_EQ(s.site.siteLatitudeDeg, 48.85);
    EXPECT_EQ(s.site.siteElevationM, 35);
    // The radius is not in the file but derived from the elevation in metres: 6378.135 km plus 35
    // m, or 0.035 km, gives 6378.17.
    EXPECT_DOUBLE_EQ(s.site.siteRadiusKm, 6378.17);
    EXPECT_EQ(s.settings.fileVersion, 9049);
    EXPECT_EQ(s.options.showMetTimes, 1);
    EXPECT_EQ(s.mission.metLaunchDate, 2448000.5);
    EXPECT_EQ(s.mission.metLaunchTime, 3600);
    EXPECT_EQ(s.clockSettings.utcLabel, " UTC");
    EXPECT_EQ(s.settings.savedLaunchIsLocal, 0);
}

// The values are set in the current mission and options but come back in the saved ones, because
// the writer takes its lines from the former and the reader fills the latter. The values differ
// from those of completeFile, so nothing passes by being left over from it.
TEST(ReadSettings, EveryWrittenItemReadsBack) {
    ProgramState s;
    s.mission.title = "Mir \"Kvant\"";  // the quote comes back as an apostrophe
    // Sixteen significant digits, one more than the writer puts out, which is why this item is
    // compared with a tolerance of 1e-10 and not for equality.
    s.mission.periodSeconds = 5553.123456789012;
    s.mission.inclinationDeg = 51.6;
    s.mission.launchDateUtc = 2447000.5;
    s.mission.launchTimeUtc = 86399.5;
    s.options.gridLines = 1;
    s.mission.longitudeAdjustDeg = -1.5e-16;
    // The lower bound for this item, which still has to be accepted on reading.
    s.mission.timeAdjustSeconds = -1e7;
    s.options.nodeData = 1;
    s.options.trackingStations = 1;
    s.clockSettings.utcOffsetHours = 5.5;
    s.clockSettings.daylightFlag = 1;
    s.options.slowComputer = 1;
    s.mission.orbitSource = 2;
    s.mission.elementFileName = "tle.txt";
    s.mission.satelliteName = "MIR";
    // The radius is left at 0 on purpose of the check below: it is not written, and the reader
    // works it out again from the elevation.
    s.site = Site{"Moscow", 37.6, 55.75, -10.0, 0};
    s.options.showMetTimes = 1;
    s.mission.metLaunchDate = 2446500.5;
    s.mission.metLaunchTime = 0.25;
    s.clockSettings.utcLabel = " GMT";

    ProgramState r = readText(settingsFileText(s));
    EXPECT_EQ(r.lastMissionTitle, "Mir 'Kvant'");
    EXPECT_NEAR(r.savedMission.period, s.mission.periodSeconds, 1e-10);
    EXPECT_EQ(r.savedMission.inclination, 51.6);
    EXPECT_EQ(r.savedMission.referenceDate, 2447000.5);
    EXPECT_EQ(r.savedMission.referenceTime, 86399.5);
    EXPECT_EQ(r.options.savedGridLines, 1);
    EXPECT_EQ(r.savedMission.longitudeAdjustment, -1.5e-16);
    EXPECT_EQ(r.savedMission.orbitTimeAdjustment, -1e7);
    EXPECT_EQ(r.savedMission.nodeDataRead, 1);
    EXPECT_EQ(r.savedMission.trackingStationsRead, 1);
    EXPECT_EQ(r.savedMission.utcOffsetRead, 5.5);
    EXPECT_EQ(r.savedMission.daylightFlagRead, 1);
    EXPECT_EQ(r.options.slowComputer, 1);
    EXPECT_EQ(r.mission.orbitSource, 2);
    EXPECT_EQ(r.mission.elementFileName, "tle.txt");  // as written, no capitals
    EXPECT_EQ(r.mission.satelliteName, "MIR");
    EXPECT_EQ(r.site.siteName, "Moscow");
    EXPECT_EQ(r.site.siteLongitudeDeg, 37.6);
    EXPECT_EQ(r.site.siteLatitudeDeg, 55.75);
    EXPECT_EQ(r.site.siteElevationM, -10.0);
    // An elevation below zero shortens the radius: 6378.135 km less 0.010 km is 6378.125.
    EXPECT_DOUBLE_EQ(r.site.siteRadiusKm, 6378.125);
    EXPECT_EQ(r.settings.fileVersion, 9049);
    EXPECT_EQ(r.options.showMetTimes, 1);
    EXPECT_EQ(r.mission.metLaunchDate, 2446500.5);
    EXPECT_EQ(r.mission.metLaunchTime, 0.25);
    EXPECT_EQ(r.clockSettings.utcLabel, " GMT");
}

// The forms used are a leading zero, a missing zero before the point, exponents with D, d and E,
// and a blank after the comma. For example .2845D2 is 28.45 and 4.5d4 is 45000.
TEST(ReadSettings, OtherNumberFormsReadLikeWrittenOnes) {
    std::vector<std::string> lines = completeLines;
    lines[1] = "05426.92,.2845D2";
    lines[2] = "2.4480055E+06, 4.5d4";
    ProgramState s = readText(joinLines(lines, 10));
    EXPECT_EQ(s.savedMission.period, 5426.92);
    EXPECT_EQ(s.savedMission.inclination, 28.45);
    EXPECT_EQ(s.savedMission.referenceDate, 2448005.5);
    EXPECT_EQ(s.savedMission.referenceTime, 45000);
    EXPECT_EQ(s.settings.fileVersion, 9049) << "the whole file was read";
}

// Source 1 comes back as 2, and the satellite name is turned into capitals while the file name
// keeps its case. The two names therefore must not be treated alike.
TEST(ReadSettings, ElementLineAndTimeSuffix) {
    std::vector<std::string> lines = completeLines;
    lines[7] = "1,\"stations.txt\",\"iss (zarya)\"";
    lines[9] = "9049,0,0,0,\"\"";
    ProgramState s;
    // Set to something other than the expected result, so that " UTC" at the end must come from
    // the read.
    s.clockSettings.utcLabel = " GMT";
    readSettingsText(s, joinLines(lines, 10));
    EXPECT_EQ(s.mission.orbitSource, 2) << "an element set is always read again";
    EXPECT_EQ(s.mission.elementFileName, "stations.txt");
    EXPECT_EQ(s.mission.satelliteName, "ISS (ZARYA)");
    EXPECT_EQ(s.clockSettings.utcLabel, " UTC");
}

// The factor applies only when the file version is below 9040 and the orbit source is 0. The pair
// 9039 and 9040 pins the edge, and the sources 1 and 2 with version 9000 show that an old version
// alone is not enough.
TEST(ReadSettings, PeriodFactorOfOldSimpleModelFiles) {
    struct Case {
        std::string version;
        std::string source;
        bool factor;
    };
    const std::vector<Case> cases = {{"9000", "0", true},  {"9039", "0", true},  {"9040", "0", false},
                                     {"9049", "0", false}, {"9000", "1", false}, {"9000", "2", false}};
    for (const auto& c : cases) {
        std::vector<std::string> lines = completeLines;
        lines[7] = c.source + ",\"STATIONS.TXT\",\"HST\"";
        lines[9] = c.version + ",1,0,0,\" UTC\"";
        ProgramState s = readText(joinLines(lines, 10));
        // Compared for equality, so the constant has to match the reader's to the last digit. With
        // it the period 5426.92 becomes about 5813.32.
        EXPECT_EQ(s.savedMission.period, c.factor ? 5426.92 * 1.0712000131607056 : 5426.92)
            << c.version << " source " << c.source;
    }
}

// What a faulty or short file leaves behind.
struct TrapCase {
    std::string name;
    std::string text;
    std::string title;
    int launchIsLocal;
    double utcOffsetRead;
    int orbitSource;
    std::string siteName;
    int fileVersion;
    double period;
};

TEST(ReadSettings, FaultsStopTheReadingAsTheirLineDemands) {
    const double factor = 5426.92 * 1.0712000131607056;
    // Taken from a default Site, so the cases follow if the built-in site changes.
    const std::string siteDefault = Site{}.siteName;
    std::vector<std::string> oldLines = completeLines;
    oldLines[9] = "9000,1,2448000.5,3600";  // an old file, cut off before its time suffix
    const std::vector<TrapCase> cases = {
        {"four lines", joinLines(completeLines, 4), "", 0, -99, 0, siteDefault, 0, 5426.92},
        {"bad period", withLine(2, "fast,28.45"), "", 0, -99, 0, siteDefault, 0, 0},
        {"five lines", joinLines(completeLines, 5), "STS-31  Hubble", 0, -99, 0, siteDefault, 0, 5426.92},
        {"six lines", joinLines(completeLines, 6), "STS-31  Hubble", 1, -99, 0, siteDefault, 0, 5426.92},
        {"bad offset", withLine(7, "PST,1,0"), "STS-31  Hubble", 1, -99, 0, siteDefault, 0, 5426.92},
        {"bad source", withLine(8, "x,\"A.TXT\",\"B\""), "STS-31  Hubble", 0, -8, 0, siteDefault, 0, 5426.92},
        {"bad latitude", withLine(9, "\"Paris\",2.35,north,35"), "STS-31  Hubble", 0, -8, 0, siteDefault, 0,
         5426.92},
        {"cut line 10", joinLines(oldLines, 10), "STS-31  Hubble", 0, -8, 0, "Paris, France", 9000, 5426.92},
        {"complete", completeFile, "STS-31  Hubble", 0, -8, 0, "Paris, France", 9049, 5426.92},
        {"complete old", joinLines(oldLines, 9) + oldLines[9] + ",\" UTC\"\r\n", "STS-31  Hubble", 0, -8, 0,
         "Paris, France", 9000, factor},
        // Values outside the range the program can show and compute count
        // as items that cannot be read.
        {"period 0 of a simple-model mission", withLine(2, "0,28.45"), "", 0, -8, 0, "Paris, France", 9049, 0},
        {"period 0 of an element-set mission", joinLines({completeLines[0], "0,28.45", completeLines[2],
                                                          completeLines[3], completeLines[4], completeLines[5],
                                                          completeLines[6], "2,\"STATIONS.TXT\",\"HST\"",
                                                          completeLines[8], completeLines[9]}, 10),
         "STS-31  Hubble", 0, -8, 2, "Paris, France", 9049, 0},
        {"period -1", withLine(2, "-1,28.45"), "", 0, -99, 0, siteDefault, 0, 0},
        {"period beyond 10 days", withLine(2, "864001,28.45"), "", 0, -99, 0, siteDefault, 0, 0},
        {"launch date 1e300", withLine(3, "1D+300,45000"), "", 0, -99, 0, siteDefault, 0, 5426.92},
        {"launch time 1e300", withLine(3, "2448005.5,1D+300"), "", 0, -99, 0, siteDefault, 0, 5426.92},
        {"offset 1e300", withLine(7, "1D+300,1,0"), "STS-31  Hubble", 1, -99, 0, siteDefault, 0, 5426.92},
        {"offset 24.5", withLine(7, "24.5,0,0"), "STS-31  Hubble", 1, -99, 0, siteDefault, 0, 5426.92},
        {"offset never set", withLine(7, "-99,0,0"), "STS-31  Hubble", 0, -99, 0, "Paris, France", 9049, 5426.92},
        {"latitude 95", withLine(9, "\"Paris\",2.35,95,35"), "STS-31  Hubble", 0, -8, 0, siteDefault, 0, 5426.92},
        {"longitude 181", withLine(9, "\"Paris\",181,48.85,35"), "STS-31  Hubble", 0, -8, 0, siteDefault, 0,
         5426.92},
        {"elevation -100000 m", withLine(9, "\"Paris\",2.35,48.85,-100000"), "STS-31  Hubble", 0, -8, 0, siteDefault,
         0, 5426.92},
        {"MET launch date 1e300", withLine(10, "9049,1,1D+300,3600,\" UTC\""), "STS-31  Hubble", 0, -8, 0,
         "Paris, France", 9049, 5426.92},
        // A file without a mission holds the period 0 and reads on.
        {"no mission", joinLines({"\"\"", "0,0", "0,0", "0", "0,0", "0,-1", "-8,1,0", "0,\"\",\"\"",
                                  "\"Paris, France\",2.35,48.85,35", "9049,0,0,0,\" UTC\""}, 10),
         "", 0, -8, 0, "Paris, France", 9049, 0},
    };
    // Every case checks the same seven results, so a new case has to state what is left untouched
    // as well as what its fault changes.
    for (const auto& c : cases) {
        ProgramState s = readText(c.text);
        EXPECT_EQ(s.lastMissionTitle, c.title) << c.name;
        EXPECT_EQ(s.settings.savedLaunchIsLocal, c.launchIsLocal) << c.name;
        EXPECT_EQ(s.savedMission.utcOffsetRead, c.utcOffsetRead) << c.name;
        EXPECT_EQ(s.mission.orbitSource, c.orbitSource) << c.name;
        EXPECT_EQ(s.site.siteName, c.siteName) << c.name;
        EXPECT_EQ(s.settings.fileVersion, c.fileVersion) << c.name;
        EXPECT_EQ(s.savedMission.period, c.period) << c.name;
    }
}

// A title whose closing quote is missing ends with its line; the lines
// after it read as usual.
TEST(ReadSettings, AnUnclosedQuoteEndsWithItsLine) {
    // Only the closing quote is dropped; the two blanks inside the title stay.
    ProgramState s = readText(withLine(1, "\"STS-31  Hubble"));
    EXPECT_EQ(s.lastMissionTitle, "STS-31  Hubble");
    EXPECT_EQ(s.savedMission.period, 5426.92);
    EXPECT_EQ(s.site.siteName, "Paris, France");
    EXPECT_EQ(s.settings.fileVersion, 9049);
}

// However a name came in (a damaged city file, an element file), the file
// is written with its ten lines and no control character in a text.
TEST(WriteSettings, NamesWithLineEndsStillGiveTenLines) {
    ProgramState s;
    s.site.siteName = "Spring\r\nfield\x1b";
    s.mission.title = "Title\n";
    // A usable period is needed for the title to come back: with orbit source 0 and a period of 0
    // the reader would leave the title empty.
    s.mission.periodSeconds = 5400;
    s.mission.satelliteName = "SAT\t1";
    const std::string text = settingsFileText(s);
    std::size_t lines = 0;
    // Moves on by 2 after each hit to step over the CR LF just counted. A line end left inside the
    // site name would make the count 11.
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++lines;
    EXPECT_EQ(lines, 10u) << text;
    // The first LF in the text must belong to the first CR LF. The title ends in a bare LF and
    // stands on the first line, so if it were written through, it would be found earlier.
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);
    const ProgramState back = readText(text);
    EXPECT_EQ(back.site.siteName, "Springfield");
    EXPECT_EQ(back.lastMissionTitle, "Title");
    EXPECT_EQ(back.mission.satelliteName, "SAT1");
}

// The name, longitude and latitude are readable here, but none is stored until the elevation has
// been read too. Otherwise the site could mix the new place with the old elevation.
TEST(ReadSettings, ASiteIsTakenOnlyWhole) {
    std::vector<std::string> lines = completeLines;
    lines[8] = "\"Paris\",2.35,48.85";  // the file ends before the elevation
    ProgramState s = readText(joinLines(lines, 9));
    EXPECT_EQ(s.site.siteName, "Kelmarsh, CA");
    EXPECT_EQ(s.site.siteLongitudeDeg, -118.4);
    EXPECT_EQ(s.mission.elementFileName, "STATIONS.TXT") << "line 8 stays read";
}

// Each field is first set to a value other than its default, so the checks show that the reader
// resets it and does not merely leave it alone.
TEST(ReadSettings, DefaultsBeforeEveryRead) {
    ProgramState s;
    s.mission.orbitSource = 1;
    s.options.showMetTimes = 1;
    s.settings.fileVersion = 9049;
    s.savedMission.utcOffsetRead = 3;
    s.settings.savedLaunchIsLocal = 1;
    s.clockSettings.utcLabel = " GMT";
    s.mission.demoRunning = 1;
    s.mission.adjustmentsEntered = 1;
    s.mission.longitudeAdjustDeg = 2;
    s.mission.timeAdjustSeconds = 3;
    // Five lines are enough for a mission but stop before the offset, source, version and suffix,
    // so those can only show their defaults.
    readSettingsText(s, joinLines(completeLines, 5));
    EXPECT_EQ(s.mission.orbitSource, 0);
    EXPECT_EQ(s.options.showMetTimes, 0);
    EXPECT_EQ(s.settings.fileVersion, 0);
    EXPECT_EQ(s.savedMission.utcOffsetRead, -99);
    EXPECT_EQ(s.settings.savedLaunchIsLocal, 0);
    EXPECT_EQ(s.clockSettings.utcLabel, " UTC");
    EXPECT_EQ(s.mission.demoRunning, 0);
    EXPECT_EQ(s.mission.adjustmentsEntered, 0);
    EXPECT_EQ(s.mission.longitudeAdjustDeg, 0);
    EXPECT_EQ(s.mission.timeAdjustSeconds, 0);
}

TEST(ReadSettings, GarbageNeverBreaksTheReader) {
    std::string garbage;
    // 131 is odd, so any 256 steps in a row give each byte value once; 3000 steps cover quotes,
    // commas, line ends and control characters many times over.
    for (int i = 0; i < 3000; ++i) garbage += static_cast<char>((i * 131 + 7) % 256);
    const std::vector<std::string> texts = {garbage, std::string(100000, ','), std::string(100000, '"'),
                                            std::string(200000, '7'), "\"" + std::string(100000, 'a')};
    for (const auto& text : texts) {
        ProgramState s = readText(text);
        EXPECT_EQ(s.settings.fileVersion, 0);
    }
}

TEST(LoadStartupSettings, AppliesTheClockAndOptionsOfTheFile) {
    struct Case {
        Int16 kind;
        Int16 gridLines;
    };
    const std::vector<Case> cases = {
        {LowRes640x200, 0}, {Ega640x350, 1}, {Vga640x480, 1}, {Hercules720x348, 0}};
    for (const auto& c : cases) {
        FakePlatform fake;
        fake.files.files["zentrack.ini"] = completeFile;  // found in any case
        fake.state.display.kind = c.kind;
        // Start-up has to go back to the standard name, whatever name was in use before.
        fake.state.settings.settingsFileName = "OTHER.INI";
        loadStartupSettings(fake.ctx);
        const ProgramState& s = fake.state;
        EXPECT_EQ(s.settings.settingsFileName, "ZENTRACK.INI");
        EXPECT_EQ(s.clockSettings.utcOffsetHours, -8);
        EXPECT_EQ(s.clockSettings.daylightFlag, 1);
        // The daylight hour is added to the offset: (-8 + 1) * 3600 = -25200 seconds.
        EXPECT_EQ(s.clockSettings.totalOffsetSeconds, -25200);
        EXPECT_EQ(s.clockSettings.zoneLabel, " PDT");
        EXPECT_EQ(s.options.nodeData, 1);
        EXPECT_EQ(s.options.trackingStations, -1);
        EXPECT_EQ(s.options.gridLines, c.gridLines) << "kind " << c.kind;
        EXPECT_EQ(s.lastMissionTitle, "STS-31  Hubble");
    }
}

TEST(LoadStartupSettings, NoFileLeavesTheBuiltInStart) {
    FakePlatform fake;
    fake.state.display.kind = Vga640x480;
    loadStartupSettings(fake.ctx);
    const ProgramState& s = fake.state;
    EXPECT_EQ(s.lastMissionTitle, "");
    EXPECT_LE(s.clockSettings.utcOffsetHours, -90) << "the UTC dialog follows";
    EXPECT_EQ(s.site.siteName, "Kelmarsh, CA");
    EXPECT_EQ(s.options.nodeData, 0);
    EXPECT_EQ(s.options.gridLines, 0);
    EXPECT_EQ(s.options.slowComputer, 0);
}

// A state as after start-up with the complete file and its mission resumed.
FakePlatform& startWithMission(FakePlatform& fake) {
    // Set before loading, because the display kind decides whether the grid lines of the file are
    // taken over.
    fake.state.display.kind = Vga640x480;
    fake.files.files["ZENTRACK.INI"] = completeFile;
    loadStartupSettings(fake.ctx);
    // Returns the caller's own object, so a test can go on with .state in the same expression; the
    // reference is valid as long as that object lives.
    return fake;
}

TEST(WriteSettings, TheTenLinesOfTheCurrentState) {
    FakePlatform fake;
    ProgramState& s = startWithMission(fake).state;
    Mission& m = s.mission;
    m.title = "STS-35 Columbia";
    m.periodSeconds = 5400;
    m.inclinationDeg = 28.5;
    m.launchDateUtc = 2448226.5;
    m.launchTimeUtc = 22320.5;
    m.longitudeAdjustDeg = 1.5;
    m.timeAdjustSeconds = -60;
    s.options.gridLines = 0;
    s.settings.settingsFileName = "MISSION2.INI";  // F3 read another file; the write is still ZENTRACK.INI
    writeSettingsFile(fake.ctx);
    // Exactly one file: the write has not created a MISSION2.INI beside the standard one.
    EXPECT_EQ(fake.files.files.size(), 1u);
    EXPECT_EQ(fake.files.files["ZENTRACK.INI"],
              "\"STS-35 Columbia\"\r\n5400,28.5\r\n2448226.5,22320.5\r\n0\r\n1.5,-60\r\n1,-1\r\n-8,1,0\r\n"
              "0,\"STATIONS.TXT\",\"HST\"\r\n\"Paris, France\",2.35,48.85,35\r\n"
              "9049,1,2448000.5,3600,\" UTC\"\r\n");
}

TEST(WriteSettings, NoCurrentMissionWritesTheSavedOneBack) {
    FakePlatform fake;
    startWithMission(fake);
    writeSettingsFile(fake.ctx);
    EXPECT_EQ(fake.files.files["ZENTRACK.INI"], completeFile);
}

TEST(WriteSettings, TheDemonstrationKeepsTheSavedMissionAndSavesTheSettings) {
    FakePlatform fake;
    ProgramState& s = startWithMission(fake).state;
    // Having the demonstration's title is what makes the writer keep the saved mission; the
    // mission values set below must not appear in the file.
    s.mission.title = s.demoTitle;
    s.mission.periodSeconds = 5300;
    s.mission.inclinationDeg = 28.0;
    s.mission.launchDateUtc = 2447600.5;
    s.mission.launchTimeUtc = 100;
    s.mission.longitudeAdjustDeg = 9;
    s.mission.timeAdjustSeconds = 9;
    s.options.gridLines = 0;
    s.options.nodeData = 0;
    s.clockSettings.utcOffsetHours = 1;
    s.clockSettings.daylightFlag = 0;
    s.site = Site{};
    writeSettingsFile(fake.ctx);
    EXPECT_EQ(fake.files.files["ZENTRACK.INI"],
              joinLines(completeLines, 5) + "0,-1\r\n1,0,0\r\n0,\"STATIONS.TXT\",\"HST\"\r\n"
              "\"Kelmarsh, CA\",-118.4,33.8,186\r\n9049,1,2448000.5,3600,\" UTC\"\r\n");
}

TEST(WriteSettings, AFailedWriteThrowsAndKeepsTheOldFile) {
    FakePlatform fake;
    // The new title makes the text to be written differ from the old file; without it an
    // overwritten file would look the same as one that was kept.
    startWithMission(fake).state.mission.title = "New";
    fake.files.failWrites = true;
    EXPECT_THROW(writeSettingsFile(fake.ctx), FileError);
    EXPECT_EQ(fake.files.files["ZENTRACK.INI"], completeFile);
}

// UTC is the local time less the offset, and whole days are carried into the date so that the time
// ends from 0 up to but not including 86400. For 70000 and -25200 the sum is 95200, which gives
// 8800 on the next day; for 3600 and 7200 it is -3600, which gives 82800 on the day before.
// Exactly 86400 becomes 0 of the next day.
TEST(ConvertSavedLaunch, CarriesWholeDaysEitherWay) {
    struct Case {
        double time, offset, expectedTime, dateShift;
    };
    const std::vector<Case> cases = {
        {45000, -25200, 70200, 0}, {70000, -25200, 8800, 1}, {61200, -25200, 0, 1},
        {3600, 7200, 82800, -1},   {7200, 7200, 0, 0},       {0, 19800, 66600, -1},
        // A saved time beyond its day (a hand-edited file) lands on its own day.
        {3 * 86400.0 + 100, -28800, 28900, 3}, {-2 * 86400.0 + 100, 0, 100, -2},
    };
    for (const auto& c : cases) {
        ProgramState s;
        s.savedMission.referenceDate = 2448005.5;
        s.savedMission.referenceTime = c.time;
        s.clockSettings.totalOffsetSeconds = c.offset;
        s.settings.savedLaunchIsLocal = 1;
        convertSavedLaunchToUtc(s);
        EXPECT_EQ(s.savedMission.referenceTime, c.expectedTime) << c.time << " " << c.offset;
        EXPECT_EQ(s.savedMission.referenceDate, 2448005.5 + c.dateShift) << c.time << " " << c.offset;
        // The flag is cleared with the conversion, so the saved launch is no longer marked as one
        // still to be converted.
        EXPECT_EQ(s.settings.savedLaunchIsLocal, 0);
    }
}

// The name is put in capitals and gets .INI only if it has no extension. An empty line stands for
// the standard file.
TEST(PriorMission, FileNameFromTheTypedLine) {
    EXPECT_EQ(priorMissionFileName("mission2"), "MISSION2.INI");
    EXPECT_EQ(priorMissionFileName("MISSION2"), "MISSION2.INI");
    EXPECT_EQ(priorMissionFileName(""), "ZENTRACK.INI");
    EXPECT_EQ(priorMissionFileName("old.dat"), "OLD.DAT");
    EXPECT_EQ(priorMissionFileName("sts.ini"), "STS.INI");
}

TEST(PriorMission, ReadsTheNamedFileWithoutItsClockSettings) {
    FakePlatform fake;
    ProgramState& s = startWithMission(fake).state;
    std::vector<std::string> lines = completeLines;
    lines[0] = "\"STS-41 Ulysses\"";
    lines[5] = "0,1";
    lines[6] = "2,0,1";
    fake.files.files["MISSION2.INI"] = joinLines(lines, 10);
    // The keys have to be waiting before the call, which reads the name up to the carriage return.
    fake.keyboard.type("mission2\r");
    EXPECT_EQ(readPriorMission(fake.ctx), Next::ResumeMission);
    EXPECT_EQ(s.settings.settingsFileName, "MISSION2.INI");
    EXPECT_EQ(s.lastMissionTitle, "STS-41 Ulysses");
    EXPECT_EQ(s.clockSettings.utcOffsetHours, -8) << "the clock settings stay";
    EXPECT_EQ(s.clockSettings.daylightFlag, 1);
    EXPECT_EQ(s.options.nodeData, 1) << "node data stays";
    EXPECT_EQ(s.options.trackingStations, -1);
    EXPECT_EQ(s.options.slowComputer, 1) << "taken from the file";
}

// A read resets the mission, MET and suffix fields to defaults, so with no file to fill them the
// earlier values have to be put back. The values chosen here differ from those defaults, for
// example " GMT" against " UTC", so a forgotten field shows.
TEST(PriorMission, AMissingFileGivesTheCurrentMissionBack) {
    FakePlatform fake;
    ProgramState& s = startWithMission(fake).state;
    Mission& m = s.mission;
    m.title = "ISS";
    m.orbitSource = 1;
    m.elementFileName = "STATIONS.TXT";
    m.satelliteName = "ISS";
    m.elementsReadThisRun = 1;
    m.adjustmentsEntered = 1;
    m.longitudeAdjustDeg = 0.5;
    m.timeAdjustSeconds = 12;
    m.metLaunchDate = 2451000.5;
    s.options.showMetTimes = 1;
    s.clockSettings.utcLabel = " GMT";
    s.launch.metAtEpochSeconds = 77;
    fake.keyboard.type("nothere\r");
    // The same result as for a file that was found; the caller can tell the difference from the
    // empty lastMissionTitle.
    EXPECT_EQ(readPriorMission(fake.ctx), Next::ResumeMission);
    EXPECT_EQ(s.lastMissionTitle, "");
    EXPECT_EQ(m.title, "ISS");
    EXPECT_EQ(m.orbitSource, 1);
    EXPECT_EQ(m.adjustmentsEntered, 1);
    EXPECT_EQ(m.longitudeAdjustDeg, 0.5);
    EXPECT_EQ(m.timeAdjustSeconds, 12);
    EXPECT_EQ(m.metLaunchDate, 2451000.5);
    EXPECT_EQ(s.options.showMetTimes, 1);
    EXPECT_EQ(s.clockSettings.utcLabel, " GMT");
    EXPECT_EQ(s.launch.metAtEpochSeconds, 77);
}

TEST(PriorMission, ALocalLaunchIsConvertedAndReported) {
    FakePlatform fake;
    ProgramState& s = startWithMission(fake).state;
    fake.files.files["OLD.INI"] = joinLines(completeLines, 6);
    fake.keyboard.type("old\r");
    fake.keyboard.press(keys::Space);  // the key for "Press any key"
    EXPECT_EQ(readPriorMission(fake.ctx), Next::ResumeMission);
    EXPECT_EQ(s.settings.savedLaunchIsLocal, 0);
    // 70200 is still below 86400, so the date checked next does not move.
    EXPECT_EQ(s.savedMission.referenceTime, 45000 + 25200);
    EXPECT_EQ(s.savedMission.referenceDate, 2448005.5);
    // The screen text is compared as a whole with the stored dump, so a change in the wording or
    // layout of the report needs a new dump.
    expectGolden(fake.display.textDump(), "prior_mission_local_launch.txt");
}

}  // namespace
}  // namespace zentrack

namespace zentrack {
namespace {

// Mission values the program cannot compute with are items that cannot be
// read; values within the bounds (a 98-degree mission entered with F5)
// read as they are.
TEST(ReadSettings, MissionValuesOutsideTheirBoundsAreUnreadable) {
    const auto fileWith = [](const std::string& line2, const std::string& line5) {
        return "\"TEST\"\r\n" + line2 + "\r\n2461192.5,50000\r\n1\r\n" + line5 +
               "\r\n0,1\r\n-5,0,0\r\n0,\"\",\"\"\r\n\"Kelmarsh, CA\",-118.4,33.8,186\r\n9049,0,0,0,\" UTC\"\r\n";
    };
    // The readable cases include the limits themselves: an inclination of 180 either way, a
    // longitude adjustment of 360 either way, a time adjustment of 1e7 either way and a period of
    // 864000. At the lower end 5060 is accepted and 5059 refused.
    struct Case {
        std::string line2, line5;
        bool readable;
    } const cases[] = {
        {"5400,98", "0,0", true},         {"5400,-180", "-360,-1e7", true}, {"864000,180", "360,1e7", true},
        {"5060,28.5", "0,0", true},       {"5400,1e308", "0,0", false},     {"5400,1e6", "0,0", false},
        {"5400,-180.5", "0,0", false},    {"1e-300,28.5", "0,0", false},    {"0.001,28.5", "0,0", false},
        {"5059,28.5", "0,0", false},      {"864001,28.5", "0,0", false},    {"5400,28.5", "0,1e300", false},
        {"5400,28.5", "0,1.0001e7", false}, {"5400,28.5", "360.5,0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line2 + " / " + c.line5);
        ProgramState s;
        readSettingsText(s, fileWith(c.line2, c.line5));
        EXPECT_EQ(s.lastMissionTitle == "TEST" && s.settings.fileVersion == 9049, c.readable)
            << s.lastMissionTitle << " " << s.settings.fileVersion;
    }
}

}  // namespace
}  // namespace zentrack

// The new-orbit dialog, the mission adjustment dialog and the conversions
// between the local and UTC launch fields.
#include "dialogs/MissionDialogs.h"

#include <gtest/gtest.h>

#include <cmath>

#include <filesystem>
#include <string>
#include <vector>

#include "files/SettingsFile.h"
#include "support/FakePlatform.h"
#include "support/Golden.h"
#include "support/HeadlessRun.h"
#include "timekeeping/TimeDateText.h"
#include "timekeeping/ProgramClock.h"

namespace zentrack {
namespace {

using testing::expectGolden;
using testing::FakePlatform;

constexpr double June15 = 2448057.5;  // 06/15/1990 0h
constexpr double May1 = June15 - 45;  // 05/01/1990 0h
// Period in seconds of the 160 nautical mile orbit used when no altitude is entered or the typed
// one is refused. It is compared within 1e-6 because the period is computed.
constexpr double Period160Nm = 5426.92455073567;

// Local time on 06/15/1990 with a UTC offset (Pacific daylight time by
// default, 7 hours behind UTC).
void setClock(FakePlatform& fake, double secondsOfDay = 12 * 3600.0, double offsetHours = -8, Int16 daylight = 1) {
    fake.clock.set(6, 15, 1990, secondsOfDay);
    ClockSettings& c = fake.state.clockSettings;
    c.utcOffsetHours = offsetHours;
    c.daylightFlag = daylight;
    // The defaults give (-8 + 1) * 3600 = -25200 s. Subtracting that from a local time adds 7
    // hours, so local noon, 43200, is 68400 or 19:00 UTC.
    c.totalOffsetSeconds = (offsetHours + daylight) * 3600.0;
    updateZoneLabel(fake.state);
}

// Each entry followed by ENTER, then the answer to the accept prompt.
void typeEntries(FakePlatform& fake, const std::vector<std::string>& entries, const std::string& answer = "\r") {
    // All keys are queued before the dialog runs, so the number of entries has to match the number
    // of questions asked. An empty entry still sends its ENTER.
    for (const auto& e : entries) fake.keyboard.type(e + "\r");
    // The answer goes in without an added ENTER, since the accept prompt takes a single key; the
    // default answer is itself ENTER.
    fake.keyboard.type(answer);
}

// ------------------------------------------------------------ new orbit

TEST(NewOrbitDialog, EveryEntryEmpty) {
    FakePlatform fake;
    setClock(fake);
    // These three fields start away from the values expected below, so the test proves that the
    // dialog resets them and doesn't merely leave them alone.
    fake.state.mission.orbitSource = 1;
    fake.state.options.showMetTimes = 1;
    fake.state.mission.longitudeAdjustDeg = 3;
    typeEntries(fake, {"", "", "", "", ""});
    EXPECT_EQ(newOrbitDialog(fake.ctx), Next::MainMenu);
    expectGolden(fake.display.textDump(), "mission_new_orbit_defaults.txt");

    const Mission& m = fake.state.mission;
    EXPECT_EQ(m.title, "STS Mission Simulation");
    EXPECT_EQ(m.orbitSource, 0);
    EXPECT_EQ(fake.state.options.showMetTimes, 0);
    EXPECT_EQ(m.longitudeAdjustDeg, 0);
    EXPECT_EQ(m.altitudeNm, 160.0);
    EXPECT_EQ(m.inclinationDeg, 28.45);
    EXPECT_NEAR(m.periodSeconds, Period160Nm, 1e-6);
    // ASAP: the program's local time plus the 30 s lead, today.
    EXPECT_EQ(m.launchTimeLocal, 43230);
    EXPECT_EQ(m.launchDateLocal, June15);
    // 43230 + 25200 = 68430 stays below 86400, so no day is carried and the UTC date equals the
    // local one.
    EXPECT_EQ(m.launchTimeUtc, 43230 + 25200);
    EXPECT_EQ(m.launchDateUtc, June15);
}

// 70.001 is refused and the inclination is asked a second time, so six entries answer five
// questions; 57 is the one kept. The typed title is stored in capitals with its double quotes
// turned into single ones.
TEST(NewOrbitDialog, TypedPageWithInclinationAskedAgain) {
    FakePlatform fake;
    setClock(fake);
    typeEntries(fake, {"Atlantis \"test\"", "300km", "70.001", "57", "03:00U", "06/16/1990"});
    newOrbitDialog(fake.ctx);
    expectGolden(fake.display.textDump(), "mission_new_orbit_typed.txt");
    EXPECT_EQ(fake.state.mission.title, "ATLANTIS 'TEST'");
    // Nothing of the inclination message is left on row 14.
    EXPECT_EQ(fake.row(14).substr(0, 14), std::string(14, ' '));
}

// One run of the new-orbit dialog: the entries, the clock they are typed under and the mission
// expected. The cases name only the members that differ from these defaults, and C++ requires
// designated members in declaration order, so reordering the members here breaks the cases.
struct NewOrbitCase {
    const char* what;
    std::vector<std::string> entries;  // title, altitude, inclination(s), time, date
    double clockSeconds = 12 * 3600.0;
    double offsetHours = -8;
    Int16 daylight = 1;
    Int16 lead = 30;
    double simulatedDays = 0;
    // Expected.
    std::string title = "STS Mission Simulation";
    double altitudeNm = 160, inclinationDeg = 28.45;
    // Midnight is a valid time of 0, so an unchecked time needs -1; a real date is a Julian day in
    // the millions, which leaves 0 free to mark an unchecked date.
    double timeLocal = -1, dateLocal = 0, timeUtc = -1, dateUtc = 0;  // -1 / 0: not checked
};

// Altitudes without a usable orbit fall back to 160: numericValue turns 1e400 into the largest
// double, which is then refused. The date typed with a UTC time is still the local date here:
// 03:00U is 20:00 local, kept on 06/16, and the UTC date becomes 06/17. The adjustment dialog
// treats the same entries differently.
TEST(NewOrbitDialog, Entries) {
    // 300 km giving 161.87788 means about 1.85325 km to the nautical mile. ASAP at 86385 s plus
    // the 30 s lead leaves the local time unwrapped at 86415 on the same date, while UTC wraps:
    // 86415 + 25200 - 86400 = 25215 on the next day. A typed 25:00 does wrap locally, to 3600 on
    // the day after the typed date.
    const std::vector<NewOrbitCase> cases = {
        {.what = "30-character title", .entries = {"abcdefghijklmnopqrstuvwxyz1234", "", "", "", ""},
         .title = "ABCDEFGHIJKLMNOPQRSTUVW"},
        {.what = "kilometres", .entries = {"", "300km", "", "", ""}, .altitudeNm = 161.8778823065031},
        {.what = "nautical miles", .entries = {"", "300", "", "", ""}, .altitudeNm = 300},
        {.what = "no orbit radius", .entries = {"", "-4000", "", "", ""}, .altitudeNm = 160},
        {.what = "beyond any period", .entries = {"", "1e400", "", "", ""}, .altitudeNm = 160},
        {.what = "inclination 70", .entries = {"", "", "70", "", ""}, .inclinationDeg = 70},
        {.what = "inclination 70.001", .entries = {"", "", "70.001", "51.6", "", ""}, .inclinationDeg = 51.6},
        {.what = "negative inclination", .entries = {"", "", "-10", "", ""}, .inclinationDeg = -10},
        {.what = "ASAP before midnight", .entries = {"", "", "", "", ""}, .clockSeconds = 86385,
         .timeLocal = 86415, .dateLocal = June15, .timeUtc = 25215, .dateUtc = June15 + 1},
        {.what = "ASAP with a 60 s lead", .entries = {"", "", "", "", ""}, .lead = 60, .timeLocal = 43260},
        {.what = "25:00 on a given date", .entries = {"", "", "", "25:00", "06/15/1990"}, .timeLocal = 3600,
         .dateLocal = June15 + 1, .timeUtc = 28800, .dateUtc = June15 + 1},
        {.what = "UTC time, local date", .entries = {"", "", "", "03:00U", "06/16/1990"}, .timeLocal = 72000,
         .dateLocal = June15 + 1, .timeUtc = 10800, .dateUtc = June15 + 2},
        {.what = "UTC offset east", .entries = {"", "", "", "00:30", "06/15/1990"}, .offsetHours = 1, .daylight = 0,
         .timeLocal = 1800, .dateLocal = June15, .timeUtc = 84600, .dateUtc = June15 - 1},
        {.what = "rejected date gives today", .entries = {"", "", "", "10:00", "2/30/1992"}, .timeLocal = 36000,
         .dateLocal = June15},
        {.what = "relative date from the program date", .entries = {"", "", "", "10:00", "+1"}, .simulatedDays = 10,
         .timeLocal = 36000, .dateLocal = June15 + 11},
        {.what = "empty date on a simulated clock", .entries = {"", "", "", "10:00", ""}, .simulatedDays = -3,
         .dateLocal = June15 - 3},
    };
    for (const auto& c : cases) {
        FakePlatform fake;
        setClock(fake, c.clockSeconds, c.offsetHours, c.daylight);
        fake.state.display.launchLeadSeconds = c.lead;
        // The offset only reaches the program clock through applySimOffset, so it is set first.
        // With 10 simulated days, an entry of +1 counts from June 25 and gives June 15 + 11.
        fake.state.simClock.offsetDays = c.simulatedDays;
        applySimOffset(fake.state);
        typeEntries(fake, c.entries);
        newOrbitDialog(fake.ctx);
        const Mission& m = fake.state.mission;
        EXPECT_EQ(m.title, c.title) << c.what;
        EXPECT_NEAR(m.altitudeNm, c.altitudeNm, 1e-9) << c.what;
        EXPECT_EQ(m.inclinationDeg, c.inclinationDeg) << c.what;
        // The period isn't compared with a number, but even a refused altitude such as -4000 must
        // leave a finite, positive one.
        EXPECT_TRUE(std::isfinite(m.periodSeconds) && m.periodSeconds > 0) << c.what;
        if (c.timeLocal >= 0) {
            EXPECT_EQ(m.launchTimeLocal, c.timeLocal) << c.what;
        }
        if (c.dateLocal != 0) {
            EXPECT_EQ(m.launchDateLocal, c.dateLocal) << c.what;
        }
        if (c.timeUtc >= 0) {
            EXPECT_EQ(m.launchTimeUtc, c.timeUtc) << c.what;
        }
        if (c.dateUtc != 0) {
            EXPECT_EQ(m.launchDateUtc, c.dateUtc) << c.what;
        }
        // A key left over would mean the dialog asked fewer questions than the case has entries,
        // for example by accepting 70.001 at once.
        EXPECT_TRUE(fake.keyboard.keys.empty()) << c.what;
    }
}

// The row from column 46 holds a blank, the 23 letters kept and 10 blanks, which fills it to
// column 80. The blanks show that the tail of the 30 typed characters was erased.
TEST(NewOrbitDialog, ATitleLongerThanItsFieldIsBlankedOnTheScreen) {
    FakePlatform fake;
    setClock(fake);
    typeEntries(fake, {"abcdefghijklmnopqrstuvwxyz1234", "", "", "", ""});
    newOrbitDialog(fake.ctx);
    EXPECT_EQ(fake.row(11).substr(46), " ABCDEFGHIJKLMNOPQRSTUVW" + std::string(10, ' '));
}

// A space at the accept prompt starts the questions over. The second round is all empty, so the
// default title and altitude prove that nothing from the first round survives. The launch date is
// June 15 and not June 17 because the two simulated days are dropped as well.
TEST(NewOrbitDialog, SpaceAsksEverythingAgainOnRealTime) {
    FakePlatform fake;
    setClock(fake);
    fake.state.simClock.offsetDays = 2;
    applySimOffset(fake.state);
    typeEntries(fake, {"first", "300", "", "", ""}, " ");
    typeEntries(fake, {"", "", "", "", ""});
    newOrbitDialog(fake.ctx);
    const Mission& m = fake.state.mission;
    EXPECT_EQ(m.title, "STS Mission Simulation");
    EXPECT_EQ(m.altitudeNm, 160);
    EXPECT_NEAR(m.periodSeconds, Period160Nm, 1e-6);
    EXPECT_EQ(m.launchDateLocal, June15);
    EXPECT_EQ(fake.state.simClock.offsetDays, 0);
}

// The settings text must hold what the mission really uses, not what was typed: -4000 is refused,
// so the 160 nautical mile period is written, and 25:00 on 06/15 becomes 01:00 on 06/16, or 28800
// s UTC on day 2448058.5. The old title must not show up.
TEST(NewOrbitDialog, TheSavedMissionHoldsTheValuesUsed) {
    FakePlatform fake;
    setClock(fake);
    fake.state.lastMissionTitle = "OLD";
    typeEntries(fake, {"sts-41", "-4000", "57", "25:00", "06/15/1990"});
    newOrbitDialog(fake.ctx);
    EXPECT_EQ(settingsFileText(fake.state),
              "\"STS-41\"\r\n5426.92455073567,57\r\n2448058.5,28800\r\n0\r\n0,0\r\n0,-1\r\n-8,1,0\r\n"
              "0,\"\",\"\"\r\n\"Kelmarsh, CA\",-118.4,33.8,186\r\n9049,0,0,0,\" UTC\"\r\n");
}

// ----------------------------------------------------------- adjustment

void simpleMission(ProgramState& s) {
    Mission& m = s.mission;
    m.title = "STS-31 DISCOVERY";
    m.orbitSource = 0;
    m.inclinationDeg = 28.45;
    m.periodSeconds = 5760;
    // The local and UTC fields are written by hand and agree only under the default offset of
    // setClock: 72000 + 25200 - 86400 = 10800 on the next day.
    m.launchTimeLocal = 72000;  // 20:00 PDT, 03:00 UTC the next day
    m.launchDateLocal = May1;
    m.launchTimeUtc = 10800;
    m.launchDateUtc = May1 + 1;
}

// Without orbital data the dialog asks nothing: it shows a notice chosen by orbitSource, takes one
// key and returns to the menu with the mission's source unchanged.
TEST(AdjustMissionDialog, NoMission) {
    struct Case {
        Int16 orbitSource;
        std::string notice;
    };
    const std::vector<Case> cases = {
        {0, "No orbital data available! (Use F3 or F4 command)"},
        {2, "Press ENTER to read 2-line elements and resume mission before using F5."},
    };
    for (const auto& c : cases) {
        FakePlatform fake;
        setClock(fake);
        fake.state.mission.orbitSource = c.orbitSource;
        fake.keyboard.type("x");
        EXPECT_EQ(adjustMissionDialog(fake.ctx), Next::ReturnToMenu);
        EXPECT_EQ(fake.row(13).substr(4, c.notice.size()), c.notice);
        EXPECT_EQ(fake.row(15).substr(4, 29), "Press any key to continue ...");
        EXPECT_EQ(fake.state.mission.orbitSource, c.orbitSource);
    }
}

// Seven empty answers keep every launch and orbit value, yet adjustmentsEntered still becomes 1,
// because accepting the page is what sets it.
TEST(AdjustMissionDialog, SimpleModelPageWithEveryEntryEmpty) {
    FakePlatform fake;
    setClock(fake);
    simpleMission(fake.state);
    typeEntries(fake, {"", "", "", "", "", "", ""});
    EXPECT_EQ(adjustMissionDialog(fake.ctx), Next::MainMenu);
    expectGolden(fake.display.textDump(), "mission_adjust_simple.txt");
    const Mission& m = fake.state.mission;
    EXPECT_EQ(m.launchTimeLocal, 72000);
    EXPECT_EQ(m.launchDateLocal, May1);
    EXPECT_EQ(m.launchTimeUtc, 10800);
    EXPECT_EQ(m.launchDateUtc, May1 + 1);
    EXPECT_EQ(m.periodSeconds, 5760);
    EXPECT_EQ(m.adjustmentsEntered, 1);
}

// The expected values default to those of simpleMission, so a case lists only what its entries
// change. Unlike NewOrbitCase there are no unchecked marks: each field is compared in each case,
// which also catches unwanted changes.
struct SimpleCase {
    const char* what;
    std::vector<std::string> entries;  // title, time, date, inclination, altitude, longitude, time adjust
    // 0 stands for a mission that has no launch date yet; an empty date entry then gives today
    // instead of keeping the stored date.
    double dateBefore = May1;
    // Expected.
    std::string title = "STS-31 DISCOVERY";
    double timeLocal = 72000, dateLocal = May1, timeUtc = 10800, dateUtc = May1 + 1;
    double inclinationDeg = 28.45, periodSeconds = 5760, longitudeAdjustDeg = 0, timeAdjustSeconds = 0;
};

// A date typed with a UTC time is the UTC date here: 03:00U on 06/16 is 20:00 local on 06/15. A
// relative date counts from today, not from the stored May 1, and a rejected date keeps the stored
// one. The 70 degree limit of the new-orbit dialog doesn't apply, a refused altitude keeps the old
// period, and the time correction is typed in minutes, so -2 is stored as -120 s.
TEST(AdjustMissionDialog, SimpleModelEntries) {
    const std::vector<SimpleCase> cases = {
        {.what = "title", .entries = {"new title", "", "", "", "", "", ""}, .title = "NEW TITLE"},
        {.what = "30-character title", .entries = {"abcdefghijklmnopqrstuvwxyz1234", "", "", "", "", "", ""},
         .title = "ABCDEFGHIJKLMNOPQRSTUVW"},
        {.what = "25:00 on a given date", .entries = {"", "25:00", "06/15/1990", "", "", "", ""}, .timeLocal = 3600,
         .dateLocal = June15 + 1, .timeUtc = 28800, .dateUtc = June15 + 1},
        {.what = "UTC time on a UTC date", .entries = {"", "03:00U", "06/16/1990", "", "", "", ""},
         .timeLocal = 72000, .dateLocal = June15, .timeUtc = 10800, .dateUtc = June15 + 1},
        {.what = "relative date from today", .entries = {"", "", "+1", "", "", "", ""}, .dateLocal = June15 + 1,
         .dateUtc = June15 + 2},
        {.what = "rejected date kept", .entries = {"", "", "2/30/1992", "", "", "", ""}},
        {.what = "no date yet gives today", .entries = {"", "", "", "", "", "", ""}, .dateBefore = 0,
         .dateLocal = June15, .dateUtc = June15 + 1},
        {.what = "inclination without limit", .entries = {"", "", "", "99.5", "", "", ""}, .inclinationDeg = 99.5},
        {.what = "altitude in km", .entries = {"", "", "", "", "300km", "", ""}, .periodSeconds = 5431.169523853655},
        {.what = "altitude with no orbit", .entries = {"", "", "", "", "-4000", "", ""}},
        {.what = "corrections", .entries = {"", "", "", "", "", "1.5", "-2"}, .longitudeAdjustDeg = 1.5,
         .timeAdjustSeconds = -120},
    };
    for (const auto& c : cases) {
        FakePlatform fake;
        setClock(fake);
        simpleMission(fake.state);
        // Only the local date is replaced; the UTC date keeps the value from simpleMission. The
        // case starting from 0 therefore passes only if the dialog works out the UTC date again
        // from the local fields.
        fake.state.mission.launchDateLocal = c.dateBefore;
        typeEntries(fake, c.entries);
        adjustMissionDialog(fake.ctx);
        const Mission& m = fake.state.mission;
        EXPECT_EQ(m.title, c.title) << c.what;
        EXPECT_EQ(m.launchTimeLocal, c.timeLocal) << c.what;
        EXPECT_EQ(m.launchDateLocal, c.dateLocal) << c.what;
        EXPECT_EQ(m.launchTimeUtc, c.timeUtc) << c.what;
        EXPECT_EQ(m.launchDateUtc, c.dateUtc) << c.what;
        EXPECT_EQ(m.inclinationDeg, c.inclinationDeg) << c.what;
        EXPECT_NEAR(m.periodSeconds, c.periodSeconds, 1e-6) << c.what;
        EXPECT_EQ(m.longitudeAdjustDeg, c.longitudeAdjustDeg) << c.what;
        EXPECT_EQ(m.timeAdjustSeconds, c.timeAdjustSeconds) << c.what;
        EXPECT_EQ(m.adjustmentsEntered, 1) << c.what;
        EXPECT_TRUE(fake.keyboard.keys.empty()) << c.what;
    }
}

// The corrections are written as .25 degrees and 90 s, from an entry of 1.5 minutes. The period
// stays 5760 because -4000 gives no orbit.
TEST(AdjustMissionDialog, TheSavedMissionHoldsTheAdjustedValues) {
    FakePlatform fake;
    setClock(fake);
    simpleMission(fake.state);
    typeEntries(fake, {"sts-35", "25:00", "06/15/1990", "", "-4000", "0.25", "1.5"});
    adjustMissionDialog(fake.ctx);
    // Title; period and inclination; UTC launch; grid lines; corrections.
    EXPECT_EQ(settingsFileText(fake.state),
              "\"STS-35\"\r\n5760,28.45\r\n2448058.5,28800\r\n0\r\n.25,90\r\n0,-1\r\n-8,1,0\r\n"
              "0,\"\",\"\"\r\n\"Kelmarsh, CA\",-118.4,33.8,186\r\n9049,0,0,0,\" UTC\"\r\n");
}

// The 23 stored letters and 8 blanks fill the row from column 49 to 80, so no typed character
// beyond the stored title remains.
TEST(AdjustMissionDialog, ALongTypedTitleLeavesOnlyTheStoredOneOnScreen) {
    FakePlatform fake;
    setClock(fake);
    simpleMission(fake.state);
    typeEntries(fake, {"abcdefghijklmnopqrstuvwxyz1234", "", "", "", "", "", ""});
    adjustMissionDialog(fake.ctx);
    EXPECT_EQ(fake.row(12).substr(49), "ABCDEFGHIJKLMNOPQRSTUVW" + std::string(8, ' '));
}

// An element-set mission showing MET; its epoch 06/15/1990 06:00:00 UTC.
void elementMission(ProgramState& s, double metLaunchDate, double metLaunchTime) {
    Mission& m = s.mission;
    m.title = "ISS (ZARYA)";
    m.orbitSource = 1;
    m.elementsReadThisRun = 1;
    // The launch fields and the epoch below must name the same instant: 21600 s is 6 hours, or
    // 0.25 day after June 15 0h. The epoch tests rely on that agreement.
    m.launchTimeUtc = 21600;
    m.launchDateUtc = June15;
    // A date of 0 means that no launch date has been given for the mission elapsed time.
    m.metLaunchDate = metLaunchDate;
    m.metLaunchTime = metLaunchTime;
    s.options.showMetTimes = 1;
    s.elements.epochJulianDay = June15 + 0.25;
}

// With no launch date stored, two empty entries take over the epoch, 21600 s on June 15, as the
// launch, and the launch texts show it in UTC.
TEST(AdjustMissionDialog, ElementSetWithoutALaunchDateStartsFromTheEpoch) {
    FakePlatform fake;
    setClock(fake);
    elementMission(fake.state, 0, 0);
    typeEntries(fake, {"", ""});
    EXPECT_EQ(adjustMissionDialog(fake.ctx), Next::MainMenu);
    expectGolden(fake.display.textDump(), "mission_adjust_element_epoch.txt");
    EXPECT_EQ(fake.state.mission.metLaunchTime, 21600);
    EXPECT_EQ(fake.state.mission.metLaunchDate, June15);
    EXPECT_EQ(fake.state.launch.launchDateText, "06/15/1990");
    EXPECT_EQ(fake.state.launch.launchTimeText, "06:00:00 UTC");
}

TEST(AdjustMissionDialog, ElementSetWithALaunchDate) {
    FakePlatform fake;
    setClock(fake);
    elementMission(fake.state, May1, 43200);
    typeEntries(fake, {"20:00", "06/10/1990"});
    adjustMissionDialog(fake.ctx);
    expectGolden(fake.display.textDump(), "mission_adjust_element_launch.txt");
    // 20:00 PDT on 06/10 is 03:00 UTC on 06/11.
    EXPECT_EQ(fake.state.mission.metLaunchTime, 10800);
    // The typed 06/10 is June 15 - 5; the UTC time passes midnight and carries one day, giving
    // June 15 - 4.
    EXPECT_EQ(fake.state.mission.metLaunchDate, June15 - 4);
}

// Times are stored in UTC. 10:00 local is 36000 + 25200 = 61200 with no carry, and 20:00 carries a
// day. With a U or G suffix the typed date is already the UTC date, so only 25:00G moves on by a
// day. An empty time keeps 43200, and +1 counts from today, not from May 1.
TEST(AdjustMissionDialog, ElementSetEntries) {
    struct Case {
        const char* what;
        std::string time, date;
        double metLaunchTime, metLaunchDate;
    };
    const std::vector<Case> cases = {
        {"local time", "10:00", "", 61200, May1},
        {"local time past UTC midnight", "20:00", "06/20/1990", 10800, June15 + 6},
        {"UTC time", "03:00U", "06/20/1990", 10800, June15 + 5},
        {"25:00 UTC on a given date", "25:00G", "06/15/1990", 3600, June15 + 1},
        {"relative date from today", "", "+1", 43200, June15 + 1},
        {"rejected date kept", "", "13/1/1990", 43200, May1},
    };
    for (const auto& c : cases) {
        FakePlatform fake;
        setClock(fake);
        elementMission(fake.state, May1, 43200);
        typeEntries(fake, {c.time, c.date});
        adjustMissionDialog(fake.ctx);
        EXPECT_EQ(fake.state.mission.metLaunchTime, c.metLaunchTime) << c.what;
        EXPECT_EQ(fake.state.mission.metLaunchDate, c.metLaunchDate) << c.what;
    }
}

TEST(AdjustMissionDialog, StarClearsTheLaunchDateWithoutTheAcceptPrompt) {
    FakePlatform fake;
    setClock(fake);
    elementMission(fake.state, May1, 43200);
    // An empty time, a star for the date, then one key for the notice. No answer to an accept
    // prompt is queued. parseDate by itself reads a star as the base date, so the clearing comes
    // from the dialog.
    fake.keyboard.type("\r*\rx");
    EXPECT_EQ(adjustMissionDialog(fake.ctx), Next::MainMenu);
    EXPECT_TRUE(fake.keyboard.keys.empty());
    EXPECT_EQ(fake.state.mission.metLaunchDate, 0);
    EXPECT_EQ(fake.state.mission.metLaunchTime, 0);
    EXPECT_EQ(fake.row(15).substr(19, 29), "LAUNCH DATE has been cleared.");
    EXPECT_EQ(fake.row(17).substr(19, 29), "Press any key to continue ...");
    EXPECT_EQ(fake.row(13), std::string(80, ' '));
    EXPECT_EQ(fake.row(24), std::string(80, ' '));
    // The panel goes back to the epoch.
    EXPECT_EQ(fake.state.launch.launchTimeText, "06:00:00 UTC");
}

// ---------------------------------------------------------- conversions

TEST(LaunchConversions, LocalAndUtcStayInStep) {
    struct Case {
        double local, localDate, offsetSeconds, utc, utcDate;
    };
    // UTC is local minus the offset, wrapped into one day: 3600 - 7200 = -3600 becomes 82800 on
    // the day before. The last two cases sit one second from midnight on either side: 86399 + 1
    // wraps to exactly 0 of the next day, and 0 - 1 to 86399 of the previous one.
    const std::vector<Case> cases = {
        {72000, June15, -25200, 10800, June15 + 1}, {3600, June15, 7200, 82800, June15 - 1},
        {43200, June15, 0, 43200, June15},          {0, June15, 0, 0, June15},
        {86399, June15, -1, 0, June15 + 1},         {0, June15, 1, 86399, June15 - 1},
    };
    for (const auto& c : cases) {
        ProgramState s;
        s.clockSettings.totalOffsetSeconds = c.offsetSeconds;
        s.mission.launchTimeLocal = c.local;
        s.mission.launchDateLocal = c.localDate;
        convertLaunchLocalToUtc(s);
        EXPECT_EQ(s.mission.launchTimeUtc, c.utc) << c.local << " " << c.offsetSeconds;
        EXPECT_EQ(s.mission.launchDateUtc, c.utcDate) << c.local << " " << c.offsetSeconds;
        // Mode 1 prints hours, minutes and seconds with a leading zero, so 10800 gives 03:00:00.
        // The check also shows that the conversion rebuilds the launch texts itself.
        EXPECT_EQ(s.launch.launchTimeText, formatTime(c.utc, 0, 1, '0') + " UTC");

        // The local fields are overwritten first, so the way back has to compute them from UTC and
        // can't pass on values left from the start.
        s.mission.launchTimeLocal = s.mission.launchDateLocal = -1;
        convertLaunchUtcToLocal(s);
        EXPECT_EQ(s.mission.launchTimeLocal, c.local) << c.local << " " << c.offsetSeconds;
        EXPECT_EQ(s.mission.launchDateLocal, c.localDate) << c.local << " " << c.offsetSeconds;
    }
}

// 86415 is what an ASAP launch shortly before midnight stores. With no offset UTC still wraps it,
// to 15 s on the next day.
TEST(LaunchConversions, AnUnwrappedLocalLaunchWrapsInUtc) {
    ProgramState s;
    s.mission.launchTimeLocal = 86415;
    s.mission.launchDateLocal = June15;
    convertLaunchLocalToUtc(s);
    EXPECT_EQ(s.mission.launchTimeUtc, 15);
    EXPECT_EQ(s.mission.launchDateUtc, June15 + 1);
    EXPECT_EQ(s.launch.launchDateText, "06/16/1990");
}

// The carry is seconds / 86400 rounded down, not toward zero: -1 already belongs to the day
// before, -86400 is exactly one day back and -86401 is two.
TEST(LaunchConversions, DayCarryOfAnEnteredTime) {
    struct Case {
        double seconds, date;
    };
    const std::vector<Case> cases = {
        {0, June15},          {86399, June15},       {86400, June15 + 1}, {172799, June15 + 1},
        {172800, June15 + 2}, {-1, June15 - 1},      {-86400, June15 - 1}, {-86401, June15 - 2},
    };
    for (const auto& c : cases) EXPECT_EQ(launchDateWithCarry(c.seconds, June15), c.date) << c.seconds;
    // A date that is not a 0h value goes to the 0h of its day.
    EXPECT_EQ(launchDateWithCarry(3600, June15 + 0.75), June15);
}

// An altitude gives an orbit only when its period is one the settings file
// keeps: from the Earth's radius (5060 s) to 10 days.
TEST(MissionDialogs, AltitudesGiveOrbitsOfKeptPeriods) {
    // Altitude 0 is the lower limit itself and is accepted, while -10 already falls below it.
    // 19323 nautical miles has a period of about one day; 1e6 is far beyond 10 days. Not-a-number
    // must be refused too, although every ordered comparison with it is false.
    const std::pair<double, bool> cases[] = {
        {0, true},        {160, true},     {19323, true},  {-10, false},
        {-3000, false},   {1e6, false},    {1e300, false}, {std::nan(""), false},
    };
    for (const auto& [altitude, usable] : cases) EXPECT_EQ(altitudeUsable(altitude), usable) << altitude;
}

}  // namespace
}  // namespace zentrack

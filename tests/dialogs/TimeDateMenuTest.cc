// The time and date menu: real time, the DOS clock, and the simulated
// clock set by calendar date and time or by mission elapsed time.
#include "dialogs/TimeDateMenu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/FakePlatform.h"
#include "support/Golden.h"
#include "support/HeadlessRun.h"
#include "timekeeping/TimeDateText.h"
#include "timekeeping/ProgramClock.h"

namespace zentrack {
namespace {

using testing::expectGolden;
using testing::FakePlatform;

// Julian days begin at noon, so midnight falls on a half. A fraction added to this value is the
// time of day: June15 + 0.25 is 06:00.
constexpr double June15 = 2448057.5;  // 06/15/1990 0h

// Pacific daylight time (7 hours behind UTC) on 06/15/1990 at the given
// local time of day.
void pacific(FakePlatform& fake, double secondsOfDay = 12 * 3600.0) {
    fake.clock.set(6, 15, 1990, secondsOfDay);
    ClockSettings& c = fake.state.clockSettings;
    c.utcOffsetHours = -8;
    c.daylightFlag = 1;
    // The total already includes the daylight hour: (-8 + 1) * 3600 = -25200. It is set by hand
    // here, so it has to agree with the two fields above.
    c.totalOffsetSeconds = -25200;
    // Comes last because the label depends on the zone settings; the DOS clock page is expected to
    // echo times with PDT.
    updateZoneLabel(fake.state);
}

// An element-set mission showing MET with a launch 06/15/1990 12:00:00 UTC.
void elementMissionWithLaunch(ProgramState& s) {
    s.mission.title = "ISS (ZARYA)";
    s.mission.orbitSource = 1;
    // Not needed for the MET line while a launch date is present. It matters in
    // elementMissionWithoutLaunch, which clears the date and leaves only the epoch to count from.
    s.mission.elementsReadThisRun = 1;
    s.options.showMetTimes = 1;
    s.mission.metLaunchDate = June15;
    s.mission.metLaunchTime = 43200;
}

void startSimulated(ProgramState& s, double offsetDays) {
    // The offset must be stored first, because applySimOffset is given no amount and works from
    // the state.
    s.simClock.offsetDays = offsetDays;
    applySimOffset(s);
}

// The program clock as the dialogs leave it.
std::string programClock(FakePlatform& fake) {
    // The texts in the state are only as recent as the last reading, so the clock is read again
    // before they are compared.
    readClock(fake.ctx);
    return fake.state.clock.localDateText + " " + fake.state.clock.localTimeText;
}

// UTC counterpart of programClock. The MET tests use it because launch and epoch are given in UTC,
// so an expected time is the launch plus the entry with no zone shift.
std::string programUtc(FakePlatform& fake) {
    readClock(fake.ctx);
    return fake.state.clock.utcDateText + " " + formatTime(fake.state.clock.utcSecondsOfDay, 0, 1, '0');
}

// ------------------------------------------------------------------ menu

TEST(TimeDateMenu, ScreenOfAnElementSetMissionShowingMet) {
    FakePlatform fake;
    pacific(fake);
    elementMissionWithLaunch(fake.state);
    startSimulated(fake.state, 0.25);
    // Keys are queued before the call, since the menu runs to its end before the test gets control
    // back.
    fake.keyboard.press(keys::Enter);
    EXPECT_EQ(timeDateMenu(fake.ctx), Next::MainMenu);
    // The menu shows the actual time; ENTER puts the offset back.
    expectGolden(fake.display.textDump(), "time_menu_met.txt");
    // Exact comparison is possible because 0.25 has an exact binary form and the offset should
    // come back unchanged.
    EXPECT_EQ(fake.state.simClock.offsetDays, 0.25);
    EXPECT_EQ(fake.state.simClock.caption, "Simulated");
}

TEST(TimeDateMenu, ScreenWithoutMetLine) {
    FakePlatform fake;
    pacific(fake);
    fake.keyboard.press(keys::Enter);
    timeDateMenu(fake.ctx);
    expectGolden(fake.display.textDump(), "time_menu_plain.txt");
}

TEST(TimeDateMenu, Keys) {
    struct Case {
        const char* what;
        bool metMission;
        std::vector<std::string> keys;
        // In days. Each case starts at 0.5, so 0.5 means the offset was put back and 0 means real
        // time.
        double offsetAfter;
    };
    // The MET result follows from the zone: local noon is 19:00 UTC and the launch was at 12:00
    // UTC, so elapsed time zero lies 7 hours back, an offset of -7/24 day.
    const std::vector<Case> cases = {
        {"ENTER restores the offset", false, {keys::Enter}, 0.5},
        {"F1 returns to real time", false, {keys::function(1)}, 0.0},
        {"letters, F5 and arrows are ignored", false, {"x", keys::function(5), keys::Up, keys::Enter}, 0.5},
        {"F4 without the MET line is ignored", false, {keys::function(4), keys::Enter}, 0.5},
        // F4 opens the MET dialog: day 0, time 0, ENTER.
        {"F4 with the MET line", true, {keys::function(4), "\r", "\r", "\r"}, -7.0 / 24},
    };
    for (const auto& c : cases) {
        FakePlatform fake;
        pacific(fake);
        if (c.metMission) elementMissionWithLaunch(fake.state);
        startSimulated(fake.state, 0.5);
        for (const auto& k : c.keys) fake.keyboard.press(k);
        EXPECT_EQ(timeDateMenu(fake.ctx), Next::MainMenu) << c.what;
        EXPECT_NEAR(fake.state.simClock.offsetDays, c.offsetAfter, 1e-6) << c.what;
        // An empty queue proves that the ignored keys were read and dropped, and that the menu did
        // not return before the last key.
        EXPECT_TRUE(fake.keyboard.keys.empty()) << c.what;
    }
}

TEST(TimeDateMenu, MetIsOfferedOnlyWithAKnownLaunchOrEpoch) {
    struct Case {
        Int16 orbitSource, showMetTimes;
        double metLaunchDate;
        Int16 elementsReadThisRun;
        bool offered;
    };
    // Offered cases need showMetTimes, a nonzero orbitSource, and a launch date or, for source 1,
    // elements read in this run. The last two rows have both date and elements and are still
    // refused, one for showMetTimes 0, the other for orbitSource 0.
    const std::vector<Case> cases = {
        {1, 1, June15, 0, true},  {1, 1, 0, 1, true},       {1, 1, 0, 0, false},
        {2, 1, 0, 0, false},      {2, 1, June15, 0, true},  {1, 0, June15, 1, false},
        {0, 1, June15, 1, false},
    };
    for (const auto& c : cases) {
        ProgramState s;
        s.mission.orbitSource = c.orbitSource;
        s.options.showMetTimes = c.showMetTimes;
        s.mission.metLaunchDate = c.metLaunchDate;
        s.mission.elementsReadThisRun = c.elementsReadThisRun;
        EXPECT_EQ(metOffered(s), c.offered) << c.orbitSource << " " << c.showMetTimes << " " << c.metLaunchDate
                                            << " " << c.elementsReadThisRun;
    }
}

// ------------------------------------------------------------ DOS clock

TEST(SetDosClockDialog, PageWithUtcTimeAndDate) {
    FakePlatform fake;
    pacific(fake);
    // Three ENTERs: one ends the time, one the date, and one leaves the finished page. The suffix
    // is accepted in lower case too.
    fake.keyboard.type("10:30u\r06/20/1990\r\r");
    EXPECT_EQ(setDosClockDialog(fake.ctx), Next::TimeDateMenu);
    expectGolden(fake.display.textDump(), "time_dos_clock.txt");
}

TEST(SetDosClockDialog, Entries) {
    struct Case {
        std::string time, date;
        double secondsAfter;  // DOS time of day, whole seconds
        std::string dateAfter;
    };
    // Each case starts at 12:00 on 06/15/1990, which an empty field keeps. With the U suffix the
    // entry is converted to local time: 10:30 UTC less 7 hours is 03:30. For 25:00, 90000 seconds
    // wrap to 3600.
    const std::vector<Case> cases = {
        {"10:30U", "", 3 * 3600 + 30 * 60, "06-15-1990"},
        {"10:30", "", 10 * 3600 + 30 * 60, "06-15-1990"},
        {"25:00", "", 3600, "06-15-1990"},  // wraps, the date stays
        {"", "", 12 * 3600, "06-15-1990"},
        {"", "12/31/2099", 12 * 3600, "12-31-2099"},
        {"", "01/01/1980", 12 * 3600, "01-01-1980"},
        {"", "01/01/2100", 12 * 3600, "06-15-1990"},  // refused by the clock
        {"", "12/31/1979", 12 * 3600, "06-15-1990"},
        {"", "2/30/1992", 12 * 3600, "06-15-1990"},   // rejected by the parser
        {"", "+1", 12 * 3600, "06-16-1990"},
    };
    for (const auto& c : cases) {
        FakePlatform fake;
        pacific(fake);
        fake.keyboard.type(c.time + "\r" + c.date + "\r\r");
        setDosClockDialog(fake.ctx);
        // The brackets keep empty entries visible in a failure message.
        std::string label = "[" + c.time + "] [" + c.date + "]";
        EXPECT_NEAR(fake.clock.seconds, c.secondsAfter, 0.5) << label;
        EXPECT_EQ(fake.clock.dateText(), c.dateAfter) << label;
        // The echo shows the date the clock holds.
        EXPECT_EQ(fake.row(15).substr(54, 10), c.dateAfter) << label;
    }
}

TEST(SetDosClockDialog, SpaceRepeatsThePageWithoutUndoingTheChange) {
    FakePlatform fake;
    pacific(fake);
    fake.keyboard.type("08:00\r\r ");
    // The repeated page gets only empty fields, so 08:00 can come only from the first pass.
    fake.keyboard.type("\r\r\r");
    setDosClockDialog(fake.ctx);
    EXPECT_NEAR(fake.clock.seconds, 8 * 3600, 0.5);
    EXPECT_EQ(fake.row(14).substr(52, 12), "08:00:00 PDT");
}

// ------------------------------------------------------- simulated clock

TEST(SetSimulatedTimeDialog, PageWithUtcTimeOnAGivenDate) {
    FakePlatform fake;
    pacific(fake);
    // With a UTC time the typed date is a UTC date as well: 03:00 on 06/16 less 7 hours is 20:00
    // on 06/15 local time.
    fake.keyboard.type("03:00U\r06/16/1990\r\r");
    EXPECT_EQ(setSimulatedTimeDialog(fake.ctx), Next::MainMenu);
    expectGolden(fake.display.textDump(), "time_simulated.txt");
    EXPECT_EQ(programClock(fake), "06/15/1990 20:00:00");
}

TEST(SetSimulatedTimeDialog, Entries) {
    struct Case {
        const char* what;
        double realSeconds;
        std::string time, date;
        std::string clockAfter;  // program local date and time
    };
    // An empty or rejected field keeps its real value while the other one still applies. Unlike on
    // the DOS clock, 25:00 carries into the next day. A time too large for the calendar leaves
    // real time.
    const std::vector<Case> cases = {
        {"date only", 10 * 3600, "", "06/20/1990", "06/20/1990 10:00:00"},
        {"time only", 10 * 3600, "08:00", "", "06/15/1990 08:00:00"},
        {"both", 10 * 3600, "14:15:30", "07/04/1990", "07/04/1990 14:15:30"},
        {"UTC time only", 10 * 3600, "20:00G", "", "06/15/1990 13:00:00"},
        {"relative date", 10 * 3600, "", "-10", "06/05/1990 10:00:00"},
        {"rejected date with a time", 10 * 3600, "08:00", "2/30/1992", "06/15/1990 08:00:00"},
        {"25:00 on a given date", 10 * 3600, "25:00", "06/15/1990", "06/16/1990 01:00:00"},
        {"time off the calendar", 10 * 3600, "1e300", "", "06/15/1990 10:00:00"},
    };
    for (const auto& c : cases) {
        FakePlatform fake;
        pacific(fake, c.realSeconds);
        fake.keyboard.type(c.time + "\r" + c.date + "\r\r");
        EXPECT_EQ(setSimulatedTimeDialog(fake.ctx), Next::MainMenu) << c.what;
        EXPECT_EQ(programClock(fake), c.clockAfter) << c.what;
    }
}

TEST(SetSimulatedTimeDialog, OffsetsOfTheExamples) {
    // 06/20/1990 typed on 06/15/1990: exactly five days.
    FakePlatform dateOnly;
    pacific(dateOnly, 10 * 3600);
    dateOnly.keyboard.type("\r06/20/1990\r\r");
    setSimulatedTimeDialog(dateOnly.ctx);
    // A date alone shifts by whole days, so the result is exact; the -2/24 below has no exact
    // binary form and needs a tolerance.
    EXPECT_EQ(dateOnly.state.simClock.offsetDays, 5.0);

    // 08:00 typed at 10:00: two hours back.
    FakePlatform timeOnly;
    pacific(timeOnly, 10 * 3600);
    timeOnly.keyboard.type("08:00\r\r\r");
    setSimulatedTimeDialog(timeOnly.ctx);
    EXPECT_NEAR(timeOnly.state.simClock.offsetDays, -2.0 / 24, 1e-12);
}

TEST(SetSimulatedTimeDialog, NothingEnteredReturnsToRealTime) {
    FakePlatform fake;
    pacific(fake);
    startSimulated(fake.state, 3.0);
    // Through the menu, which saved the offset of 3 days.
    fake.keyboard.press(keys::function(3));
    // Two ENTERs for the two empty fields; the calls that enter something type a third to leave
    // the page.
    fake.keyboard.type("\r\r");
    EXPECT_EQ(timeDateMenu(fake.ctx), Next::MainMenu);
    // ENTER in the menu would restore the 3 days, but an empty entry in this dialog must drop
    // them.
    EXPECT_EQ(fake.state.simClock.offsetDays, 0.0);
    EXPECT_EQ(fake.state.simClock.caption, "Current");
}

TEST(SetSimulatedTimeDialog, SpaceStartsAgainFromRealTime) {
    FakePlatform fake;
    pacific(fake);
    fake.keyboard.type("\r06/20/1990\r ");
    // The second page shows the real date as the default again.
    fake.keyboard.type("\r+2\r\r");
    setSimulatedTimeDialog(fake.ctx);
    // Had the first page's date been kept, +2 would count from 06/20 and give 7 days.
    EXPECT_EQ(fake.state.simClock.offsetDays, 2.0);
    EXPECT_EQ(fake.row(15).substr(9, 36), "Enter SIMULATED DATE  [06/15/1990]: ");
}

// ------------------------------------------------------------------- MET

TEST(SetMetDialog, PageWithALaunchDate) {
    FakePlatform fake;
    pacific(fake);
    elementMissionWithLaunch(fake.state);
    fake.keyboard.type("2\r03:00:00\r\r");
    EXPECT_EQ(setMetDialog(fake.ctx), Next::MainMenu);
    expectGolden(fake.display.textDump(), "time_met_launch.txt");
    // Launch 06/15/1990 12:00:00 UTC plus 2 days 3 hours.
    EXPECT_EQ(programUtc(fake), "06/17/1990 15:00:00");
    EXPECT_EQ(programClock(fake), "06/17/1990 08:00:00");
    EXPECT_EQ(fake.state.launch.launchDateText, "06/15/1990");
    EXPECT_EQ(fake.state.launch.launchTimeText, "12:00:00 UTC");
}

TEST(SetMetDialog, Entries) {
    struct Case {
        std::string days, time;
        std::string utcAfter;
    };
    // Days may be fractional or negative, and the time is always added forward: -1 day and 01:00
    // give 12:00 - 24 h + 1 h, 13:00 on 06/14. Text after a number is dropped, and a time without
    // a number counts as zero.
    const std::vector<Case> cases = {
        {"", "", "06/15/1990 12:00:00"},
        {"1.5", "", "06/17/1990 00:00:00"},
        {"-1", "01:00", "06/14/1990 13:00:00"},
        {"0", "30:00:00G", "06/16/1990 18:00:00"},  // the suffix changes nothing
        {"10 days", "x", "06/25/1990 12:00:00"},
        {"1e300", "", "06/15/1990 19:00:00"},  // off the calendar: real time
    };
    for (const auto& c : cases) {
        FakePlatform fake;
        pacific(fake);
        elementMissionWithLaunch(fake.state);
        fake.keyboard.type(c.days + "\r" + c.time + "\r\r");
        setMetDialog(fake.ctx);
        EXPECT_EQ(programUtc(fake), c.utcAfter) << c.days << " " << c.time;
        EXPECT_EQ(fake.state.clockSettings.utcLabel, " UTC");
    }
}

// An element set with its epoch at 06/15/1990 06:00:00 UTC (day 166.25).
void elementMissionWithoutLaunch(ProgramState& s) {
    elementMissionWithLaunch(s);
    // Cleared after the shared setup, which fills in a launch; the remaining fields stay as set
    // there.
    s.mission.metLaunchDate = 0;
    s.mission.metLaunchTime = 0;
    s.elements.epochYear = 90;
    // Day 166 of 1990 is June 15 (151 days through May, plus 15), so this and the Julian date
    // below name the same instant.
    s.elements.epochDay = 166.25;
    s.elements.epochJulianDay = June15 + 0.25;
}

TEST(SetMetDialog, WithoutALaunchDateTheEpochBecomesTheLaunch) {
    FakePlatform fake;
    pacific(fake);
    elementMissionWithoutLaunch(fake.state);
    fake.keyboard.type("1\r\r\r");
    setMetDialog(fake.ctx);
    expectGolden(fake.display.textDump(), "time_met_caution.txt");
    EXPECT_EQ(fake.state.mission.metLaunchDate, June15);
    // The epoch is split into midnight and seconds of the day: 0.25 * 86400 = 21600. It stays in
    // the mission after the dialog closes.
    EXPECT_EQ(fake.state.mission.metLaunchTime, 21600);
    EXPECT_EQ(programUtc(fake), "06/16/1990 06:00:00");
}

TEST(SetMetDialog, TheCautionIsGoneAfterSpace) {
    FakePlatform fake;
    pacific(fake);
    elementMissionWithoutLaunch(fake.state);
    // Two empty fields and SPACE for the first page, then two empty fields and ENTER for the
    // second.
    fake.keyboard.type("\r\r \r\r\r");
    setMetDialog(fake.ctx);
    EXPECT_EQ(fake.row(19), std::string(80, ' '));
    EXPECT_EQ(fake.row(23), std::string(80, ' '));
    // The second pass must leave the launch taken from the epoch where it was.
    EXPECT_EQ(fake.state.mission.metLaunchTime, 21600);
    EXPECT_EQ(programUtc(fake), "06/15/1990 06:00:00");
}

}  // namespace
}  // namespace zentrack

/*
 * Runs the program clock against a fake platform whose date and second of day are set by hand. An
 * offset in days is stored in the state, applySimOffset splits it into parts and sets the caption,
 * and readClock combines them with the platform clock into local and UTC fields. refreshClock then
 * puts these on rows 7 and 8 and leaves the cursor as its caller asks. The table cases each build
 * a new FakePlatform or ProgramState, so nothing carries over from one case to the next.
 */
#include "timekeeping/ProgramClock.h"

#include <gtest/gtest.h>

#include "support/FakePlatform.h"
#include "timekeeping/Calendar.h"
#include "timekeeping/TimeDateText.h"

namespace zentrack {
namespace {

using testing::FakePlatform;

// wholeDays and secondsPart are what applySimOffset makes of offsetDays; carry is the extra day
// step that readClock finds when the seconds part crosses midnight.
struct SimCase {
    double offsetDays;
    double realSeconds;  // on 06/15/1990
    double wholeDays, secondsPart;
    const char* time;
    int carry;
    const char* date;
};

// For 1.75 days the parts are 1 day and 0.75 * 86400 = 64800 s. 50000 + 64800 = 114800 s passes
// midnight, leaving 28400 s = 07:53:20 with a carry of 1, so the date moves 1 + 1 days to the
// 17th. Negative offsets split toward zero: -2.5 gives -2 days and -43200 s.
TEST(ProgramClock, SimulatedOffsetCarriesIntoTheDate) {
    const SimCase cases[] = {
        {-0.25, 3 * 3600.0, 0, -21600, "21:00:00", -1, "06/14/1990"},
        {1.75, 50000, 1, 64800, "07:53:20", 1, "06/17/1990"},
        {0, 45296, 0, 0, "12:34:56", 0, "06/15/1990"},
        {-2.5, 50000, -2, -43200, "01:53:20", 0, "06/13/1990"},
        {200.0, 0, 200, 0, "00:00:00", 0, "01/01/1991"},
    };
    for (const auto& c : cases) {
        FakePlatform fake;
        fake.clock.set(6, 15, 1990, c.realSeconds);
        fake.state.simClock.offsetDays = c.offsetDays;
        // Must follow the change of offsetDays, because it derives the two parts from it.
        applySimOffset(fake.state);
        EXPECT_EQ(fake.state.simClock.offsetWholeDays, c.wholeDays) << c.offsetDays;
        EXPECT_NEAR(fake.state.simClock.offsetSecondsPart, c.secondsPart, 1e-6) << c.offsetDays;
        readClock(fake.ctx);
        EXPECT_EQ(fake.state.clock.localTimeText, c.time) << c.offsetDays;
        EXPECT_EQ(fake.state.simClock.dayCarry, c.carry) << c.offsetDays;
        EXPECT_EQ(fake.state.clock.localDateText, c.date) << c.offsetDays;
        // The numeric date has to include the offset too, and agree with the separate day, month
        // and year fields.
        EXPECT_EQ(fake.state.clock.localDateJd,
                  julianDayFromDate(fake.state.clock.day, fake.state.clock.month, fake.state.clock.year));
    }
}

TEST(ProgramClock, CaptionFollowsTheOffsetExactly) {
    ProgramState state;
    // 1e-9 day is under a tenth of a millisecond, yet it counts as simulated: only an offset of
    // exactly 0 is current time.
    state.simClock.offsetDays = 1e-9;
    applySimOffset(state);
    EXPECT_EQ(state.simClock.caption, "Simulated");
    state.simClock.offsetDays = 0;
    applySimOffset(state);
    EXPECT_EQ(state.simClock.caption, "Current");
}

// Only a daylight flag of 1 picks the daylight names; a flag of 2 gives PST like 0. Offsets
// without a name, such as -3.5, give an empty label.
TEST(ProgramClock, ZoneLabelTable) {
    const struct {
        double offset;
        int daylight;
        const char* label;
    } cases[] = {
        {-8, 1, " PDT"}, {-7, 1, " MDT"}, {-6, 1, " CDT"}, {-5, 1, " EDT"}, {0, 1, " BST"},
        {1, 1, ""},      {-8, 0, " PST"}, {-7, 0, " MST"}, {-6, 0, " CST"}, {-5, 0, " EST"},
        {0, 0, " GMT"},  {1, 0, " CET"},  {-3.5, 0, ""},   {-8, 2, " PST"}, {5, 0, ""},
    };
    for (const auto& c : cases) {
        ProgramState state;
        // An old label shows whether the no-name cases really clear it.
        state.clockSettings.zoneLabel = "junk";
        state.clockSettings.utcOffsetHours = c.offset;
        state.clockSettings.daylightFlag = static_cast<Int16>(c.daylight);
        updateZoneLabel(state);
        EXPECT_EQ(state.clockSettings.zoneLabel, c.label) << c.offset << " " << c.daylight;
    }
}

// UTC is local time minus the total offset. For PDT, 72000 + 25200 = 97200 s, which becomes 10800
// s on the next day. In the other direction the seconds stay negative: 1800 - 3600 = -1800 while
// the date text already shows the 14th, so code using utcSecondsOfDay must expect values below 0.
TEST(ProgramClock, UtcAcrossMidnightInBothDirections) {
    struct {
        double offsetHours;
        int daylight;
        double localSeconds;
        double utcSeconds;
        const char* utcDate;
    } cases[] = {
        {-8, 1, 20 * 3600.0, 3 * 3600.0, "06/16/1990"},  // PDT evening is next day UTC
        {1, 0, 1800, -1800, "06/14/1990"},               // CET just after midnight
        {0, 0, 43200, 43200, "06/15/1990"},
    };
    for (const auto& c : cases) {
        FakePlatform fake;
        fake.clock.set(6, 15, 1990, c.localSeconds);
        ClockSettings& s = fake.state.clockSettings;
        s.utcOffsetHours = c.offsetHours;
        s.daylightFlag = static_cast<Int16>(c.daylight);
        // The total is kept as a separate field, so it is set here to agree with the other two: (1
        // - 8) * 3600 = -25200 s.
        s.totalOffsetSeconds = (s.daylightFlag + s.utcOffsetHours) * 3600.0;
        readClock(fake.ctx);
        EXPECT_EQ(fake.state.clock.utcSecondsOfDay, c.utcSeconds);
        EXPECT_EQ(fake.state.clock.utcDateText, c.utcDate);
        EXPECT_DOUBLE_EQ(fake.state.clock.utcJd,
                         2448057.5 + (c.localSeconds - s.totalOffsetSeconds) / 86400.0);
    }
}

TEST(ProgramClock, ClockLineShowsUtcOfThePreviousDay) {
    FakePlatform fake;
    fake.clock.set(6, 15, 1990, 1800);
    ClockSettings& s = fake.state.clockSettings;
    s.utcOffsetHours = 1;
    s.totalOffsetSeconds = 3600;
    updateZoneLabel(fake.state);
    ASSERT_TRUE(refreshClock(fake.ctx, CursorAfterClock::Hidden));
    // 19 blanks, 42 characters of text and 19 blanks fill the 80 columns, so leftovers at either
    // side would show.
    EXPECT_EQ(fake.row(7), std::string(19, ' ') + "Current time:  00:30:00 CET   23:30:00 UTC" + std::string(19, ' '));
    EXPECT_EQ(fake.row(8), std::string(19, ' ') + "Current date:    06/15/1990     06/14/1990" + std::string(19, ' '));
}

TEST(ProgramClock, ClockLineColoursAndSimulatedColumn) {
    FakePlatform fake;
    fake.state.simClock.offsetDays = 0.5;
    applySimOffset(fake.state);
    readClock(fake.ctx);
    // drawClockLine is called directly here, without refreshClock, so the test supplies the UTC
    // text itself.
    fake.state.utcTimeLine = "   00:00:00 UTC";
    drawClockLine(fake.ctx);
    const ColourTable& colours = fake.state.colours;
    // substr counts from 0 and colourAt from 1, so index 18 is column 19. The 17-character caption
    // puts the local time at column 36.
    EXPECT_EQ(fake.row(7).substr(18, 17), "Simulated time:  ");
    EXPECT_EQ(fake.colourAt(7, 19), colours.Green);
    EXPECT_EQ(fake.colourAt(7, 36), colours.LightGreen);  // local time
    EXPECT_EQ(fake.colourAt(7, 48), colours.LightCyan);   // UTC time
    EXPECT_EQ(fake.row(8).substr(18, 19), "Simulated date:    ");
    EXPECT_EQ(fake.colourAt(8, 38), colours.LightGreen);
    EXPECT_EQ(fake.colourAt(8, 53), colours.LightCyan);
}

TEST(ProgramClock, RefreshRedrawsOncePerSecondAndPlacesTheCursor) {
    FakePlatform fake;
    fake.clock.set(6, 15, 1990, 100.0);
    fake.state.promptRow = 23;
    fake.state.promptColumn = 36;
    // A position away from the prompt tells a cursor moved to the prompt from one put back where
    // it was.
    fake.display.locate(12, 5);
    EXPECT_TRUE(refreshClock(fake.ctx, CursorAfterClock::MenuPrompt));
    EXPECT_EQ(fake.display.cursorRow(), 23);
    EXPECT_EQ(fake.display.cursorColumn(), 36);
    EXPECT_TRUE(fake.display.cursorVisible());
    EXPECT_EQ(fake.display.foreground(), fake.state.colours.BrightWhite);
    EXPECT_FALSE(refreshClock(fake.ctx, CursorAfterClock::MenuPrompt));  // same second

    // Without a new second the next refresh would return false and draw nothing, leaving the
    // cursor rules untested.
    fake.clock.advance(1.0);
    fake.display.locate(12, 5);
    EXPECT_TRUE(refreshClock(fake.ctx, CursorAfterClock::EntryField));
    EXPECT_EQ(fake.display.cursorRow(), 12);
    EXPECT_EQ(fake.display.cursorColumn(), 5);
    EXPECT_TRUE(fake.display.cursorVisible());
    EXPECT_EQ(fake.display.foreground(), fake.state.colours.LightCyan);

    fake.clock.advance(1.0);
    EXPECT_TRUE(refreshClock(fake.ctx, CursorAfterClock::Hidden));
    EXPECT_FALSE(fake.display.cursorVisible());
    // 100 s plus two advances is 102 s, or 00:01:42.
    EXPECT_EQ(fake.state.utcTimeLine, "   00:01:42 UTC");
}

// The letter may stand anywhere in the entry, whereas parseTime looks only at the last character:
// "12:00 U " sets the UTC label here but is a local time there.
TEST(ProgramClock, UtcLabelFromTheWholeEntry) {
    const struct {
        const char* entry;
        const char* before;
        const char* after;
    } cases[] = {
        {"10:00g", " UTC", " GMT"},
        {"10:00", " GMT", " GMT"},     // no letter: the label stays
        {"g u", " GMT", " UTC"},       // both letters: UTC wins
        {"12:00 U ", " GMT", " UTC"},  // anywhere in the text
    };
    for (const auto& c : cases) {
        ProgramState state;
        state.clockSettings.utcLabel = c.before;
        std::string entry = c.entry;
        // The entry is also turned to upper case in place, which the loop below checks.
        chooseUtcLabel(state, entry);
        EXPECT_EQ(state.clockSettings.utcLabel, c.after) << c.entry;
        for (char ch : entry) EXPECT_FALSE(ch >= 'a' && ch <= 'z') << entry;
    }
}

// The target is given as a midnight Julian day plus seconds of that day. 7 * 3600 + 12 s must read
// back as 07:00:12.
TEST(ProgramClock, SetSimulatedLocalShiftsTheProgramClockToTheTarget) {
    FakePlatform fake;
    fake.clock.set(6, 15, 1990, 50000.25);
    const double target = julianDayFromDate(12, 4, 1981);
    setSimulatedLocal(fake.ctx, target, 7 * 3600.0 + 12);
    EXPECT_EQ(fake.state.simClock.caption, "Simulated");
    readClock(fake.ctx);
    EXPECT_EQ(fake.state.clock.localDateText, "04/12/1981");
    EXPECT_EQ(fake.state.clock.localTimeText, "07:00:12");
}

TEST(ProgramClock, SleepUntilNextSecondLandsJustPastTheBoundary) {
    FakePlatform fake;
    fake.clock.set(6, 15, 1990, 100.4);
    fake.state.simClock.offsetDays = 0.3 / 86400.0;  // program clock at 100.7
    applySimOffset(fake.state);
    const double before = fake.clock.monotonic;
    sleepUntilNextSecond(fake.ctx);
    EXPECT_NEAR(fake.clock.monotonic - before, 0.3, 0.01);
    readTimeOfDay(fake.ctx);
    EXPECT_EQ(fake.state.clock.second, 41);
}

}  // namespace
}  // namespace zentrack

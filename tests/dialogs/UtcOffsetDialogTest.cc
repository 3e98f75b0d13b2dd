// The UTC offset and daylight dialog, and the total offset text of the
// options menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dialogs/UtcOffsetDialog.h"
#include "support/FakePlatform.h"
#include "support/Golden.h"
#include "support/HeadlessRun.h"

namespace zentrack {
namespace {

using testing::expectGolden;
using testing::FakePlatform;

// Runs the dialog with two typed lines and the key for "Press any key".
Next runDialog(FakePlatform& fake, const std::string& offset, const std::string& daylight) {
    fake.keyboard.type(offset + "\r" + daylight + "\r");
    fake.keyboard.press(keys::Space);
    return utcOffsetDialog(fake.ctx);
}

std::string settingsLine(FakePlatform& fake, int number) {
    std::string text = fake.files.files["ZENTRACK.INI"];
    std::size_t start = 0;
    for (int i = 1; i < number; ++i) start = text.find("\r\n", start) + 2;
    return text.substr(start, text.find("\r\n", start) - start);
}

TEST(UtcOffsetDialog, FirstStartWithEnterTwice) {
    FakePlatform fake;
    EXPECT_EQ(runDialog(fake, "", ""), Next::ReturnToMenu);
    const ClockSettings& clock = fake.state.clockSettings;
    EXPECT_EQ(clock.utcOffsetHours, 0);
    EXPECT_EQ(clock.daylightFlag, 0);
    EXPECT_EQ(clock.totalOffsetSeconds, 0);
    EXPECT_EQ(clock.zoneLabel, " GMT");
    EXPECT_EQ(settingsLine(fake, 7), "0,0,0");
    expectGolden(fake.display.textDump(), "utc_dialog_not_set.txt");
}

TEST(UtcOffsetDialog, AnOffsetBeyondTwelveBecomesZeroAndALocalLaunchIsConverted) {
    FakePlatform fake;
    ProgramState& s = fake.state;
    // The old offset of -8 with daylight must play no part in the result: 13 lies outside -12 to
    // 12 and becomes 0, and the flag alone gives 3600 s.
    s.clockSettings.utcOffsetHours = -8;
    s.clockSettings.daylightFlag = 1;
    s.settings.savedLaunchIsLocal = 1;
    s.savedMission.referenceDate = 2448005.5;
    s.savedMission.referenceTime = 1800;
    runDialog(fake, "13", "1");
    EXPECT_EQ(s.clockSettings.utcOffsetHours, 0);
    EXPECT_EQ(s.clockSettings.daylightFlag, 1);
    EXPECT_EQ(s.clockSettings.totalOffsetSeconds, 3600);
    EXPECT_EQ(s.clockSettings.zoneLabel, " BST");
    // Converted with the offset just entered: one hour back, into the day before.
    EXPECT_EQ(s.savedMission.referenceTime, 84600);
    // 1800 - 3600 = -1800 s, which wraps to 84600 on the previous day. With the old total of
    // -25200 it would have been 27000 on the same day.
    EXPECT_EQ(s.savedMission.referenceDate, 2448004.5);
    EXPECT_EQ(s.settings.savedLaunchIsLocal, 0);
    expectGolden(fake.display.textDump(), "utc_dialog_set_before.txt");
}

TEST(UtcOffsetDialog, APreviousOffsetIsShownAndKeptOnEnter) {
    FakePlatform fake;
    fake.state.clockSettings.utcOffsetHours = 5.5;
    runDialog(fake, "", "");
    EXPECT_EQ(fake.row(19).substr(0, 41), "Enter UTC Offset (hours) [  5.50]:       ");
    EXPECT_EQ(fake.state.clockSettings.utcOffsetHours, 5.5);
    EXPECT_EQ(settingsLine(fake, 7), "5.5,0,0");
}

TEST(UtcOffsetDialog, TypedValues) {
    struct Case {
        double before;
        Int16 daylightBefore;
        std::string offset, daylight;
        double offsetAfter;
        Int16 daylightAfter;
    };
    // -12 is still accepted, while 12.01 and -13 become 0. Text without a number also becomes 0,
    // whereas an empty entry keeps the value from before, so "abc" loses the 3. The daylight entry
    // ends as 0 or 1: 0.5 gives 0, while 1.5 and -3 give 1.
    const std::vector<Case> cases = {
        {-99, 0, "5.5", "", 5.5, 0},  {-8, 1, "", "", -8, 1},     {0, 0, "-12", "0", -12, 0},
        {0, 0, "12.01", "0", 0, 0},   {0, 0, "-13", "0", 0, 0},   {3, 0, "abc", "0", 0, 0},
        {0, 0, "-3.5", "0.5", -3.5, 0}, {0, 0, "1", "1.5", 1, 1}, {0, 1, "1", "-3", 1, 1},
        {0, 1, "1", "0", 1, 0},
    };
    for (const auto& c : cases) {
        FakePlatform fake;
        fake.state.clockSettings.utcOffsetHours = c.before;
        fake.state.clockSettings.daylightFlag = c.daylightBefore;
        runDialog(fake, c.offset, c.daylight);
        const ClockSettings& clock = fake.state.clockSettings;
        std::string label = "[" + c.offset + "] [" + c.daylight + "]";
        EXPECT_EQ(clock.utcOffsetHours, c.offsetAfter) << label;
        EXPECT_EQ(clock.daylightFlag, c.daylightAfter) << label;
        // The total is not set before the run, so the dialog has to derive it from the two values
        // it ends up with: -3.5 hours without daylight is -12600 s.
        EXPECT_EQ(clock.totalOffsetSeconds, (c.offsetAfter + c.daylightAfter) * 3600) << label;
    }
}

TEST(UtcOffsetDialog, ExplanationInTheLightGreenSlotEvenWithoutColour) {
    FakePlatform fake;
    fake.state.display.colourOn = 0;
    fake.state.colours.LightGreen = 15;  // the monochrome table
    fake.display.setForeground(7);
    runDialog(fake, "", "");
    EXPECT_EQ(fake.colourAt(1, 1), 7) << "the heading's colour is ignored without colour";
    // With colour off, the explanation rows still take the LightGreen slot of the table, 15, while
    // the heading stays at the foreground 7 set above.
    EXPECT_EQ(fake.colourAt(3, 1), 15);
    EXPECT_EQ(fake.colourAt(12, 1), 15);
}

TEST(UtcOffsetDialog, AFailedSaveEndsInTheErrorPath) {
    FakePlatform fake;
    fake.files.failWrites = true;
    EXPECT_THROW(runDialog(fake, "1", "0"), FileError);
}

// A quit request (a signal, the window closed) while the dialog waits for
// an entry leaves the clock settings as they were: an offset that was never
// set stays unset, so the dialog comes again at the next start.
TEST(UtcOffsetDialog, AnUnfinishedDialogChangesNothing) {
    struct QuitAfterKeys : testing::ScriptedKeyboard {
        std::string poll() override {
            // Running out of queued keys stands for the quit request, so the length of the typed
            // text decides at which prompt the dialog is interrupted.
            if (keys.empty()) throw QuitRequested{};
            return ScriptedKeyboard::poll();
        }
    };
    struct Case {
        const char* what;
        double offsetBefore;
        Int16 daylightBefore;
        std::string typed;
    };
    const Case cases[] = {
        {"first start, quit at the offset", -99, 0, ""},
        {"first start, empty offset, quit at the daylight flag", -99, 0, "\r"},
        {"first start, offset typed, quit at the daylight flag", -99, 0, "5.5\r"},
        {"from the options menu, quit at the daylight flag", -8, 1, "3\r"},
        {"both typed, quit before the last ENTER", -8, 1, "3\r0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakePlatform fake;
        QuitAfterKeys keyboard;
        keyboard.type(c.typed);
        // The dialog gets the throwing keyboard through a platform of its own; state and files are
        // still those of fake, which is where the checks below look.
        Platform platform{fake.display, keyboard, fake.clock, fake.files, fake.printer, fake.shell};
        Context ctx{fake.state, platform};
        ClockSettings& clock = fake.state.clockSettings;
        clock.utcOffsetHours = c.offsetBefore;
        clock.daylightFlag = c.daylightBefore;
        clock.totalOffsetSeconds = (c.offsetBefore + c.daylightBefore) * 3600.0;
        EXPECT_THROW(utcOffsetDialog(ctx), QuitRequested);
        EXPECT_EQ(clock.utcOffsetHours, c.offsetBefore);
        EXPECT_EQ(clock.daylightFlag, c.daylightBefore);
        EXPECT_EQ(clock.totalOffsetSeconds, (c.offsetBefore + c.daylightBefore) * 3600.0);
        // No settings file may appear: saving belongs after the last entry, and even "3" and "0"
        // do not count until the final return is typed.
        EXPECT_FALSE(fake.files.exists("ZENTRACK.INI"));
    }
}

TEST(FormatTotalOffset, HundredthsCutNotRounded) {
    struct Case {
        double offset;
        Int16 daylight;
        std::string text;
    };
    // Hundredths are cut toward zero, so 5.559 gives 5.55. 0.29 * 100 comes out slightly below 29
    // in a double, and a bare cut would give 0.28. The sign follows the value even when the digits
    // are all zero: -0.001 gives -0.00, and 0 gives +0.00.
    const std::vector<Case> cases = {
        {-7, 0, "-7.00"},   {5.5, 0, "+5.50"},  {12, 0, "+12.00"}, {10.25, 0, "+10.25"}, {12, 1, "+13.00"},
        {5.559, 0, "+5.55"}, {-8, 1, "-7.00"},  {0, 0, "+0.00"},   {-12, 0, "-12.00"},  {0.29, 0, "+0.29"},
        {-3.5, 0, "-3.50"}, {-0.001, 0, "-0.00"}, {-8.1, 1, "-7.10"},
    };
    for (const auto& c : cases) {
        ProgramState s;
        s.clockSettings.utcOffsetHours = c.offset;
        // The flag adds a whole hour, -8 + 1 = -7.00. totalOffsetSeconds is not set here, so the
        // text has to come from these two fields.
        s.clockSettings.daylightFlag = c.daylight;
        formatTotalOffset(s);
        EXPECT_EQ(s.totalOffsetText, c.text) << c.offset << " + " << c.daylight;
    }
}

}  // namespace
}  // namespace zentrack

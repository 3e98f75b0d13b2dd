// Entry fields and screen helpers driven with scripted keys on the fake platform.
#include "timekeeping/EntryFields.h"

#include <gtest/gtest.h>

#include "support/FakePlatform.h"
#include "timekeeping/ProgramClock.h"

namespace zentrack {
namespace {

using testing::FakePlatform;

// Only "1", "2" and "3" add text, and the second Backspace removes the "2", leaving "13". Enter
// must come last in the queue: a poll of the empty keyboard throws ScriptExhausted.
TEST(ReadEntryWithClock, EditsIgnoringControlAndExtendedKeys) {
    FakePlatform fake;
    fake.display.locate(12, 30);
    for (const std::string& key : {keys::Backspace, std::string("1"), std::string("2"), keys::Backspace,
                                   keys::function(1), keys::Escape, keys::Up, std::string("\x01"),
                                   std::string("3"), keys::Enter})
        fake.keyboard.press(key);
    EXPECT_EQ(readEntryWithClock(fake.ctx), "13");
    // Backspace on the empty entry did not move back over the prompt.
    EXPECT_EQ(fake.row(12).substr(28, 5), " 13  ");
    // The entry began in column 30 and holds two characters, so the cursor stands in column 32.
    EXPECT_EQ(fake.display.cursorColumn(), 32);
}

TEST(ReadEntryWithClock, BackspaceLeavesTheCursorOnTheBlank) {
    FakePlatform fake;
    fake.display.locate(10, 1);
    fake.display.print("Title: ");
    fake.keyboard.type("ab");
    fake.keyboard.press(keys::Backspace);
    fake.keyboard.press(keys::Enter);
    EXPECT_EQ(readEntryWithClock(fake.ctx), "a");
    EXPECT_EQ(fake.row(10).substr(0, 10), "Title: a  ");
    // The prompt fills columns 1 to 7 and the "a" column 8, so the cursor rests in column 9, where
    // the "b" was blanked.
    EXPECT_EQ(fake.display.cursorColumn(), 9);
}

TEST(ReadEntryWithClock, IdleSecondsRedrawTheClockAndTypingShowsInLightCyan) {
    FakePlatform fake;
    fake.clock.set(6, 15, 1990, 8 * 3600.0);
    fake.state.clockRow = 9;  // the field always draws on row 7
    // Yellow is set beforehand so that light cyan on the typed character can only come from the
    // entry field.
    fake.display.setForeground(fake.state.colours.Yellow);
    fake.display.locate(14, 20);
    // One empty poll comes before each of the two keys, so the clock is drawn at 08:00:00 and
    // again at 08:00:01.
    fake.keyboard.idlePollsBeforeKey = 1;
    fake.keyboard.type("7");
    fake.keyboard.press(keys::Enter);
    EXPECT_EQ(readEntryWithClock(fake.ctx), "7");
    EXPECT_EQ(fake.state.clockRow, 7);
    EXPECT_EQ(fake.row(7).substr(19, 23), "Current time:  08:00:01");  // redrawn before each key
    // Text from row() is indexed from 0 while colourAt counts columns from 1, so index 19 and
    // column 20 are the same cell.
    EXPECT_EQ(fake.row(14)[19], '7');
    EXPECT_EQ(fake.colourAt(14, 20), fake.state.colours.LightCyan);
    EXPECT_TRUE(fake.display.cursorVisible());
}

TEST(ReadEntryWithClock, WaitingSleepsToEachNextSecondInsteadOfPolling) {
    FakePlatform fake;
    fake.clock.set(6, 15, 1990, 8 * 3600.0);
    fake.keyboard.idlePollsBeforeKey = 3;
    fake.keyboard.press(keys::Enter);
    const double start = fake.clock.monotonic;
    EXPECT_EQ(readEntryWithClock(fake.ctx), "");
    // Three idle polls, each followed by a sleep to the next whole second.
    EXPECT_EQ(fake.keyboard.emptyPolls, 3);
    // The tolerance covers the 1 ms that each read of the fake clock's time adds.
    EXPECT_NEAR(fake.clock.monotonic - start, 3.0, 0.02);
    // The clock is drawn before each sleep, so after three seconds it still shows the time at the
    // start of the third, 08:00:02.
    EXPECT_EQ(fake.row(7).substr(34, 8), "08:00:02");
}

TEST(PlainLineEntry, TypingAndBackspaceWithoutTheClock) {
    FakePlatform fake;
    fake.display.locate(5, 1);
    // Empty polls before every key make the entry really wait, so the blank row 7 checked at the
    // end proves that waiting draws no clock here.
    fake.keyboard.idlePollsBeforeKey = 2;
    fake.keyboard.type("ab");
    fake.keyboard.press(keys::Backspace);
    fake.keyboard.press(keys::function(2));
    fake.keyboard.type("c");
    fake.keyboard.press(keys::Enter);
    EXPECT_EQ(plainLineEntry(fake.ctx), "ac");
    EXPECT_EQ(fake.row(5).substr(0, 3), "ac ");
    EXPECT_EQ(fake.row(7), std::string(80, ' '));
}

TEST(AcceptOrRepeat, SpaceReturnsToRealTimeEnterKeepsTheOffset) {
    // Each answer gets a fresh platform, because Space changes the simulated clock's state.
    for (const std::string& answer : {keys::Space, keys::Enter}) {
        FakePlatform fake;
        fake.state.simClock.offsetDays = 2.5;
        applySimOffset(fake.state);
        fake.state.clockRow = 7;
        fake.display.locate(20, 44);
        fake.keyboard.idlePollsBeforeKey = 1;
        // "x" and Escape are no answers; they must be passed over without ending the wait or
        // showing on the screen.
        fake.keyboard.press("x");
        fake.keyboard.press(keys::Escape);
        fake.keyboard.press(answer);
        EXPECT_EQ(acceptOrRepeat(fake.ctx), answer);
        EXPECT_EQ(fake.row(20)[43], '_');
        EXPECT_EQ(fake.colourAt(20, 44), fake.state.colours.BrightWhite);
        // Unlike readEntryWithClock, which leaves the cursor visible, this wait ends with it
        // hidden.
        EXPECT_FALSE(fake.display.cursorVisible());
        EXPECT_EQ(fake.row(7).substr(18, 9), "Simulated");  // drawn while waiting
        if (answer == keys::Space) {
            EXPECT_EQ(fake.state.simClock.offsetDays, 0.0);
            EXPECT_EQ(fake.state.simClock.caption, "Current");
        } else {
            EXPECT_EQ(fake.state.simClock.offsetDays, 2.5);
        }
    }
}

TEST(ReadDegrees, DegreesMinutesAndSeconds) {
    // Minutes count as sixtieths and seconds as 3600ths: 33 + 45/60 + 30/3600 = 33.758333. A minus
    // sign on either part tested makes the whole angle negative, so "-118,20" is -(118 + 20/60)
    // and "12,-30" is -12.5.
    const struct {
        const char* line;
        // 1 means an angle was read, 0 that nothing was entered and -1 that "*" was typed. With 0
        // and -1 the caller's value stays as it was, here 99.0.
        int result;
        double value;
    } cases[] = {
        {"33,45,30", 1, 33.758333333},
        {"-118,20", 1, -118.333333333},
        {"12,-30", 1, -12.5},
        {"45.5", 1, 45.5},
        {"10:30", 1, 10.0},  // only commas separate the parts
        {"", 0, 99.0},
        {"*", -1, 99.0},
    };
    for (const auto& c : cases) {
        FakePlatform fake;
        fake.keyboard.type(c.line);
        fake.keyboard.press(keys::Enter);
        double value = 99.0;
        EXPECT_EQ(readDegrees(fake.ctx, value), c.result) << c.line;
        EXPECT_NEAR(value, c.value, 1e-8) << c.line;
    }
}

TEST(ScreenHelpers, CentreTextRoundsHalvesToEven) {
    FakePlatform fake;
    // After the text come the row, the first column and the width. (80 - 63) / 2 is 8.5, and
    // rounding to even leaves 8 blanks on the left and 9 on the right; rounding halves up would
    // give 9 and 8.
    centreText(fake.ctx, std::string(63, 'x'), 3, 1, 80);  // 8.5 blanks -> 8
    centreText(fake.ctx, std::string(38, 'y'), 4, 1, 80);  // 21
    centreText(fake.ctx, "abcdef", 5, 11, 4);              // cut to the width
    EXPECT_EQ(fake.row(3), std::string(8, ' ') + std::string(63, 'x') + std::string(9, ' '));
    EXPECT_EQ(fake.row(4), std::string(21, ' ') + std::string(38, 'y') + std::string(21, ' '));
    EXPECT_EQ(fake.row(5).substr(10, 5), "abcd ");
}

TEST(ScreenHelpers, ClearRowBlanksTheRowAndReturnsToItsStart) {
    FakePlatform fake;
    fake.display.locate(6, 1);
    fake.display.print(std::string(80, 'z'));
    clearRow(fake.ctx, 6);
    EXPECT_EQ(fake.row(6), std::string(80, ' '));
    EXPECT_EQ(fake.display.cursorRow(), 6);
    EXPECT_EQ(fake.display.cursorColumn(), 1);
}

TEST(ScreenHelpers, MenuLineColumnsStateWordsAndBracketColour) {
    FakePlatform fake;
    const ColourTable& colours = fake.state.colours;
    fake.display.locate(10, 1);
    // The number chooses the state column: -100 leaves it out, so the text starts in column 17; 1
    // shows ON and 11 shows EUR there, and 100 keeps it blank, with the text in column 25.
    menuLine(fake.ctx, "F1", -100, "Start tracking");
    menuLine(fake.ctx, "F2", 1, "Grid lines (map)");
    menuLine(fake.ctx, "F3", 11, "Map centre");
    menuLine(fake.ctx, "F4", 100, "Information");
    EXPECT_EQ(fake.row(10).substr(0, 31), "         F1     Start tracking ");
    EXPECT_EQ(fake.row(11).substr(0, 41), "         F2     ON      Grid lines (map) ");
    EXPECT_EQ(fake.row(12).substr(0, 35), "         F3     EUR     Map centre ");
    EXPECT_EQ(fake.row(13).substr(0, 36), "         F4             Information ");
    EXPECT_EQ(fake.colourAt(11, 10), colours.Yellow);
    EXPECT_EQ(fake.colourAt(11, 17), colours.LightGreen);
    EXPECT_EQ(fake.colourAt(11, 25), colours.LightCyan);
    // "Grid lines " takes 11 columns from column 25, which puts the bracket in column 36.
    EXPECT_EQ(fake.colourAt(11, 36), colours.Magenta);  // from the "("
    // Every call ends on the start of a new line, so four lines from row 10 leave the cursor on
    // row 14.
    EXPECT_EQ(fake.display.cursorRow(), 14);
}

TEST(ScreenHelpers, MenuLineOnARowAndTheSelectPrompt) {
    FakePlatform fake;
    fake.display.locate(3, 40);
    // With a row given, the cursor's earlier place at row 3 is ignored, and the cursor ends on the
    // row below the line.
    menuLine(fake.ctx, 12, "ENTER", -100, "Return to MAIN MENU");
    EXPECT_EQ(fake.row(12).substr(0, 36), "         ENTER  Return to MAIN MENU ");
    EXPECT_EQ(fake.row(3), std::string(80, ' '));
    EXPECT_EQ(fake.display.cursorRow(), 13);

    selectFunctionPrompt(fake.ctx, 14);
    EXPECT_EQ(fake.row(14).substr(0, 36), "         Select desired function:   ");
    EXPECT_EQ(fake.colourAt(14, 10), fake.state.colours.Yellow);
    EXPECT_EQ(fake.state.promptRow, 14);
    // The prompt is 9 blanks, 24 characters of text and 3 blanks, so column 36 is the last of
    // those blanks.
    EXPECT_EQ(fake.state.promptColumn, 36);  // where the menu echoes its key
}

TEST(TextHelpers, CollapseBlanksLeavesSingleBlanks) {
    struct Case { const char* text; const char* collapsed; };
    // Runs of blanks shrink to one even at the ends; nothing is trimmed, so five blanks become one
    // and not an empty string.
    for (const Case& c : {Case{"", ""}, Case{"STS-29   Discovery  (DEMO)", "STS-29 Discovery (DEMO)"},
                          Case{"  lead and trail  ", " lead and trail "}, Case{"one two", "one two"},
                          Case{"     ", " "}}) {
        EXPECT_EQ(collapseBlanks(c.text), c.collapsed) << c.text;
    }
}

TEST(ScreenHelpers, PressAnyKeyConsumesOneKey) {
    FakePlatform fake;
    fake.display.locate(24, 1);
    fake.keyboard.idlePollsBeforeKey = 2;
    // A function key counts as any key too. The "q" behind it must stay queued, which shows that
    // exactly one key was taken.
    fake.keyboard.press(keys::function(5));
    fake.keyboard.press("q");
    pressAnyKey(fake.ctx);
    EXPECT_EQ(fake.row(24).substr(0, 30), "Press any key to continue ... ");
    // ASSERT is needed here because front() on an empty queue is undefined.
    ASSERT_EQ(fake.keyboard.keys.size(), 1u);
    EXPECT_EQ(fake.keyboard.keys.front(), "q");
}

}  // namespace
}  // namespace zentrack

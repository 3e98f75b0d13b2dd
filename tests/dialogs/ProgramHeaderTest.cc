// The program header of menus and dialogs and the title screen.
#include "dialogs/ProgramHeader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/FakePlatform.h"
#include "support/Golden.h"
#include "support/HeadlessRun.h"
#include "timekeeping/ProgramClock.h"

namespace zentrack {
namespace {

using testing::expectGolden;
using testing::FakePlatform;

// 20:15:42 PDT on 06/15/1990 is 03:15:42 UTC on the next day.
void pacificEvening(FakePlatform& fake) {
    fake.clock.set(6, 15, 1990, 20 * 3600.0 + 15 * 60 + 42);
    ClockSettings& s = fake.state.clockSettings;
    s.utcOffsetHours = -8;
    s.daylightFlag = 1;
    // (-8 + 1) * 3600 = -25200: the total has to agree with the hours and the flag above it, and
    // all three are in place before the zone label is updated.
    s.totalOffsetSeconds = -25200;
    updateZoneLabel(fake.state);
}

TEST(ProgramHeader, MenuHeaderInRealTime) {
    FakePlatform fake;
    pacificEvening(fake);
    drawMenuHeader(fake.ctx);
    EXPECT_EQ(fake.state.clockRow, 7);
    EXPECT_EQ(fake.state.utcTimeLine, "   03:15:42 UTC");
    expectGolden(fake.display.textDump(), "menu_header_current.txt");
}

TEST(ProgramHeader, TitleScreenWithSimulatedClock) {
    FakePlatform fake;
    pacificEvening(fake);
    // A day and a half back from 06/15 20:15:42 puts the program clock at 06/14 08:15:42 PDT. The
    // offset is written first because applySimOffset gets nothing but the state.
    fake.state.simClock.offsetDays = -1.5;
    applySimOffset(fake.state);
    drawTitleScreen(fake.ctx);
    EXPECT_EQ(fake.state.clockRow, 9);
    expectGolden(fake.display.textDump(), "title_screen_simulated.txt");
}

TEST(ProgramHeader, MonochromeStillShowsEveryLine) {
    FakePlatform fake;
    fake.state.display.colourOn = 0;
    ColourTable& c = fake.state.colours;
    // The seven darker slots share 7 and the eight brighter ones 15, so text can differ in
    // brightness but not in hue.
    c.Blue = c.Green = c.Cyan = c.Red = c.Magenta = c.Brown = c.White = 7;
    c.Grey = c.LightBlue = c.LightGreen = c.LightCyan = c.LightRed = c.LightMagenta = c.Yellow =
        c.BrightWhite = 15;
    drawMenuHeader(fake.ctx);
    EXPECT_NE(fake.row(2).find("Program ZENTRACK"), std::string::npos);
    EXPECT_NE(fake.row(4).find("Space Shuttle and Satellite Orbit Simulation"), std::string::npos);
    // 33 columns to the left of the 14 characters and 33 to the right centre the version in the
    // 80-column row.
    EXPECT_EQ(fake.row(5).substr(33, 14), " Version 9049 ");
    EXPECT_EQ(fake.row(7).substr(19, 13), "Current time:");
    EXPECT_EQ(fake.colourAt(2, 33), 7);  // colour output off: the foreground stays
}

}  // namespace
}  // namespace zentrack

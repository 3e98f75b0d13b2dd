// Settings files that the reader once got wrong: a seventh line that fails
// part-way, and numbers at the edge of the double range.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "files/SettingsFile.h"
#include "support/FakePlatform.h"

namespace zentrack {
namespace {

using testing::FakePlatform;

// Lines 1 to 6 of a settings file, then the seventh as given.
std::string withClockLine(const std::string& line7) {
    return "\"STS-31\"\r\n5426.92,28.45\r\n2448005.5,45000\r\n1\r\n0,0\r\n1,-1\r\n" + line7;
}

TEST(SettingsFuzzRegression, AClockLineThatFailsPartWayLeavesNoOffsetSoTheDialogFollows) {
    // Each of these reads the offset but fails on a later item of line 7.
    for (const char* line7 : {"-.1,_25,30\r\n", "-8,1\r\n", "5.5,x,0\r\n", "-8,1,400000\r\n"}) {
        FakePlatform fake;
        fake.state.display.kind = Vga640x480;
        fake.state.options.slowComputer = 1;
        fake.files.files["ZENTRACK.INI"] = withClockLine(line7);
        loadStartupSettings(fake.ctx);
        const ProgramState& s = fake.state;
        EXPECT_EQ(s.settings.savedLaunchIsLocal, 1) << line7;
        EXPECT_EQ(s.savedMission.utcOffsetRead, -99.0) << line7;
        EXPECT_EQ(s.savedMission.daylightFlagRead, 0) << line7;
        EXPECT_EQ(s.options.slowComputer, 1) << line7;
        // At start-up an offset at or below -90 opens the UTC offset dialog,
        // which converts the launch kept in local time.
        EXPECT_LE(s.clockSettings.utcOffsetHours, -90.0) << line7;
        EXPECT_EQ(s.lastMissionTitle, "STS-31") << line7;
    }
}

TEST(SettingsFuzzRegression, TheLargestDoublesAreWrittenSoThatTheWholeFileReadsBack) {
    // A 1E999 typed in reads as the largest double, whose 15-digit form
    // 1.79769313486232D+308 lies just beyond the double range: written so,
    // it would stop the reading of the file there. The mission's items
    // have ranges of their own now, which refuse such a value as an item
    // that cannot be read; it is written so that it reads as a number all
    // the same.
    constexpr double largest = std::numeric_limits<double>::max();
    ProgramState s;
    s.savedMission.inclination = largest;
    s.savedMission.longitudeAdjustment = -largest;
    s.clockSettings.utcLabel = " GMT";
    const std::string text = settingsFileText(s);
    EXPECT_NE(text.find("\r\n0,1.79769313486231D+308\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\n-1.79769313486231D+308,0\r\n"), std::string::npos) << text;

    // A site so far out is outside the site's range: line 9 is refused
    // and the built-in site stays.
    ProgramState farSite;
    farSite.site.siteLongitudeDeg = largest;
    ProgramState farBack;
    readSettingsText(farBack, settingsFileText(farSite));
    EXPECT_EQ(farBack.site.siteLongitudeDeg, Site{}.siteLongitudeDeg);
    EXPECT_EQ(farBack.settings.fileVersion, 0);
}

}  // namespace
}  // namespace zentrack

// The options menu: its screen on the colour and low-resolution displays,
// the toggles, the keys that leave it, and the information screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "dialogs/OptionsMenu.h"
#include "display/MapData.h"
#include "support/FakePlatform.h"
#include "support/Golden.h"
#include "support/HeadlessRun.h"
#include "timekeeping/ProgramClock.h"

namespace zentrack {
namespace {

using testing::expectGolden;
using testing::FakePlatform;

// A VGA set-up in Pacific daylight time (offset -8, daylight flag 1).
struct OptionsFake : FakePlatform {
    // The low-resolution display runs without colour, and kind and colourOn are set before
    // setUpColours gets the state. The total offset is written out as (-8 + 1) hours, so a test
    // that changes the offset must set all three clock fields and update the label again.
    explicit OptionsFake(Int16 kind = Vga640x480) {
        state.display.kind = kind;
        state.display.colourOn = kind == LowRes640x200 ? 0 : 1;
        setUpColours(state);
        state.clockSettings.utcOffsetHours = -8;
        state.clockSettings.daylightFlag = 1;
        state.clockSettings.totalOffsetSeconds = -7 * 3600;
        updateZoneLabel(state);
    }
    // Queues the keys and then runs the menu until it returns. The list has to end with a key that
    // leaves the menu; otherwise the fake keyboard runs dry and throws ScriptExhausted, which
    // runUntilWaiting relies on.
    Next run(const std::vector<std::string>& keys) {
        for (const std::string& key : keys) keyboard.press(key);
        return optionsMenu(ctx);
    }
    // The menu as it stands while waiting for a key.
    void runUntilWaiting(const std::vector<std::string>& keys = {}) { EXPECT_THROW(run(keys), ScriptExhausted); }
    // The state word is three characters wide, so ON is compared with a trailing space. The
    // parameter hides the function of the same name, hence this->row.
    std::string stateWord(int row) const { return this->row(row).substr(16, 3); }
};

// The options the toggle tests compare. A new toggle has to be added here too, or a key that
// changes it by mistake would go unnoticed.
auto optionFields(const Options& o) {
    return std::make_tuple(o.gridLines, o.savedGridLines, o.trackingStations, o.nodeData, o.slowComputer,
                           o.symbolBlinking, o.printerLog);
}

TEST(OptionsMenu, ScreenOnTheColourDisplay) {
    OptionsFake fake;
    fake.state.options.nodeData = 1;
    fake.state.commandText = "/EUR";
    fake.runUntilWaiting();
    expectGolden(fake, "options_menu_vga.txt");
    // The menu records where its prompt stands; the clock test at the end expects the cursor back
    // at this same place.
    EXPECT_EQ(fake.state.promptRow, 24);
    EXPECT_EQ(fake.state.promptColumn, 36);
}

TEST(OptionsMenu, ScreenOnTheLowResolutionDisplayHasNoGridOrStationLines) {
    OptionsFake fake(LowRes640x200);
    fake.state.clockSettings.utcOffsetHours = 0;
    fake.state.clockSettings.daylightFlag = 0;
    fake.state.clockSettings.totalOffsetSeconds = 0;
    // The constructor has already made the Pacific label, so it must be made again for the zero
    // offset.
    updateZoneLabel(fake.state);
    fake.runUntilWaiting();
    expectGolden(fake, "options_menu_lowres.txt");
}

TEST(OptionsMenu, Toggles) {
    const Int16 vga = Vga640x480, lowRes = LowRes640x200;
    struct Case {
        std::string label;
        Int16 kind;
        std::vector<std::string> keys;
        std::function<void(Options&)> expect;  // changes the options at start into the expected ones
        int row;                               // the row whose state word is checked
        std::string word;
    };
    // F10 turns node data on with the printer log but does not turn it off again, so the second
    // F10 case looks at row 15, the node data line. The low-resolution menu has no grid or station
    // lines and node data moves up to row 13; the OFF expected there after F3 is therefore the
    // node data state.
    const std::vector<Case> cases = {
        {"F3 grid lines", vga, {keys::function(3)}, [](Options& o) { o.gridLines = o.savedGridLines = 1; }, 13, "ON "},
        {"F3 twice", vga, {keys::function(3), keys::function(3)}, [](Options&) {}, 13, "OFF"},
        {"F4 stations", vga, {keys::function(4)}, [](Options& o) { o.trackingStations = 1; }, 14, "ON "},
        {"F5 node data", vga, {keys::function(5)}, [](Options& o) { o.nodeData = 1; }, 15, "ON "},
        {"F7 slow computer", vga, {keys::function(7)}, [](Options& o) { o.slowComputer = 1; }, 17, "ON "},
        {"F8 blinking", vga, {keys::function(8)}, [](Options& o) { o.symbolBlinking = 1; }, 18, "ON "},
        {"F8 twice", vga, {keys::function(8), keys::function(8)}, [](Options&) {}, 18, "OFF"},
        {"F10 printer log forces node data", vga, {keys::function(10)},
         [](Options& o) { o.printerLog = o.nodeData = 1; }, 20, "ON "},
        {"F10 twice keeps node data", vga, {keys::function(10), keys::function(10)},
         [](Options& o) { o.nodeData = 1; }, 15, "ON "},
        {"low resolution: F3 ignored", lowRes, {keys::function(3)}, [](Options&) {}, 13, "OFF"},
        {"low resolution: F4 ignored, F5 on", lowRes, {keys::function(4), keys::function(5)},
         [](Options& o) { o.nodeData = 1; }, 13, "ON "},
    };
    for (const Case& c : cases) {
        OptionsFake fake(c.kind);
        // Copied before the run, so expect describes just the change from the starting options,
        // and an unwanted change to another compared option fails the case.
        Options expected = fake.state.options;
        c.expect(expected);
        std::vector<std::string> keys = c.keys;
        // Toggles keep the menu open; ENTER ends the run. The menu text stays on the display, so
        // the state word can still be read afterwards.
        keys.push_back(keys::Enter);
        EXPECT_EQ(fake.run(keys), Next::MainMenu) << c.label;
        EXPECT_EQ(optionFields(fake.state.options), optionFields(expected)) << c.label;
        EXPECT_EQ(fake.stateWord(c.row), c.word) << c.label;
    }
}

TEST(OptionsMenu, KeysThatLeaveForTheMainMenu) {
    for (const std::string& key : {keys::Enter, keys::Escape, std::string("a"), std::string("Q"), keys::Up, keys::F11}) {
        OptionsFake fake;
        const Options before = fake.state.options;
        EXPECT_EQ(fake.run({key, keys::Enter}), Next::MainMenu);
        // The ENTER queued behind the tested key must still be there, which shows that the first
        // key alone closed the menu.
        EXPECT_EQ(fake.keyboard.keys.size(), 1u) << "the menu reads only one key";
        EXPECT_EQ(optionFields(fake.state.options), optionFields(before));
    }
}

TEST(OptionsMenu, MapCentreSwitchReplacesTheCommandTextAndReloads) {
    OptionsFake fake;
    // Any earlier command text is replaced as a whole by the first F6, not added to.
    fake.state.commandText = "/R /M";
    fake.state.mapLoaded = 1;
    EXPECT_EQ(fake.run({keys::function(6)}), Next::LoadMap);
    EXPECT_EQ(fake.state.commandText, "/EUR");
    EXPECT_EQ(fake.state.mapLoaded, 0);
    EXPECT_EQ(fake.state.mapReloadFromOptions, 1);

    // Both flags are put back so that the second run must set them again. The command text is left
    // at /EUR, from which F6 switches to an empty one.
    fake.state.mapLoaded = 1;
    fake.state.mapReloadFromOptions = 0;
    EXPECT_EQ(fake.run({keys::function(6)}), Next::LoadMap);
    EXPECT_EQ(fake.state.commandText, "");
    EXPECT_EQ(fake.state.mapLoaded, 0);
    EXPECT_EQ(fake.state.mapReloadFromOptions, 1);
}

TEST(OptionsMenu, F9LeadsToTheUtcOffsetDialog) {
    OptionsFake fake;
    EXPECT_EQ(fake.run({keys::function(9)}), Next::UtcOffsetDialog);
}

TEST(OptionsMenu, ALongSiteNameIsCutAtTheScreenEdge) {
    OptionsFake fake;
    const std::string name = "Observatory of a Very Long Place Name, Somewhere Far Away";
    fake.state.site.siteName = name;
    fake.runUntilWaiting();
    // 56 columns remain from index 24 to the edge. The fixed part takes 27, so 29 characters of
    // the name fit and the closing bracket is lost; the next row must stay intact and the stored
    // name whole.
    EXPECT_EQ(fake.row(12).substr(24), ("Set New Local Coordinates (" + name).substr(0, 56));
    EXPECT_EQ(fake.row(13).substr(9, 2), "F3");
    EXPECT_EQ(fake.state.site.siteName, name);
}

TEST(OptionsMenu, F2ChoosesASiteAndRedrawsTheClearedMenu) {
    OptionsFake fake;
    fake.files.files["ZENTRACK.CTY"] = "\"Kelmarsh, CA\",-118.4,33.8,186\r\n";
    fake.keyboard.press(keys::function(2));
    // F2 goes to the menu, this text to the city dialog it opens. The script then ends with the
    // menu drawn again and waiting.
    fake.keyboard.type("cal\r");
    fake.runUntilWaiting();
    EXPECT_EQ(fake.state.site.siteName, "Calaveras County, CA");
    EXPECT_EQ(fake.row(12).substr(24, 48), "Set New Local Coordinates (Calaveras County, CA)");
    EXPECT_EQ(fake.row(3), std::string(80, ' ')) << "the city dialog's text was cleared";
}

TEST(OptionsMenu, InformationScreen) {
    OptionsFake fake;
    fake.runUntilWaiting({keys::function(1)});
    expectGolden(fake, "options_information.txt");

    OptionsFake back;
    // The x closes the information screen and is not taken as a menu key; ENTER then leaves the
    // redrawn menu.
    EXPECT_EQ(back.run({keys::function(1), "x", keys::Enter}), Next::MainMenu);
    EXPECT_EQ(back.row(11).substr(9, 2), "F1") << "the menu is drawn again";
    EXPECT_EQ(back.row(25), std::string(80, ' '));
}

TEST(OptionsMenu, WaitsForAKeyWithTheClockRunning) {
    OptionsFake fake;
    // The keyboard reports no key three times before it hands over ENTER, so the menu has to go
    // through its waiting loop.
    fake.keyboard.idlePollsBeforeKey = 3;
    const double start = fake.clock.monotonic;
    // Filled in beforehand so that the empty text expected at the end shows that the menu cleared
    // it.
    fake.state.track.shownLocalDate = "06/15/1990";
    EXPECT_EQ(fake.run({keys::Enter}), Next::MainMenu);
    // Each empty poll sleeps to the next second instead of polling again at once.
    EXPECT_EQ(fake.keyboard.emptyPolls, 3);
    EXPECT_GE(fake.clock.monotonic - start, 2.0);
    EXPECT_EQ(fake.row(7).substr(34, 8), "12:00:02") << "the clock line as the last empty poll left it";
    // Drawing the clock line moves the cursor, so it must be put back at the prompt afterwards.
    EXPECT_EQ(fake.display.cursorRow(), 24);
    EXPECT_EQ(fake.display.cursorColumn(), 36);
    EXPECT_EQ(fake.state.track.shownLocalDate, "");
}

}  // namespace
}  // namespace zentrack

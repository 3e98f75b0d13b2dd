// A quit request (a signal, the window closed) while a mission dialog
// waits: the settings file written on the way out holds the mission as it
// was when the dialog was entered.
#include <gtest/gtest.h>

#include <string>

#include "files/SettingsFile.h"
#include "platform/ProgramEnd.h"
#include "shell/MissionFlow.h"
#include "shell/StartUp.h"
#include "support/FakePlatform.h"

namespace zentrack::testing {
namespace {

// A simple-model mission "STS-31  Hubble", Pacific time with daylight
// saving, the built-in site.
const std::string SimpleMission =
    "\"STS-31  Hubble\"\r\n5426.92,28.45\r\n2448005.5,45000\r\n1\r\n0,0\r\n0,1\r\n-8,1,0\r\n"
    "0,\"\",\"\"\r\n\"Kelmarsh, CA\",-118.4,33.8,186\r\n9049,0,0,0,\" UTC\"\r\n";

const std::string Iss = "ISS (ZARYA)\r\n"
                        "1 25544U 98067A   19366.82137887  .00016717  00000-0  10270-3 0  9129\r\n"
                        "2 25544  51.6392  96.6358 0005156  88.7140 271.4601 15.49497216  6061\r\n";

// The keys typed, then a quit request at the next wait for a key.
struct QuitAfterKeys : ScriptedKeyboard {
    std::string poll() override {
        if (keys.empty()) throw QuitRequested{};
        return ScriptedKeyboard::poll();
    }
};

struct Dialog {
    FakePlatform fake;
    QuitAfterKeys keyboard;
    Platform platform{fake.display, keyboard, fake.clock, fake.files, fake.printer, fake.shell};
    Context ctx{fake.state, platform};
    std::string before;
    Dialog() {
        fake.files.files["ISS.TXT"] = Iss;
        readSettingsText(fake.state, SimpleMission);
        takeSavedMission(fake.state);
        before = settingsFileText(fake.state);
    }
};

TEST(MissionDialogQuit, F2SavesTheMissionAsBeforeTheDialog) {
    const char* const typed[] = {"", "ISS", "ISS.TXT\r", "ISS.TXT\rIS"};
    for (const char* keys : typed) {
        SCOPED_TRACE(keys);
        Dialog d;
        d.keyboard.type(keys);
        // The main menu's F2.
        Mission& m = d.fake.state.mission;
        m.savedOrbitSource = m.orbitSource;
        m.orbitSource = 1;
        EXPECT_THROW(readElementsThenTrack(d.ctx), QuitRequested);
        EXPECT_EQ(settingsFileText(d.fake.state), d.before);
        EXPECT_EQ(m.orbitSource, 0);
    }
}

TEST(MissionDialogQuit, F4AndF5SaveTheMissionAsBeforeTheDialog) {
    struct Case {
        Next screen;
        const char* keys;
    } const cases[] = {
        {Next::NewOrbitDialog, ""},
        {Next::NewOrbitDialog, "NEW TITLE\r"},  // quit at the altitude prompt
        {Next::NewOrbitDialog, "NEW TITLE\r300\r"},
        {Next::AdjustMissionDialog, "NEW TITLE\r"},
        {Next::AdjustMissionDialog, "NEW TITLE\r99\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Dialog d;
        d.keyboard.type(c.keys);
        MissionSnapshot atMenu;
        atMenu.take(d.fake.state);
        // The main menu's F4 ends the demonstration first.
        if (c.screen == Next::NewOrbitDialog) d.fake.state.mission.demoRunning = 0;
        EXPECT_THROW(runScreenOfMenu(d.ctx, c.screen, atMenu), QuitRequested);
        EXPECT_EQ(settingsFileText(d.fake.state), d.before);
    }
}

}  // namespace
}  // namespace zentrack::testing

// Start-up, display detection, the main menu and quitting, driven through
// the headless front end of the real program.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shell/FatalScreens.h"
#include "shell/StartUp.h"
#include "support/FakePlatform.h"
#include "support/Golden.h"
#include "support/HeadlessRun.h"

namespace zentrack::testing {
namespace {

// A complete settings file: a simple-model mission "STS-31  Hubble" (two
// blanks), Pacific time with daylight saving, the built-in site.
const std::string settingsWithMission =
    "\"STS-31  Hubble\"\r\n5426.92,28.45\r\n2448005.5,45000\r\n1\r\n0,0\r\n0,1\r\n-8,1,0\r\n"
    "0,\"\",\"\"\r\n\"Kelmarsh, CA\",-118.4,33.8,186\r\n9049,0,0,0,\" UTC\"\r\n";

// The same with no mission and an element-set mission still to be read
// again from a file that is not there.
const std::string settingsWithElementMission =
    "\"\"\r\n0,0\r\n0,0\r\n0\r\n0,0\r\n0,-1\r\n0,0,0\r\n"
    "2,\"GONE.TXT\",\"ISS\"\r\n\"Kelmarsh, CA\",-118.4,33.8,186\r\n9049,1,0,0,\" UTC\"\r\n";

std::string lineOf(const std::string& dump, const std::string& prefix) {
    std::size_t at = dump.find("\n" + prefix);
    if (at == std::string::npos) return "";
    std::size_t end = dump.find('\n', at + 1);
    return dump.substr(at + 1, end - at - 1);
}

struct DetectionCase {
    std::string adapter;
    std::string switches;
    std::string expected;
};

TEST(DisplayDetection, EveryAdapterAndSwitch) {
    const std::vector<DetectionCase> cases = {
        {"vga", "", "display 3 640x480x16 1"},
        {"ega", "", "display 2 640x350x16 1"},
        {"ega200", "", "display 1 640x200x16 0"},
        {"hercules", "", "display 4 720x348x2 0"},
        {"cga", "", "display 1 640x200x2 0"},
        {"vga", "/EGA", "display 2 640x350x16 1"},
        {"vga", "/cga", "display 1 640x200x2 0"},
        {"vga", "/cga /ega", "display 2 640x350x16 1"},
        {"ega200", "/EGA", "display 1 640x200x16 0"},
        {"hercules", "/EGA", "display 4 720x348x2 0"},
        {"vga", "/M", "display 3 640x480x16 0"},
    };
    for (const auto& c : cases) {
        WorkDir dir;
        dir.write("ZENTRACK.INI", settingsWithMission);
        // The first keyboard poll is the loader's: the dump shows the
        // detection result, then ESC ends the program during loading.
        auto args = headlessArgs("text:d.txt ESC");
        args.push_back("--adapter=" + c.adapter);
        if (!c.switches.empty()) args.push_back(c.switches);
        RunResult r = runZentrack(dir, args);
        EXPECT_EQ(r.exitStatus, 0) << c.adapter << " " << c.switches << "\n" << r.output;
        EXPECT_EQ(lineOf(dir.read("d.txt"), "display "), c.expected) << c.adapter << " " << c.switches;
    }
}

TEST(DisplayDetection, NoAcceptedModeShowsTheUnrecognisedDisplayScreen) {
    WorkDir dir;
    auto args = headlessArgs("text:screen.txt SPACE");
    args.push_back("--adapter=none");
    RunResult r = runZentrack(dir, args);
    EXPECT_EQ(r.exitStatus, 1) << r.output;
    expectGolden(dir.read("screen.txt"), "unrecognised_display.txt");
    // The key script running out at the fatal screen's key wait is still
    // the fatal screen's ending.
    auto again = headlessArgs("wait:1");
    again.push_back("--adapter=none");
    EXPECT_EQ(runZentrack(dir, again).exitStatus, 1);
}

TEST(StartUpScreens, TitleScreenWhileTheMapLoads) {
    WorkDir dir;
    dir.write("ZENTRACK.INI", settingsWithMission);
    RunResult r = runZentrack(dir, headlessArgs("text:title.txt ESC"));
    EXPECT_EQ(r.exitStatus, 0) << r.output;
    expectGolden(dir.read("title.txt"), "title_screen.txt");
    EXPECT_EQ(dir.read("ZENTRACK.INI"), settingsWithMission) << "ESC while loading saves nothing";
}

TEST(StartUpScreens, MissingMapEndsTheProgram) {
    WorkDir dir;
    dir.write("ZENTRACK.INI", settingsWithMission);
    std::vector<std::string> args = {"--display=headless", "--clock=1990-06-15T12:00:00", "--data-dir=",
                                     "--keys=text:screen.txt SPACE"};
    RunResult r = runZentrack(dir, args);
    EXPECT_EQ(r.exitStatus, 1) << r.output;
    expectGolden(dir.read("screen.txt"), "missing_map.txt");
}

TEST(StartUpScreens, FirstStartAsksForTheUtcOffsetAndSavesIt) {
    WorkDir dir;
    // The map loads during the first seconds; the wait runs into the
    // dialog's first keyboard poll.
    RunResult r = runZentrack(dir, headlessArgs("wait:20 text:utc.txt \"-8\" ENTER \"1\" ENTER "
                                                "text:saved.txt SPACE wait:2 text:menu.txt ESC"));
    EXPECT_EQ(r.exitStatus, 0) << r.output;
    expectGolden(dir.read("utc.txt"), "utc_dialog_first_start.txt");
    expectGolden(dir.read("saved.txt"), "utc_dialog_saved.txt");
    std::string settings = dir.read("ZENTRACK.INI");
    EXPECT_NE(settings.find("\r\n-8,1,0\r\n"), std::string::npos) << settings;

    // The next start reads the offset back: no dialog, the menu at once
    // with the daylight-time label.
    RunResult second = runZentrack(dir, headlessArgs("wait:20 text:menu2.txt ESC"));
    EXPECT_EQ(second.exitStatus, 0) << second.output;
    std::string menu = dir.read("menu2.txt");
    EXPECT_NE(menu.find("Select desired function:"), std::string::npos) << menu;
    EXPECT_NE(menu.find(" PDT"), std::string::npos) << menu;
}

TEST(MainMenu, WithoutAndWithTheF6Line) {
    {
        WorkDir dir;
        dir.write("ZENTRACK.INI", settingsWithMission);
        RunResult r = runZentrack(dir, headlessArgs("wait:20 text:menu.txt ESC"));
        EXPECT_EQ(r.exitStatus, 0) << r.output;
        expectGolden(dir.read("menu.txt"), "main_menu.txt");
    }
    {
        // orbitSource 2 makes the menu read the element set first; the
        // file is gone, so the notice comes and then the menu with F6.
        WorkDir dir;
        dir.write("ZENTRACK.INI", settingsWithElementMission);
        RunResult r = runZentrack(dir, headlessArgs("wait:20 text:notice.txt SPACE wait:1 text:menu.txt ESC"));
        EXPECT_EQ(r.exitStatus, 0) << r.output;
        expectGolden(dir.read("menu.txt"), "main_menu_element_mission.txt");
    }
}

TEST(MainMenu, KeysWithoutACommandLeaveTheMenuAsItIs) {
    WorkDir dir;
    dir.write("ZENTRACK.INI", settingsWithMission);
    RunResult r = runZentrack(dir, headlessArgs("wait:20 text:before.txt \"x\" F7 UP DEL TAB text:after.txt ESC"));
    EXPECT_EQ(r.exitStatus, 0) << r.output;
    EXPECT_EQ(dir.read("before.txt"), dir.read("after.txt"));
}

TEST(MainMenu, ResumeWithNothingToResumeShowsTheNotice) {
    WorkDir dir;
    std::string noMission = settingsWithMission;
    noMission.replace(0, noMission.find('\r'), "\"\"");
    dir.write("ZENTRACK.INI", noMission);
    RunResult r = runZentrack(dir, headlessArgs("wait:20 ENTER text:notice.txt SPACE text:menu.txt ESC"));
    EXPECT_EQ(r.exitStatus, 0) << r.output;
    expectGolden(dir.read("notice.txt"), "no_saved_mission.txt");
    EXPECT_NE(dir.read("menu.txt").find("Select desired function:"), std::string::npos);

    // "/R" with a file that names no mission: the same notice, then the menu.
    auto args = headlessArgs("wait:20 text:notice2.txt SPACE text:menu2.txt ESC");
    args.push_back("/r");
    RunResult resumed = runZentrack(dir, args);
    EXPECT_EQ(resumed.exitStatus, 0) << resumed.output;
    // The same screen; only the cursor differs (the menu had shown it).
    auto screenOnly = [](std::string dump) { return dump.substr(0, dump.find("\ncursor ")); };
    EXPECT_EQ(screenOnly(dir.read("notice2.txt")), screenOnly(dir.read("notice.txt")));
}

TEST(MainMenu, DosShellReturnsToTheMenu) {
    WorkDir dir;
    dir.write("ZENTRACK.INI", settingsWithMission);
    RunResult r = runZentrack(dir, headlessArgs("wait:20 F9 text:menu.txt ESC"));
    EXPECT_EQ(r.exitStatus, 0) << r.output;
    EXPECT_NE(dir.read("menu.txt").find("Select desired function:"), std::string::npos);
}

TEST(MainMenu, FunctionKeysReachTheirScreens) {
    struct KeyCase {
        std::string key;
        std::string expected;  // a text of the screen the key opens
    };
    const std::vector<KeyCase> cases = {
        {"F4", "Enter mission title:"},
        {"F5", "No orbital data available! (Use F3 or F4 command)"},
        {"F8", "ACTUAL SYSTEM DATE AND TIME SHOWN ABOVE"},
        {"F10", "Set New Local Coordinates (Kelmarsh, CA)"},
    };
    for (const auto& c : cases) {
        WorkDir dir;
        dir.write("ZENTRACK.INI", settingsWithMission);
        RunResult r = runZentrack(dir, headlessArgs("wait:20 " + c.key + " text:screen.txt"));
        EXPECT_EQ(r.exitStatus, 3) << c.key << "\n" << r.output;
        EXPECT_NE(dir.read("screen.txt").find(c.expected), std::string::npos) << c.key << "\n" << dir.read("screen.txt");
    }
}

TEST(MainMenu, NewMissionIsSavedOnQuit) {
    WorkDir dir;
    dir.write("ZENTRACK.INI", settingsWithMission);
    RunResult r = runZentrack(dir, headlessArgs("wait:20 F4 \"STS-99 Test\" ENTER ENTER ENTER ENTER ENTER ENTER "
                                                "text:menu.txt ESC"));
    EXPECT_EQ(r.exitStatus, 0) << r.output;
    EXPECT_NE(dir.read("menu.txt").find("(STS-99 TEST)"), std::string::npos) << dir.read("menu.txt");
    std::string settings = dir.read("ZENTRACK.INI");
    EXPECT_EQ(settings.substr(0, settings.find('\r')), "\"STS-99 TEST\"") << settings;
}

// A site of the command line is taken as if chosen in the site dialog:
// the options menu names it, and quitting saves it in line 9.
TEST(StartUpScreens, TheSiteOfTheCommandLineIsTakenAndSaved) {
    struct Case {
        std::vector<std::string> site;
        std::string menuName, savedLine;
    };
    const Case cases[] = {
        {{"--site", "berlin"}, "(Berlin, Germany)", "\"Berlin, Germany\",13.3667,52.5,0"},
        {{"--site=51.5,-0.1,35"}, "(51.5,-0.1,35)", "\"51.5,-0.1,35\",-.1,51.5,35"},
    };
    for (const Case& c : cases) {
        WorkDir dir;
        dir.write("ZENTRACK.INI", settingsWithMission);
        dir.copyFrom(std::filesystem::path(ZENTRACK_SOURCE_DATA_DIR) / "ZENTRACK.CTY", "ZENTRACK.CTY");
        std::vector<std::string> args = headlessArgs("wait:20 F10 text:options.txt ESC ESC");
        args.insert(args.end(), c.site.begin(), c.site.end());
        RunResult r = runZentrack(dir, args);
        EXPECT_EQ(r.exitStatus, 0) << r.output;
        EXPECT_NE(dir.read("options.txt").find("Set New Local Coordinates " + c.menuName), std::string::npos)
            << dir.read("options.txt");
        EXPECT_NE(dir.read("ZENTRACK.INI").find("\r\n" + c.savedLine + "\r\n"), std::string::npos)
            << dir.read("ZENTRACK.INI");
    }
}

TEST(StartUpScreens, AWrongSiteOrCommandEndsBeforeTheScreen) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string output;
    };
    const Case cases[] = {
        {{"pases"}, 2, "zentrack: unknown command 'pases' (did you mean passes?)\nTry 'zentrack --help'.\n"},
        {{"ephemeris", "--bogus"}, 2, "zentrack ephemeris: unknown argument '--bogus'\nTry 'zentrack ephemeris --help'.\n"},
        {{"elements", "fetch", "--bogus"}, 2,
         "zentrack elements: unknown argument '--bogus' for fetch\nTry 'zentrack elements --help'.\n"},
        {{"--site", "Atlantis"}, 1,
         "zentrack: no city in ZENTRACK.CTY contains 'ATLANTIS' (give LAT,LON[,ELEV_M]: latitude -90 to 90, "
         "longitude -360 to 360, elevation -500 to 10000 m; or a city of ZENTRACK.CTY)\n"},
        {{"--site", "95,0"}, 2,
         "zentrack: invalid value '95,0' for --site (LAT,LON[,ELEV_M]: latitude -90 to 90, longitude -360 to 360, "
         "elevation -500 to 10000 m; or a city of ZENTRACK.CTY)\n"},
    };
    for (const Case& c : cases) {
        WorkDir dir;
        dir.write("ZENTRACK.INI", settingsWithMission);
        std::vector<std::string> args = c.args;
        if (c.args.front().rfind("--", 0) == 0) {
            const std::vector<std::string> headless = headlessArgs("ESC");
            args.insert(args.end(), headless.begin(), headless.end());
        }
        RunResult r = runZentrack(dir, args);
        EXPECT_EQ(r.exitStatus, c.status) << c.args.front();
        EXPECT_EQ(r.output, c.output);
        EXPECT_EQ(dir.read("ZENTRACK.INI"), settingsWithMission);
    }
}

TEST(Tracking, DemonstrationAndBackKeepsTheSavedMission) {
    WorkDir dir;
    dir.write("ZENTRACK.INI", settingsWithMission);
    RunResult r = runZentrack(dir, headlessArgs("wait:20 F1 wait:60 text:track.txt ENTER text:menu.txt ESC"));
    EXPECT_EQ(r.exitStatus, 0) << r.output;
    std::string track = dir.read("track.txt");
    EXPECT_NE(track.find("STS-29 Discovery (DEMO)"), std::string::npos) << track;
    EXPECT_NE(track.find("mode 640x480x16"), std::string::npos);
    EXPECT_NE(dir.read("menu.txt").find("(STS-29 Discovery (DEMO))"), std::string::npos) << dir.read("menu.txt");
    // Quitting with the demonstration current keeps the user's mission.
    std::string settings = dir.read("ZENTRACK.INI");
    EXPECT_EQ(settings.substr(0, settings.find('\r')), "\"STS-31  Hubble\"") << settings;
    EXPECT_NE(settings.find("\r\n5426.92,28.45\r\n2448005.5,45000\r\n"), std::string::npos) << settings;
}

TEST(Tracking, ResumeTheSavedMissionWithR) {
    WorkDir dir;
    dir.write("ZENTRACK.INI", settingsWithMission);
    auto args = headlessArgs("wait:20 text:track.txt ENTER text:menu.txt ESC");
    args.push_back("/R");
    RunResult r = runZentrack(dir, args);
    EXPECT_EQ(r.exitStatus, 0) << r.output;
    std::string track = dir.read("track.txt");
    EXPECT_NE(track.find("STS-31  Hubble"), std::string::npos) << track;
    EXPECT_NE(track.find("mode 640x480x16"), std::string::npos);
    EXPECT_NE(dir.read("menu.txt").find("Select desired function:"), std::string::npos);
}

TEST(Tracking, AnOutdatedElementSetShowsTheNoticeAndLosesNothing) {
    WorkDir dir;
    dir.write("ZENTRACK.INI", settingsWithMission);
    dir.copyFrom(std::filesystem::path(ZENTRACK_SOURCE_DATA_DIR) / "SGP4TEST.TXT", "SGP4TEST.TXT");
    // A rocket body whose elements of 4 April 2006 decay about eight hours
    // later, tracked a day after its epoch.
    RunResult r = runZentrack(dir, headlessArgs("wait:20 F2 \"SGP4TEST\" ENTER \"SL-6\" ENTER ENTER wait:5 "
                                                "text:notice.txt SPACE text:menu.txt ESC",
                                                "2006-04-05T12:00:00"));
    EXPECT_EQ(r.exitStatus, 0) << r.output;
    std::string notice = dir.read("notice.txt");
    EXPECT_NE(notice.find("The orbit can not be computed for this time."), std::string::npos) << notice;
    EXPECT_NE(notice.find("Elements of 04/04/2006 (1 day old)"), std::string::npos) << notice;
    // The mission stays current, so the time menu can go back to its epoch.
    EXPECT_NE(dir.read("menu.txt").find("(SL-6 R/B(2) [SGP4TEST])"), std::string::npos) << dir.read("menu.txt");
    std::string settings = dir.read("ZENTRACK.INI");
    EXPECT_NE(settings.find("\"SGP4TEST.TXT\",\"SL-6 R/B(2)\""), std::string::npos) << settings;
}

TEST(Tracking, ASavedElementMissionWhoseFileIsGoneIsNeverTrackedAsASimpleOrbit) {
    WorkDir dir;
    std::string settings = settingsWithElementMission;
    settings.replace(0, 2, "\"ISS (ZARYA)          [GONE]\"");
    dir.write("ZENTRACK.INI", settings);
    // The menu reads the set first (file gone: notice), then ENTER tries
    // again: the notice once more, and the menu still has the F6 line.
    RunResult r = runZentrack(dir, headlessArgs("wait:20 SPACE wait:1 ENTER text:notice.txt SPACE wait:1 SPACE "
                                                "wait:1 text:menu.txt ESC"));
    EXPECT_EQ(r.exitStatus, 0) << r.output;
    EXPECT_NE(dir.read("notice.txt").find(" File GONE.TXT not found!"), std::string::npos) << dir.read("notice.txt");
    std::string menu = dir.read("menu.txt");
    EXPECT_NE(menu.find("Display 2-Line Epoch Times"), std::string::npos) << menu;
    EXPECT_NE(menu.find("mode TEXT80"), std::string::npos) << menu;
}

TEST(Quit, KeepsTheSavedMissionWhenNoneIsCurrent) {
    WorkDir dir;
    dir.write("ZENTRACK.INI", settingsWithMission);
    RunResult r = runZentrack(dir, headlessArgs("wait:20 ESC"));
    EXPECT_EQ(r.exitStatus, 0) << r.output;
    std::string settings = dir.read("ZENTRACK.INI");
    EXPECT_EQ(settings.substr(0, settings.find('\r')), "\"STS-31  Hubble\"");
    EXPECT_NE(settings.find("\r\n5426.92,28.45\r\n2448005.5,45000\r\n"), std::string::npos) << settings;
}

TEST(Quit, EscapeDuringAMapReloadSavesTheSettingsOfTheRun) {
    WorkDir dir;
    dir.write("ZENTRACK.INI", settingsWithMission);
    // Options menu: node data on (F5), then the map centre (F6) starts a
    // reload, and ESC at its first record ends the program.
    RunResult r = runZentrack(dir, headlessArgs("wait:20 F10 F5 F6 ESC"));
    EXPECT_EQ(r.exitStatus, 0) << r.output;
    std::string settings = dir.read("ZENTRACK.INI");
    EXPECT_NE(settings.find("\r\n1,1\r\n-8,1,0\r\n"), std::string::npos) << settings;
    EXPECT_EQ(settings.substr(0, settings.find('\r')), "\"STS-31  Hubble\"");
}

TEST(ExitStatus, ScriptRunningOutInTheMenuGivesThree) {
    WorkDir dir;
    dir.write("ZENTRACK.INI", settingsWithMission);
    RunResult r = runZentrack(dir, headlessArgs("wait:20"));
    EXPECT_EQ(r.exitStatus, 3) << r.output;
    EXPECT_EQ(dir.read("ZENTRACK.INI"), settingsWithMission) << "a script that runs out writes nothing";
}

TEST(RuntimeError, AFailedSettingsWriteShowsTheErrorScreen) {
    WorkDir dir;
    // A folder in place of the settings file: it cannot be read, so the UTC
    // dialog comes, and writing the file fails.
    std::filesystem::create_directory(dir / "ZENTRACK.INI");
    RunResult r = runZentrack(dir, headlessArgs("wait:20 ENTER ENTER text:error.txt SPACE"));
    EXPECT_EQ(r.exitStatus, 1) << r.output;
    expectGolden(dir.read("error.txt"), "runtime_error.txt");
}

// A read-only settings file is kept as it is: quitting shows the run-time
// error screen (error 70, permission denied) instead of replacing it.
TEST(RuntimeError, AReadOnlySettingsFileIsNotReplacedOnQuit) {
    WorkDir dir;
    dir.write("ZENTRACK.INI", settingsWithMission);
    std::filesystem::permissions(dir / "ZENTRACK.INI", std::filesystem::perms::owner_read |
                                                           std::filesystem::perms::group_read |
                                                           std::filesystem::perms::others_read);
    RunResult r = runZentrack(dir, headlessArgs("wait:20 ESC text:error.txt SPACE"));
    EXPECT_EQ(r.exitStatus, 1) << r.output;
    EXPECT_NE(dir.read("error.txt").find(std::string(RuntimeName) + " Error =  70"), std::string::npos)
        << dir.read("error.txt");
    EXPECT_EQ(dir.read("ZENTRACK.INI"), settingsWithMission);
}

// A settings file too large for the memory: reading it runs out of memory
// during start-up, which shows the run-time error screen as every later
// failure does.
TEST(RuntimeError, OutOfMemoryAtStartUpShowsTheErrorScreen) {
    struct HugeSettingsFile : MemoryFileSystem {
        std::optional<std::string> read(const std::string& name) override {
            if (upper(name) == "ZENTRACK.INI") throw std::bad_alloc();
            return MemoryFileSystem::read(name);
        }
    };
    FakePlatform fake;
    HugeSettingsFile files;
    Platform platform{fake.display, fake.keyboard, fake.clock, files, fake.printer, fake.shell};
    Context ctx{fake.state, platform};
    std::string errorLine;
    fake.keyboard.press(" ");
    fake.keyboard.onEmptyPoll = [&] {
        for (int r = 1; r <= 30 && errorLine.empty(); ++r)
            if (fake.row(r).find(" Error = ") != std::string::npos) errorLine = fake.row(r);
    };
    fake.keyboard.idlePollsBeforeKey = 1;
    EXPECT_EQ(runProgram(ctx, ""), 1);
    EXPECT_EQ(errorLine.substr(0, errorLine.find_last_not_of(' ') + 1), std::string(RuntimeName) + " Error =  7");
}

// A second failure while the run-time error screen waits for its key (a
// screen capture that cannot be written, after a first one) ends the
// program with status 1 instead of aborting it.
TEST(RuntimeError, ASecondFailureWhileTheErrorScreenWaitsEndsWithStatus1) {
    for (const char* keys : {"shot:missing/a.png shot:missing/b.png", "text:missing/a.txt text:missing/b.txt"}) {
        WorkDir dir;
        RunResult r = runZentrack(dir, headlessArgs(keys));
        EXPECT_EQ(r.exitStatus, 1) << keys << "\n" << r.output;
    }
}

}  // namespace
}  // namespace zentrack::testing

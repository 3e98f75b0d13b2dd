#include "platform/HostShell.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "support/HeadlessRun.h"

namespace zentrack {
namespace {

using testing::WorkDir;

TEST(HostShell, ProgramThatCannotStartIsReported) {
    EXPECT_FALSE(runAndWait({"/nonexistent/zentrack-shell"}));
    EXPECT_FALSE(runAndWait({}));
}

TEST(HostShell, ArgumentsReachTheProgramUnparsedAndItIsAwaited) {
    WorkDir dir;
    dir.write("source", "data");
    // Shell syntax in an argument stays text: no command runs, no word splitting.
    std::string odd = "a b; touch pwned $(touch pwned2)";
    ASSERT_TRUE(runAndWait({"cp", (dir / "source").string(), (dir / odd).string()}));
    EXPECT_EQ(dir.read(odd), "data");  // written before runAndWait returned
    EXPECT_FALSE(dir.has("pwned"));
    EXPECT_FALSE(dir.has("pwned2"));
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

// A quit request while the shell runs is told at once, and the shell is
// still awaited: here the shell waits (up to 10 s) for the file that the
// program writes when it is told.
TEST(HostShell, AQuitRequestWhileTheShellRunsIsToldAtOnce) {
    WorkDir dir;
    const std::string started = (dir / "started").string(), saved = (dir / "saved").string();
    int told = 0;
    const bool ran = runAndWait(
        {"sh", "-c", "touch '" + started + "'; i=0; while [ ! -e '" + saved + "' ] && [ $i -lt 200 ]; do sleep 0.05; "
                     "i=$((i+1)); done; [ -e '" + saved + "' ]"},
        [&] { return std::filesystem::exists(started); },
        [&] {
            ++told;
            testing::writeTextFile(saved, "settings");
        });
    EXPECT_TRUE(ran);
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(dir.has("saved"));
}

// Which command lines the shell is tried with: on a terminal the shell
// itself; without one a terminal emulator ($TERMINAL, then
// x-terminal-emulator) with its options to run it and to stay until its
// window closes.
TEST(HostShell, CommandLinesForTheTerminalOrAnEmulator) {
    const std::map<std::string, std::string> installed = {
        {"x-terminal-emulator", "/usr/bin/gnome-terminal.wrapper"},
        {"xfce4-terminal", "/usr/bin/xfce4-terminal"},
        {"konsole", "/usr/bin/konsole"},
        {"xterm", "/usr/bin/xterm"},
        {"kitty", "/usr/bin/kitty"},
    };
    auto resolve = [&](const std::string& name) -> std::optional<std::string> {
        const auto it = installed.find(name);
        if (it == installed.end()) return std::nullopt;
        return it->second;
    };
    using Lines = std::vector<std::vector<std::string>>;
    const Lines gnome = {{"x-terminal-emulator", "--wait", "--", "/bin/bash"}};
    struct Case {
        bool terminal;
        std::optional<std::string> variable;
        Lines lines;
    };
    const Case cases[] = {
        {true, "xterm", {{"/bin/bash"}, {"/bin/sh"}}},
        {false, std::nullopt, gnome},
        {false, "", gnome},
        {false, "xterm", {{"xterm", "-e", "/bin/bash"}, gnome.front()}},
        {false, "xfce4-terminal", {{"xfce4-terminal", "--disable-server", "-x", "/bin/bash"}, gnome.front()}},
        {false, "konsole", {{"konsole", "--nofork", "-e", "/bin/bash"}, gnome.front()}},
        {false, "kitty", {{"kitty", "/bin/bash"}, gnome.front()}},
        {false, "no-such-terminal", gnome},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shellCommandLines(c.terminal, "/bin/bash", c.variable, resolve), c.lines) << c.variable.value_or("-");
    EXPECT_EQ(shellCommandLines(false, "/bin/sh", std::nullopt, [](const std::string&) { return std::nullopt; }),
              Lines{});
}

// Without a terminal, a stand-in emulator on PATH runs the shell and is
// waited for; with no emulator at all the shell is reported as not started.
TEST(HostShell, WithoutATerminalAnEmulatorOnPathRunsTheShell) {
    WorkDir dir;
    dir.write("x-terminal-emulator", "#!/bin/sh\nsleep 0.2\necho \"$@\" >\"$(dirname \"$0\")/ran\"\n");
    ::chmod((dir / "x-terminal-emulator").c_str(), 0755);
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    const char* terminal = std::getenv("TERMINAL");
    const std::optional<std::string> savedTerminal = terminal ? std::optional<std::string>(terminal) : std::nullopt;
    const int savedStdin = ::dup(STDIN_FILENO);
    const int devNull = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(devNull, 0);
    ::dup2(devNull, STDIN_FILENO);
    ::close(devNull);
    ::setenv("PATH", (dir.path().string() + ":/usr/bin:/bin").c_str(), 1);
    ::unsetenv("TERMINAL");
    ::setenv("SHELL", "/bin/sh", 1);
    HostShell shell;
    const bool started = shell.run();
    const std::string ran = dir.read("ran");
    std::filesystem::remove(dir / "x-terminal-emulator");
    ::setenv("PATH", (dir.path().string()).c_str(), 1);
    const bool startedWithout = shell.run();
    ::setenv("PATH", path.c_str(), 1);
    if (savedTerminal) ::setenv("TERMINAL", savedTerminal->c_str(), 1);
    ::dup2(savedStdin, STDIN_FILENO);
    ::close(savedStdin);
    EXPECT_TRUE(started);
    EXPECT_EQ(ran, "-e /bin/sh\n") << "written before run() returned";
    EXPECT_FALSE(startedWithout);
}

}  // namespace
}  // namespace zentrack

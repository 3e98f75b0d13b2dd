// F9: the shell, and the message screen when no shell can be started.
#include <gtest/gtest.h>

#include "shell/MissionFlow.h"
#include "support/FakePlatform.h"

namespace zentrack::testing {
namespace {

TEST(DosShell, NoTerminalForTheShellIsSaidOnAScreenOfItsOwn) {
    FakePlatform f;
    f.shell.starts = false;
    f.keyboard.press(" ");
    EXPECT_EQ(dosShell(f.ctx), Next::ReturnToMenu);
    EXPECT_EQ(f.shell.runs, 1);
    EXPECT_EQ(f.display.bellCount(), 1);
    EXPECT_EQ(f.row(1).substr(0, 34), "Enter 'EXIT' to return to ZENTRACK");
    EXPECT_EQ(f.row(3).substr(0, 39), "No terminal is available for the shell.");
    EXPECT_EQ(f.row(4).substr(0, 63), "Set TERMINAL to a terminal emulator, or install one that Debian");
    EXPECT_TRUE(f.keyboard.keys.empty()) << "the message waits for a key";

    // A shell that starts and ends: straight back, no message.
    FakePlatform g;
    EXPECT_EQ(dosShell(g.ctx), Next::ReturnToMenu);
    EXPECT_EQ(g.row(3).find_first_not_of(' '), std::string::npos);
    EXPECT_EQ(g.display.bellCount(), 0);
}

}  // namespace
}  // namespace zentrack::testing

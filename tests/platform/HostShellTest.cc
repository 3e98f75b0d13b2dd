#include "platform/HostShell.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace zentrack

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/HeadlessRun.h"

namespace zentrack {
namespace {

using testing::RunResult;
using testing::WorkDir;

// Help and version on a full standard output: status 1 and a message, for
// the tracker and every batch command.
TEST(HelpOutput, AFullStandardOutputEndsWithStatus1) {
    const std::vector<std::string> cases[] = {
        {"--help"}, {"--version"}, {"elements", "--help"}, {"passes", "--help"}, {"ephemeris", "--help"},
        {"follow", "--help"},
    };
    for (const std::vector<std::string>& args : cases) {
        WorkDir dir;
        const RunResult r = testing::runZentrack(dir, args, "/dev/full");
        EXPECT_EQ(r.exitStatus, 1) << args.back() << r.output;
        EXPECT_NE(r.output.find("cannot write the output"), std::string::npos) << r.output;
    }
}

}  // namespace
}  // namespace zentrack

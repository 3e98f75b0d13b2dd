// Angle entries that once gave an infinite angle.
#include <gtest/gtest.h>

#include <string>

#include "support/FakePlatform.h"
#include "timekeeping/EntryFields.h"

namespace zentrack {
namespace {

using testing::FakePlatform;

TEST(EntryFieldsFuzzRegression, AnAngleTooLargeForADoubleCountsAsNothingEntered) {
    struct Case {
        const char* line;
        int result;
        double value;
    };
    // Each part alone is at most the largest double; the sum of the parts
    // is infinite in the first two.
    for (const Case& c : {Case{"1e999,1e999", 0, 7.5}, Case{"-1D400,5,1D400", 0, 7.5},
                          Case{"1e999,0,0", 1, 1.7976931348623157e308}, Case{"-1e308,1", 1, -1e308}}) {
        FakePlatform fake;
        fake.keyboard.type(c.line);
        fake.keyboard.press(keys::Enter);
        double value = 7.5;
        EXPECT_EQ(readDegrees(fake.ctx, value), c.result) << c.line;
        EXPECT_EQ(value, c.value) << c.line;
    }
}

}  // namespace
}  // namespace zentrack

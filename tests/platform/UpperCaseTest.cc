#include "platform/UpperCase.h"

#include <gtest/gtest.h>

#include <string>

namespace zentrack {
namespace {

TEST(UpperCase, TurnsOnlyAsciiLettersToCapitals) {
    struct Case { std::string text, capitals; };
    const Case cases[] = {
        {"", ""},
        {"sts-31  hubble", "STS-31  HUBBLE"},
        {"MiXeD /eur /m", "MIXED /EUR /M"},
        {"az@[`{", "AZ@[`{"},  // the neighbours of the letter ranges stay
        {"z\x81rich \x84\xf8", "Z\x81RICH \x84\xf8"},  // code page 437 letters and the degree sign stay
        {std::string("a\0b", 3), std::string("A\0B", 3)},
    };
    for (const Case& c : cases) EXPECT_EQ(upper(c.text), c.capitals) << c.text;
}

}  // namespace
}  // namespace zentrack

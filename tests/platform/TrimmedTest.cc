/*
 * Runs trimmed over a table of texts: spaces, tabs, carriage returns and line feeds go from both
 * ends, inner ones stay, and all-blank text becomes empty.
 */
#include <gtest/gtest.h>

#include "platform/Trimmed.h"

namespace zentrack {
namespace {

TEST(Trimmed, BlanksAtBothEndsGoAndThoseInsideStay) {
    struct Case {
        const char* text;
        const char* result;
    } const cases[] = {{"", ""},          {"   ", ""},          {"ISS", "ISS"}, {"  ISS (ZARYA) ", "ISS (ZARYA)"},
                       {"\tA B\r\n", "A B"}, {"\n\n", ""}, {"x\ty", "x\ty"}};
    for (const Case& c : cases) EXPECT_EQ(trimmed(c.text), c.result) << c.text;
}

}  // namespace
}  // namespace zentrack

// City records at the edge of the double range, which once did not read
// back as they were written.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "files/CityFile.h"

namespace zentrack {
namespace {

TEST(CityFuzzRegression, ARecordWithTheLargestDoublesReadsBackWithTheLargestWrittenValue) {
    // The 15-digit form of the largest double, 1.79769313486232D+308, lies
    // beyond the double range; the writer puts down the largest one below.
    constexpr double largest = std::numeric_limits<double>::max();
    const CityRecord city{"Far Away", largest, -largest, 1.5};
    const std::string line = cityRecordLine(city);
    EXPECT_EQ(line, "\"Far Away\",1.79769313486231D+308,-1.79769313486231D+308,1.5\r\n");
    // Each number item reads back as a number ...
    double value = 0;
    ASSERT_TRUE(parseItemNumber("1.79769313486231D+308", value));
    EXPECT_EQ(value, 1.79769313486231e308);
    ASSERT_TRUE(parseItemNumber("-1.79769313486231D+308", value));
    EXPECT_EQ(value, -1.79769313486231e308);
    // ... but such a place is outside the site's range: the record is
    // faulty, and the next record is read as usual.
    CityReader reader(line + cityRecordLine({"Near", 1, 2, 3}));
    CityRecord back;
    ASSERT_TRUE(reader.next(back));
    EXPECT_EQ(back.name, "Far Away");
    EXPECT_TRUE(back.faulty);
    ASSERT_TRUE(reader.next(back));
    EXPECT_EQ(back.name, "Near");
    EXPECT_FALSE(back.faulty);
    EXPECT_EQ(back.elevationM, 3);
}

}  // namespace
}  // namespace zentrack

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
    CityReader reader(line);
    CityRecord back;
    ASSERT_TRUE(reader.next(back));
    EXPECT_EQ(back.name, "Far Away");
    EXPECT_EQ(back.longitudeDeg, 1.79769313486231e308);
    EXPECT_EQ(back.latitudeDeg, -1.79769313486231e308);
    EXPECT_EQ(back.elevationM, 1.5);
    EXPECT_EQ(cityRecordLine(back), line);
}

}  // namespace
}  // namespace zentrack

#include "timekeeping/NumberFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace zentrack {
namespace {

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
    const struct {
        double in, out;
    } cases[] = {{2.5, 2}, {3.5, 4}, {0.5, 0}, {1.5, 2}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
                 {2.4999999, 2}, {2.5000001, 3}, {-2.6, -3}, {7, 7}, {1e17, 1e17}};
    for (const auto& c : cases) EXPECT_EQ(roundHalfEven(c.in), c.out) << c.in;
}

TEST(RoundToInt16, SaturatesAtTheSixteenBitRange) {
    EXPECT_EQ(roundToInt16(304.8), 305);
    EXPECT_EQ(roundToInt16(32766.5), 32766);
    EXPECT_EQ(roundToInt16(40000.0), 32767);
    EXPECT_EQ(roundToInt16(-40000.0), -32768);
    EXPECT_EQ(roundToInt16(std::nan("")), 0);
}

struct PictureCase {
    const char* picture;
    double value;
    const char* text;
};

TEST(Picture, RoundsAlignsAndCopiesOtherCharacters) {
    const PictureCase cases[] = {
        {"##.#", 3.14159, " 3.1"},
        {"##.#", -3.16, "-3.2"},
        {"##.#", 0.04, " 0.0"},
        {"##.#", -0.04, " 0.0"},  // no minus sign on a value shown as zero
        {"[###.##]", -8, "[ -8.00]"},
        {"[#]", 1, "[1]"},
        {"####", 304.8, " 305"},
        {"####", 2.5, "   2"},  // an exact binary half goes to the even digit
        {"####/", -1, "  -1/"},
        {"###.####\xF8 ", 51.6, " 51.6000\xF8 "},
        {"   #####.## nm", 185.123, "     185.12 nm"},
        {"#####.########", 90123.45678901, "90123.45678901"},
        {"#### @ ", 12, "  12 @ "},
        {"### day(s)", 2.6, "  3 day(s)"},
        {".##", 0.374, ".37"},
        {"Elevation:  #### meters", 186, "Elevation:   186 meters"},
        {"  (#####.## km)", 342.9, "  (  342.90 km)"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatPicture(c.picture, c.value), c.text) << c.picture << " " << c.value;
}

TEST(Picture, TooLargeIsPrintedWholeAfterAPercentSign) {
    const PictureCase cases[] = {
        {"##.#", 123.45, "%123.5"},
        {"[#]", 12, "[%12]"},
        {"##", -10, "%-10"},
        {"#.#", 9.96, "%10.0"},  // overflows only through the rounding
        {".##", 1.5, "%1.50"},
        {"####/", 12345, "%12345/"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatPicture(c.picture, c.value), c.text) << c.picture << " " << c.value;
}

TEST(Picture, WithoutDigitPositionsTheTextIsCopied) {
    EXPECT_EQ(formatPicture("no digits", 5), "no digits");
}

TEST(Picture, NonFiniteValuesDoNotCrash) {
    EXPECT_EQ(formatPicture("##.#", std::numeric_limits<double>::infinity()), "%INF");
    EXPECT_EQ(formatPicture("##.#", std::nan("")), "%NAN");
}

struct GeneralCase {
    double value;
    bool single;
    const char* text;
};

TEST(GeneralForm, BlanksDigitsAndExponents) {
    const GeneralCase cases[] = {
        {5, false, " 5 "},
        {-5, false, "-5 "},
        {0, false, " 0 "},
        {0.5, false, " .5 "},
        {-0.25, false, "-.25 "},
        {1e16, false, " 1D+16 "},
        {1.5e-16, false, " 1.5D-16 "},
        {1e15, false, " 1D+15 "},
        {123456789012345.0, false, " 123456789012345 "},
        {0.1 + 0.2, false, " .3 "},
        {2.0 / 3.0, false, " .666666666666667 "},
        {0.0001, false, " .0001 "},
        {1.234567890123456789e-5, false, " 1.23456789012346D-05 "},
        {1234.5, false, " 1234.5 "},
        {-1e100, false, "-1D+100 "},
        {0.1, true, " .1 "},
        {1.0 / 3.0, true, " .3333333 "},
        {12345678.0, true, " 1.234568E+07 "},
        {1234567.0, true, " 1234567 "},
        {2.5e-8, true, " 2.5E-08 "},
    };
    for (const auto& c : cases) EXPECT_EQ(formatGeneral(c.value, c.single), c.text) << c.value;
}

TEST(GeneralForm, BareFormHasNoBlanks) {
    EXPECT_EQ(formatGeneralBare(-118.4), "-118.4");
    EXPECT_EQ(formatGeneralBare(33.8), "33.8");
    EXPECT_EQ(formatGeneralBare(0.5), ".5");
    EXPECT_EQ(formatGeneralBare(9049), "9049");
    EXPECT_EQ(formatGeneralBare(2448057.5), "2448057.5");
}

std::string printfSignificant15(double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%#.15g", v);
    return buffer;
}

// The fast writer gives printf's text at the edges of its forms: zero and
// minus zero, the switch between the plain and the exponent form (1e-4,
// 1e15 and the values that round across them), halves at the fifteenth
// digit (to the even digit), the extremes of the double range, and values
// of every size in between.
TEST(Significant15, SameTextAsPrintf) {
    const double cases[] = {
        0.0, -0.0, 1.0, -1.0, 0.1, 0.5, 2.5, 1.0 / 3.0, -2.0 / 3.0, 123456.789,
        1e-4, 9.9999999999999995e-5, 9.99999999999999e-5, 9.999999999999995e-5, 1.00000000000000e-5,
        0.000123456789012345, 0.00099999999999999995, 1e-5, -1e-5,
        1e14, 99999999999999.9, 99999999999999.99, 999999999999999.0, 999999999999999.4, 9.999999999999998,
        1e15, -1e15, 1e15 + 2, 1000000000000005.0, 1000000000000015.0, 1e16, 1e21, 1e22, 1e100, 1.7976931348623157e308,
        std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(), 4.9406564584124654e-324,
        2.2250738585072009e-308, 1e-300, 0.30000000000000004, 42164.16959, -6378.135, 7.2921158553e-5,
        86400.0, 359.99999999999997, 1e-10, 123456789012345.6, 12345678901234.56, 0.01, 0.001,
    };
    for (const double v : cases) {
        SCOPED_TRACE(v);
        EXPECT_EQ(formatSignificant15(v), printfSignificant15(v));
    }
    // Values that round up to 1e15 take the exponent form with all fifteen
    // digits, as C defines "%#.15g"; the GNU C library drops the digits
    // there ("1.e+15"), so these are compared with the defined text.
    EXPECT_EQ(formatSignificant15(999999999999999.5), "1.00000000000000e+15");
    EXPECT_EQ(formatSignificant15(-999999999999999.9), "-1.00000000000000e+15");
}

TEST(Significant15, SameTextAsPrintfForRandomDoubles) {
    std::mt19937_64 random(20261221);
    for (int i = 0; i < 200000; ++i) {
        // Random bit patterns cover every exponent; scaled uniform values
        // cover the magnitudes of positions and angles densely.
        const std::uint64_t bits = random();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        if (!std::isfinite(v)) continue;
        if (i % 2) v = std::ldexp(static_cast<double>(bits >> 11), -53) * std::pow(10.0, static_cast<int>(bits % 24) - 8);
        ASSERT_EQ(formatSignificant15(v), printfSignificant15(v)) << v;
    }
}

TEST(FixedAndPadded, TheBatchCommandsNumberTexts) {
    EXPECT_EQ(formatFixed(12.345, 2), "12.35");
    EXPECT_EQ(formatFixed(-0.5, 2), "-0.50");
    EXPECT_EQ(formatFixed(359.9996, 3), "360.000");
    EXPECT_EQ(formatFixed(7.6, 0), "8");
    EXPECT_EQ(formatFixed(123456789012.5, 1), "123456789012.5");
    for (const int width : {1, 2, 3, 4}) {
        for (const int value : {0, 7, 42, 2027, -5, -123}) {
            char expected[16];
            std::snprintf(expected, sizeof expected, "%0*d", width, value);
            EXPECT_EQ(zeroPadded(value, width), expected) << value << " in " << width;
        }
    }
}

}  // namespace
}  // namespace zentrack

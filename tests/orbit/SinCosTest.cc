// Accuracy of the propagator's own sine and cosine (orbit/SinCos.h) and of
// the short series for tiny angle increments (orbit/SmallAngle.h), measured
// in units in the last place against the long double library functions on
// dense grids over the whole range each serves.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "orbit/SinCos.h"
#include "orbit/SmallAngle.h"

namespace zentrack {
namespace {

// |value - exact| in units in the last place of the exact value rounded
// to double.
double ulpsOff(double value, long double exact) {
    const double rounded = static_cast<double>(exact);
    const double magnitude = std::fabs(rounded);
    const double ulp = magnitude < DBL_MIN ? std::numeric_limits<double>::denorm_min()
                                           : std::nextafter(magnitude, INFINITY) - magnitude;
    return static_cast<double>(std::fabs(static_cast<long double>(value) - exact) / ulp);
}

bool longDoubleIsWider() { return LDBL_MANT_DIG > DBL_MANT_DIG + 8; }

// Grids from small angles to the largest the inline path takes, with an
// irregular offset so that the points do not repeat the same phase.
TEST(SinCos, WithinOneUnitInTheLastPlace) {
    if (!longDoubleIsWider()) GTEST_SKIP() << "long double is no wider than double here";
    struct Range {
        double limit;
        int points;
    };
    for (const Range range : {Range{1.0, 200000}, Range{7.0, 400000}, Range{1e3, 400000}, Range{9.99e5, 400000}}) {
        double worstSin = 0, worstCos = 0;
        for (int i = -range.points; i <= range.points; ++i) {
            const double x = range.limit * i / range.points + 1e-7 * (i % 7);
            double s, c;
            sinCos(x, s, c);
            worstSin = std::fmax(worstSin, ulpsOff(s, sinl(static_cast<long double>(x))));
            worstCos = std::fmax(worstCos, ulpsOff(c, cosl(static_cast<long double>(x))));
        }
        // Measured: 0.91 and 0.86 units at most.
        EXPECT_LT(worstSin, 1.0) << "angles up to " << range.limit;
        EXPECT_LT(worstCos, 1.0) << "angles up to " << range.limit;
    }
}

// Quadrant boundaries and signs, where the reduction changes its branch of
// the table.
TEST(SinCos, QuadrantsAndLargeOrOddAngles) {
    for (int k = -8; k <= 8; ++k) {
        for (const double offset : {-1e-9, 0.0, 1e-9, 0.3, -0.3}) {
            const double x = k * 0.7853981633974483 * 2 + offset;
            double s, c;
            sinCos(x, s, c);
            EXPECT_NEAR(s, std::sin(x), 2.3e-16) << x;
            EXPECT_NEAR(c, std::cos(x), 2.3e-16) << x;
        }
    }
    // Past the inline limit, and for values that are not finite, the
    // library's results.
    for (const double x : {1e6, -3.5e7, 1e300}) {
        double s, c;
        sinCos(x, s, c);
        EXPECT_EQ(s, std::sin(x));
        EXPECT_EQ(c, std::cos(x));
    }
    double s, c;
    sinCos(std::numeric_limits<double>::quiet_NaN(), s, c);
    EXPECT_TRUE(std::isnan(s) && std::isnan(c));
    sinCos(INFINITY, s, c);
    EXPECT_TRUE(std::isnan(s) && std::isnan(c));
}

// The series of addTinyAngle against sin and cos of a + d over its whole
// range of d, for angles a in every quadrant.
TEST(SinCos, TinyAngleSeries) {
    if (!longDoubleIsWider()) GTEST_SKIP() << "long double is no wider than double here";
    double worst = 0;
    for (const double a : {0.0, 0.4, 1.3, 2.2, 3.1, -1.9, -0.7}) {
        const double sinA = static_cast<double>(sinl(a)), cosA = static_cast<double>(cosl(a));
        for (int i = -20000; i <= 20000; ++i) {
            const double d = TinyAngle * i / 20000.0 * 0.99999;
            double s, c;
            addTinyAngle(sinA, cosA, d, s, c);
            // Against the sums of the rounded sin a and cos a, so that only
            // the series and the sums are measured.
            const long double sinD = sinl(static_cast<long double>(d)), cosD = cosl(static_cast<long double>(d));
            worst = std::fmax(worst, std::fabs(static_cast<double>(s - (sinA * cosD + cosA * sinD))));
            worst = std::fmax(worst, std::fabs(static_cast<double>(c - (cosA * cosD - sinA * sinD))));
        }
    }
    EXPECT_LT(worst, 2.3e-16);
}

// The longer series over the ranges the deep-space Kepler passes use them
// for: addSmallAngle up to ModerateAngle, addLargeAngle up to LargeAngle
// (a step of half a radian, where a wrong high-order coefficient shows).
TEST(SinCos, LongerIncrementSeries) {
    if (!longDoubleIsWider()) GTEST_SKIP() << "long double is no wider than double here";
    using Series = void (*)(double, double, double, double&, double&);
    struct Case {
        const char* name;
        Series series;
        double range;
    };
    for (const Case& series : {Case{"addSmallAngle", addSmallAngle, ModerateAngle},
                               Case{"addLargeAngle", addLargeAngle, LargeAngle}}) {
        double worst = 0;
        for (const double a : {0.0, 0.4, 1.3, 2.2, 3.1, -1.9, -0.7}) {
            const double sinA = static_cast<double>(sinl(a)), cosA = static_cast<double>(cosl(a));
            for (int i = -20000; i <= 20000; ++i) {
                const double d = series.range * i / 20000.0 * 0.99999;
                double s, c;
                series.series(sinA, cosA, d, s, c);
                const long double sinD = sinl(static_cast<long double>(d)), cosD = cosl(static_cast<long double>(d));
                worst = std::fmax(worst, std::fabs(static_cast<double>(s - (sinA * cosD + cosA * sinD))));
                worst = std::fmax(worst, std::fabs(static_cast<double>(c - (cosA * cosD - sinA * sinD))));
            }
        }
        // Measured: 1.8e-16 and 1.9e-16 (with 1 / 156 left out of the
        // sine, addLargeAngle was 5e-15 off).
        EXPECT_LT(worst, 2.3e-16) << series.name;
    }
}

}  // namespace
}  // namespace zentrack

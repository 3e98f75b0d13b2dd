// Accuracy of the propagator's own sine and cosine (orbit/sgp4/SinCos.h) and of
// the short series for tiny angle increments (orbit/sgp4/SmallAngle.h), measured
// in units in the last place against the long double library functions on
// dense grids over the whole range each serves.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>

#include "orbit/sgp4/KeplerNearEarth.h"
#include "orbit/sgp4/OrbitalFrame.h"
#include "orbit/sgp4/SinCos.h"
#include "orbit/sgp4/SmallAngle.h"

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

// Each series' truncation, measured in long double (the series evaluated in
// it, against sinl and cosl) over the whole range its threshold admits: it
// stays within the bound stated beside the threshold, and where the bound
// is above the long double's resolution the measurement at the threshold
// comes close to it (the bound is the error, not a loose guess).
TEST(SinCos, EachSeriesStaysWithinTheBoundStatedBesideItsThreshold) {
    if (!longDoubleIsWider()) GTEST_SKIP() << "long double is no wider than double here";
    using Series = void (*)(long double, long double&, long double&);
    struct Case {
        const char* name;
        Series series;
        double limit, bound;
    };
    // The deep-space propagator turns the bodies' anomalies by up to 0.11
    // radians with addSmallAngle (bound 0.11^10 / 10! = 7.2e-17, orbit/sgp4/Sgp4DeepSpace.cc).
    const Case cases[] = {
        {"tiny to TinyAngle", tinyAngleSinCos<long double>, TinyAngle, TinyAngleSeriesError},
        {"small to SmallAngle", smallAngleSinCos<long double>, SmallAngle, SmallAngleSeriesError},
        {"small to ModerateAngle", smallAngleSinCos<long double>, ModerateAngle, ModerateAngleSeriesError},
        {"small to 0.11 (the bodies' anomalies)", smallAngleSinCos<long double>, 0.11, 7.2e-17},
        {"large to LargeAngle", largeAngleSinCos<long double>, LargeAngle, LargeAngleSeriesError},
        {"Newton step to NewtonStepSeriesLimit",
         [](long double d, long double& s, long double& c) {
             s = d;
             c = 1 - d * d / 2;
         },
         NewtonStepSeriesLimit, NewtonStepSeriesError},
    };
    const long double resolution = 4 * LDBL_EPSILON;
    for (const Case& c : cases) {
        long double worst = 0, atLimit = 0;
        for (int i = -4000; i <= 4000; ++i) {
            const long double d = static_cast<long double>(c.limit) * i / 4000;
            long double s, co;
            c.series(d, s, co);
            const long double off = std::fmax(std::fabs(s - sinl(d)), std::fabs(co - cosl(d)));
            worst = std::fmax(worst, off);
            if (i == 4000) atLimit = off;
        }
        EXPECT_LE(worst, c.bound * 1.01L + resolution) << c.name;
        if (c.bound > 100 * resolution) {
            EXPECT_GE(atLimit, c.bound * 0.9L) << c.name;
        }
        std::printf("%-40s limit %-6g bound %-8.2g measured %.3Lg\n", c.name, c.limit, c.bound, worst);
    }
}

// The scaling of (cosu, sinu) to unit length: 1.5 - normSq / 2 for
// 1 / sqrt(normSq) within UnitScaleError up to UnitScaleLimit.
TEST(SinCos, UnitScaleWithinItsBound) {
    if (!longDoubleIsWider()) GTEST_SKIP() << "long double is no wider than double here";
    long double worst = 0;
    for (int i = -1000; i <= 1000; ++i) {
        const long double d = static_cast<long double>(UnitScaleLimit) * i / 1000;
        worst = std::fmax(worst, std::fabs((1.5L - 0.5L * (1 + d)) - 1 / sqrtl(1 + d)));
    }
    EXPECT_LE(worst, UnitScaleError * 1.01L + 4 * LDBL_EPSILON);
    EXPECT_GE(worst, UnitScaleError * 0.9L);
}

}  // namespace
}  // namespace zentrack

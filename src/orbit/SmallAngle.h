// Sines and cosines of sums of an angle and a small increment, for the
// propagators' inner loops.
#pragma once

#include <cmath>

#include "orbit/SinCos.h"

namespace zentrack {

// sin and cos of (a + d) from those of a, for a small d: the series of
// sin d and cos d to the ninth power are exact to double precision for
// |d| below 0.01, and the angle-addition theorem costs a few
// multiplications where a new sine and cosine would cost a library call.
constexpr double SmallAngle = 0.01;
// Up to this increment the same series are good to 3e-19 (the first term
// left out, d^11 / 11!), far below what a position needs.
constexpr double ModerateAngle = 0.1;

// The same for increments up to LargeAngle, with the series to the 15th
// power (good to 3e-17 there: the first term left out is d^16 / 16!).
constexpr double LargeAngle = 0.5;

inline void addLargeAngle(double sinA, double cosA, double d, double& sinSum, double& cosSum) {
    // The coefficients as products (a quotient by a constant would be a
    // division of its own at every step).
    constexpr double s3 = 1.0 / 6.0, s5 = 1.0 / 20.0, s7 = 1.0 / 42.0, s9 = 1.0 / 72.0, s11 = 1.0 / 110.0,
                     s13 = 1.0 / 156.0, s15 = 1.0 / 210.0;
    constexpr double c2 = 1.0 / 2.0, c4 = 1.0 / 12.0, c6 = 1.0 / 30.0, c8 = 1.0 / 56.0, c10 = 1.0 / 90.0,
                     c12 = 1.0 / 132.0, c14 = 1.0 / 182.0;
    const double d2 = d * d;
    double sinD = 1.0 - d2 * s15;  // from d^15 / 15! down to d
    sinD = 1.0 - d2 * s13 * sinD;
    sinD = 1.0 - d2 * s11 * sinD;
    sinD = 1.0 - d2 * s9 * sinD;
    sinD = 1.0 - d2 * s7 * sinD;
    sinD = 1.0 - d2 * s5 * sinD;
    sinD = d * (1.0 - d2 * s3 * sinD);
    double cosD = 1.0 - d2 * c14;  // from d^14 / 14! down to 1
    cosD = 1.0 - d2 * c12 * cosD;
    cosD = 1.0 - d2 * c10 * cosD;
    cosD = 1.0 - d2 * c8 * cosD;
    cosD = 1.0 - d2 * c6 * cosD;
    cosD = 1.0 - d2 * c4 * cosD;
    cosD = 1.0 - d2 * c2 * cosD;
    sinSum = sinA * cosD + cosA * sinD;
    cosSum = cosA * cosD - sinA * sinD;
}

// sin d and cos d by the series of addSmallAngle.
inline void smallAngleSinCos(double d, double& sinD, double& cosD) {
    constexpr double s3 = 1.0 / 6.0, s5 = 1.0 / 20.0, s7 = 1.0 / 42.0, s9 = 1.0 / 72.0;
    constexpr double c2 = 1.0 / 2.0, c4 = 1.0 / 12.0, c6 = 1.0 / 30.0, c8 = 1.0 / 56.0;
    const double d2 = d * d;
    sinD = d * (1.0 - d2 * s3 * (1.0 - d2 * s5 * (1.0 - d2 * s7 * (1.0 - d2 * s9))));
    cosD = 1.0 - d2 * c2 * (1.0 - d2 * c4 * (1.0 - d2 * c6 * (1.0 - d2 * c8)));
}

inline void addSmallAngle(double sinA, double cosA, double d, double& sinSum, double& cosSum) {
    double sinD, cosD;
    smallAngleSinCos(d, sinD, cosD);
    sinSum = sinA * cosD + cosA * sinD;
    cosSum = cosA * cosD - sinA * sinD;
}

// The same for increments below TinyAngle with the series to the fifth
// power: the first terms left out, d^7 / 7! and d^6 / 6!, are below 2e-21.
constexpr double TinyAngle = 0.001;

// sin d and cos d by the series of addTinyAngle.
inline void tinyAngleSinCos(double d, double& sinD, double& cosD) {
    const double d2 = d * d;
    sinD = d - d * d2 * (1.0 / 6.0 - d2 * (1.0 / 120.0));
    cosD = 1.0 - d2 * (0.5 - d2 * (1.0 / 24.0));
}

inline void addTinyAngle(double sinA, double cosA, double d, double& sinSum, double& cosSum) {
    double sinD, cosD;
    tinyAngleSinCos(d, sinD, cosD);
    sinSum = sinA * cosD + cosA * sinD;
    cosSum = cosA * cosD - sinA * sinD;
}

// sin and cos of a + d from those of a, for |d| below SmallAngle, by the
// shortest series that is exact for d.
inline void addIncrement(double sinA, double cosA, double d, double& sinSum, double& cosSum) {
    if (std::fabs(d) < TinyAngle) {
        addTinyAngle(sinA, cosA, d, sinSum, cosSum);
    } else {
        addSmallAngle(sinA, cosA, d, sinSum, cosSum);
    }
}

// sin and cos of sum = a + d, given those of a.
inline void sinCosOfSum(double sum, double sinA, double cosA, double d, double& sinSum, double& cosSum) {
    if (std::fabs(d) < SmallAngle) {
        addIncrement(sinA, cosA, d, sinSum, cosSum);
    } else {
        sinCos(sum, sinSum, cosSum);
    }
}

// sin and cos of sum = a + d from those of a, by the shortest of the
// series above that is exact for d, for increments up to LargeAngle; by
// sinCos beyond.
[[gnu::always_inline]] inline void sinCosTurned(double sum, double sinA, double cosA, double d, double& sinSum,
                                                double& cosSum) {
    const double size = std::fabs(d);
    if (size < SmallAngle || size >= LargeAngle) {
        sinCosOfSum(sum, sinA, cosA, d, sinSum, cosSum);
    } else if (size < ModerateAngle) {
        addSmallAngle(sinA, cosA, d, sinSum, cosSum);
    } else {
        addLargeAngle(sinA, cosA, d, sinSum, cosSum);
    }
}

}  // namespace zentrack

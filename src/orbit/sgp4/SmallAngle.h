// Sines and cosines of sums of an angle and a small increment, for the
// propagators' inner loops.
#pragma once

#include <cmath>

#include "orbit/sgp4/SinCos.h"

namespace zentrack {

// sin and cos of (a + d) from those of a, for a small d: the series of
// sin d to d^9 and of cos d to d^8, and the angle-addition theorem, which
// costs a few multiplications where a new sine and cosine would cost a
// library call. Each threshold below comes with the bound of the series'
// truncation up to it: the first term left out, which for these series
// (alternating, with falling terms) bounds the error. At SmallAngle that
// is the cosine's d^10 / 10!, far below a unit in the last place of 1
// (1.1e-16), so the series are exact to double precision there.
constexpr double SmallAngle = 0.01;
constexpr double SmallAngleSeriesError = 2.8e-27;  // 0.01^10 / 10!
// Up to ModerateAngle the same series are good to 2.8e-17 (the cosine's
// d^10 / 10!; the sine's d^11 / 11! is 2.5e-19), a quarter of a unit in
// the last place of 1.
constexpr double ModerateAngle = 0.1;
constexpr double ModerateAngleSeriesError = 2.8e-17;  // 0.1^10 / 10!

// The same for increments up to LargeAngle, with the series of sin d to
// d^15 and of cos d to d^14: good to 7.3e-19 there (the cosine's d^16 /
// 16!; the sine's d^17 / 17! is 2.1e-20).
constexpr double LargeAngle = 0.5;
constexpr double LargeAngleSeriesError = 7.3e-19;  // 0.5^16 / 16!

// sin d and cos d by the series of addLargeAngle (in the type T, so that
// the tests can measure the truncation in a wider one).
template <typename T>
inline void largeAngleSinCos(T d, T& sinD, T& cosD) {
    // The coefficients as products (a quotient by a constant would be a
    // division of its own at every step).
    constexpr T s3 = T(1) / 6, s5 = T(1) / 20, s7 = T(1) / 42, s9 = T(1) / 72, s11 = T(1) / 110, s13 = T(1) / 156,
                s15 = T(1) / 210;
    constexpr T c2 = T(1) / 2, c4 = T(1) / 12, c6 = T(1) / 30, c8 = T(1) / 56, c10 = T(1) / 90, c12 = T(1) / 132,
                c14 = T(1) / 182;
    const T d2 = d * d;
    sinD = 1 - d2 * s15;  // from d^15 / 15! down to d
    sinD = 1 - d2 * s13 * sinD;
    sinD = 1 - d2 * s11 * sinD;
    sinD = 1 - d2 * s9 * sinD;
    sinD = 1 - d2 * s7 * sinD;
    sinD = 1 - d2 * s5 * sinD;
    sinD = d * (1 - d2 * s3 * sinD);
    cosD = 1 - d2 * c14;  // from d^14 / 14! down to 1
    cosD = 1 - d2 * c12 * cosD;
    cosD = 1 - d2 * c10 * cosD;
    cosD = 1 - d2 * c8 * cosD;
    cosD = 1 - d2 * c6 * cosD;
    cosD = 1 - d2 * c4 * cosD;
    cosD = 1 - d2 * c2 * cosD;
}

inline void addLargeAngle(double sinA, double cosA, double d, double& sinSum, double& cosSum) {
    double sinD, cosD;
    largeAngleSinCos(d, sinD, cosD);
    sinSum = sinA * cosD + cosA * sinD;
    cosSum = cosA * cosD - sinA * sinD;
}

// sin d and cos d by the series of addSmallAngle (in the type T, as
// largeAngleSinCos).
template <typename T>
inline void smallAngleSinCos(T d, T& sinD, T& cosD) {
    constexpr T s3 = T(1) / 6, s5 = T(1) / 20, s7 = T(1) / 42, s9 = T(1) / 72;
    constexpr T c2 = T(1) / 2, c4 = T(1) / 12, c6 = T(1) / 30, c8 = T(1) / 56;
    const T d2 = d * d;
    sinD = d * (1 - d2 * s3 * (1 - d2 * s5 * (1 - d2 * s7 * (1 - d2 * s9))));
    cosD = 1 - d2 * c2 * (1 - d2 * c4 * (1 - d2 * c6 * (1 - d2 * c8)));
}

inline void addSmallAngle(double sinA, double cosA, double d, double& sinSum, double& cosSum) {
    double sinD, cosD;
    smallAngleSinCos(d, sinD, cosD);
    sinSum = sinA * cosD + cosA * sinD;
    cosSum = cosA * cosD - sinA * sinD;
}

// The same for increments below TinyAngle with the series of sin d to d^5
// and of cos d to d^4: the first terms left out, d^7 / 7! and d^6 / 6!,
// are at most 2e-25 and 1.4e-21 there.
constexpr double TinyAngle = 0.001;
constexpr double TinyAngleSeriesError = 1.4e-21;  // 0.001^6 / 6!

// sin d and cos d by the series of addTinyAngle (in the type T, as
// largeAngleSinCos).
template <typename T>
inline void tinyAngleSinCos(T d, T& sinD, T& cosD) {
    const T d2 = d * d;
    sinD = d - d * d2 * (T(1) / 6 - d2 * (T(1) / 120));
    cosD = 1 - d2 * (T(1) / 2 - d2 * (T(1) / 24));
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

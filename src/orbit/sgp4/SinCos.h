// Sine and cosine of one angle together, inline and without branches on
// the angle, for the near-Earth propagator: a library call costs about as
// much as the rest of a propagation step.
//
// The angle is reduced to r in [-pi/4, pi/4] and a quadrant q by
// x = q pi/2 + r, with pi/2 split into three parts (Cody and Waite) so that
// q times each of the first two is exact for |q| below 2^20; r then carries
// about 100 bits of pi/2. On that interval sin r = r + r^3 S(r^2) and
// cos r = 1 - r^2/2 + r^4 C(r^2) with polynomials S and C of degree 5
// fitted to the Chebyshev criterion (their own error is below 0.2 and
// 0.02 units in the last place); the quadrant's sine and cosine, 0 or
// plus or minus 1, turn the pair to the angle's. The results are within
// about one unit in the last place (tests/orbit/sgp4/SinCosTest.cc measures
// it); angles of 1e6 radians and more, and those that are not finite, go
// to the library.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace zentrack {

// Angles below this size (radians) take the inline path.
constexpr double SinCosInlineLimit = 1.0e6;

inline void sinCos(double x, double& sinX, double& cosX) {
    if (!(std::fabs(x) < SinCosInlineLimit)) {
        sinX = std::sin(x);
        cosX = std::cos(x);
        return;
    }
    constexpr double TwoOverPi = 0x1.45f306dc9c883p-1;
    // pi/2 = P1 + P2 + P3; P1 and P2 hold 33 significant bits each.
    constexpr double P1 = 0x1.921fb544p+0;
    constexpr double P2 = 0x1.0b4611a6p-34;
    constexpr double P3 = 0x1.3198a2e037073p-69;
    // Adding 1.5 x 2^52 rounds to an integer, which the low bits of the
    // sum then hold (two's complement, so negative quadrants work too).
    constexpr double Shift = 0x1.8p52;
    const double shifted = x * TwoOverPi + Shift;
    const double q = shifted - Shift;
    const auto quadrant = static_cast<unsigned>(std::bit_cast<std::uint64_t>(shifted) & 3u);
    // x - q P1 and q P2 are exact; r + rLow is x - q pi/2 to about 100 bits.
    const double t = x - q * P1;
    const double a = q * P2;
    const double r1 = t - a;
    const double e1 = (t - r1) - a;
    const double c = e1 - q * P3;
    const double r = r1 + c;
    const double rLow = c - (r - r1);

    // The sine and cosine polynomials side by side in the two lanes of
    // one vector (the instructions of one serve both).
    using Pair = double __attribute__((vector_size(16)));
    constexpr Pair K1 = {-0.16666666666666666, 0.041666666666666664};
    constexpr Pair K2 = {0.008333333333330948, -0.0013888888888887398};
    constexpr Pair K3 = {-0.00019841269836756774, 2.480158729876456e-05};
    constexpr Pair K4 = {2.7557316101617874e-06, -2.7557317271145144e-07};
    constexpr Pair K5 = {-2.505113165023518e-08, 2.087614614655861e-09};
    constexpr Pair K6 = {1.5918115263265974e-10, -1.1382623647474604e-11};
    const double z = r * r;
    const double z2 = z * z;
    const Pair zz = {z, z}, zz2 = {z2, z2};
    // Estrin's scheme in z: shorter chains than Horner's for the same work.
    const Pair poly = (K1 + zz * K2) + zz2 * ((K3 + zz * K4) + zz2 * (K5 + zz * K6));
    const double halfZ = 0.5 * z;
    // sin(r + rLow) = sin r + rLow cos r and cos(r + rLow) = cos r - rLow
    // sin r to the precision needed; 1 - z/2 is carried with its rounding
    // error, which would otherwise cost a quarter of a unit.
    const double sinR = r + (r * z * poly[0] + (rLow - halfZ * rLow));
    const double w = 1.0 - halfZ;
    const double cosR = w + (((1.0 - w) - halfZ) + (z2 * poly[1] - r * rLow));

    // (sin x, cos x) = (sin, cos)(q pi/2) cos r + (cos, -sin)(q pi/2) sin r
    // for q modulo 4; products by 0 and 1 and sums with 0 are exact.
    static constexpr Pair ByCos[4] = {{0.0, 1.0}, {1.0, 0.0}, {0.0, -1.0}, {-1.0, 0.0}};
    static constexpr Pair BySin[4] = {{1.0, 0.0}, {0.0, -1.0}, {-1.0, 0.0}, {0.0, 1.0}};
    const Pair cosRR = {cosR, cosR}, sinRR = {sinR, sinR};
    const Pair result = ByCos[quadrant] * cosRR + BySin[quadrant] * sinRR;
    sinX = result[0];
    cosX = result[1];
}

}  // namespace zentrack

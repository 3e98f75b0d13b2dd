// Kepler's equation of the near-Earth propagator, EW - AXN sin EW + AYN
// cos EW = CAPU, by Newton's method from EW = CAPU to a step of at most
// KEPLER_TOLERANCE in at most KEPLER_PASSES passes, as Spacetrack Report
// No. 3 solves it. The first pass is the caller's; these functions take
// over from its step.
#pragma once

#include <cmath>

#include "orbit/sgp4/Constants.h"
#include "orbit/sgp4/SmallAngle.h"

namespace zentrack {

// sinE and cosE turned by a Newton step to those of sum = EW + step. Past
// the first passes, below NewtonStepSeriesLimit, sin step = step and cos
// step = 1 - step^2 / 2 to within NewtonStepSeriesError (the sine's step^3
// / 6; the cosine's step^4 / 24 is 4e-30).
constexpr double NewtonStepSeriesLimit = 1e-7;
constexpr double NewtonStepSeriesError = 1.7e-22;  // (1e-7)^3 / 6
[[gnu::always_inline]] inline void turnByStep(double sum, double step, double& sinE, double& cosE) {
    if (std::fabs(step) < NewtonStepSeriesLimit) {
        const double half = 0.5 * step * step;
        const double sinNext = (sinE + cosE * step) - sinE * half;
        cosE = (cosE - sinE * step) - cosE * half;
        sinE = sinNext;
    } else {
        sinCosOfSum(sum, sinE, cosE, step, sinE, cosE);
    }
}

// Newton's passes for Kepler's equation EW - AXN sin EW + AYN cos EW =
// CAPU from the second on, after a first pass from EW = CAPU that gave
// step1; sinE and cosE hold the sine and cosine of CAPU and are left
// with those of the EW the passes end at. A pass whose step is at most
// KEPLER_TOLERANCE (or the tolerance given) ends them without applying it,
// as the tenth pass does. The revised model holds every step to at most
// maxStep in size (0.95); the classic model's steps are not held.
inline void keplerPasses(double CAPU, double AXN, double AYN, double step1, double& sinE, double& cosE,
                         double tolerance = sgp4::KEPLER_TOLERANCE, double maxStep = HUGE_VAL) {
    if (std::fabs(step1) > maxStep) step1 = std::copysign(maxStep, step1);
    double EW = CAPU + step1;
    sinCosOfSum(EW, sinE, cosE, step1, sinE, cosE);
    for (int pass = 2; pass <= sgp4::KEPLER_PASSES; ++pass) {
        const double TEMP3 = AXN * sinE;
        const double TEMP4 = AYN * cosE;
        const double TEMP5 = AXN * cosE;
        const double TEMP6 = AYN * sinE;
        // The Newton step EPW - EW, its sums grouped for a short chain.
        double step = ((CAPU - EW) + (TEMP3 - TEMP4)) / (1.0 - (TEMP5 + TEMP6));
        if (std::fabs(step) <= tolerance) return;
        if (std::fabs(step) > maxStep) step = std::copysign(maxStep, step);
        // After the last pass the sine and cosine of that pass are used.
        if (pass == sgp4::KEPLER_PASSES) return;
        EW = EW + step;
        turnByStep(EW, step, sinE, cosE);
    }
}

// The passes after the first for a nearly circular orbit, where their
// outcome follows from the first pass. With g(E) the residual of Kepler's
// equation, its slope g1 = slope1 at E1 = CAPU and its higher derivatives
// g2 = ESINE1, g3 = ECOSE1, g4 = -ESINE1 (each at most el, the
// eccentricity, in size), a Newton step s1 leaves at E1 + s1 the residual
// g2 s1^2/2 + g3 s1^3/6 + g4 s1^4/24 + ... and the slope g1 (1 + x) with
// x = (g2 s1 + g3 s1^2/2 + ...) / g1; the second step is minus their
// quotient. Its series give that step without the new sine, cosine and
// division that the pass itself waits for. The second step decides, as
// there, whether it is applied; a third would be below the tolerance.
// True, with sinE and cosE turned to the final EW, when the prediction is
// certain to well below the rounding of EW and far enough from the
// tolerance for the decision; false, changing nothing, when keplerPasses
// must run. The tolerance is KEPLER_TOLERANCE unless given.
[[gnu::always_inline]] inline bool predictedKeplerPasses(double CAPU, double AXN, double AYN, double ESINE1,
                                                         double ECOSE1, double slope1, double step1, double& sinE,
                                                         double& cosE, double tolerance = sgp4::KEPLER_TOLERANCE) {
    const double elBound = std::fabs(AXN) + std::fabs(AYN);
    const double size1 = std::fabs(step1);
    if (!(elBound < 0.5 && size1 < 1e-2)) return false;
    const double inverseSlope = 1.0 / slope1;
    const double step1Sq = step1 * step1;
    const double residual = step1Sq * (0.5 * ESINE1 + step1 * (ECOSE1 * (1.0 / 6.0) - step1 * (ESINE1 * (1.0 / 24.0))));
    const double x = step1 * (ESINE1 + 0.5 * ECOSE1 * step1) * inverseSlope;
    const double step2 = -(residual * inverseSlope) * (1.0 - x * (1.0 - x));
    const double size2 = std::fabs(step2);
    // The error of the series left out (with 1 / g1 at most 2) and of the
    // rounding; the pass's own sums carry a few units in the last place of
    // CAPU, about 1e-15, into its step.
    const double size1Cubed = size1 * step1Sq;
    const double xCubed = std::fabs(x) * x * x;
    const double predictionError =
        0.02 * elBound * size1Cubed * step1Sq + size2 * (1.1 * xCubed + 0.7 * elBound * size1Cubed + 1e-15);
    // A third step (about elBound x step2^2) a tenth of the tolerance at most.
    const double thirdStepBound = tolerance == sgp4::KEPLER_TOLERANCE ? 1e-11 : 0.1 * tolerance;
    if (!(predictionError < 5e-17 && std::fabs(size2 - tolerance) > predictionError + 2e-15 &&
          elBound * size2 * size2 < thirdStepBound)) {
        return false;
    }
    // The turn by the first step needs nothing of the prediction, so the
    // two proceed side by side; the second step turns the result as the
    // passes turn it.
    sinCosOfSum(CAPU + step1, sinE, cosE, step1, sinE, cosE);
    if (size2 > tolerance) turnByStep(CAPU + step1 + step2, step2, sinE, cosE);
    return true;
}

}  // namespace zentrack

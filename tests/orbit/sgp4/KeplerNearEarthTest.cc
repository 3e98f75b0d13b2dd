// The series that stand in for Newton's later passes on nearly circular
// orbits (predictedKeplerPasses) against the passes themselves
// (keplerPasses): wherever the prediction is taken it must end at the same
// eccentric anomaly as the passes, to the rounding those carry, and make
// the same decision on applying the second step.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "orbit/sgp4/KeplerNearEarth.h"

namespace zentrack {
namespace {

struct FirstPass {
    double CAPU, AXN, AYN, ESINE1, ECOSE1, slope1, step1, sinE, cosE;
};

FirstPass firstPass(double CAPU, double AXN, double AYN) {
    FirstPass p{CAPU, AXN, AYN, 0, 0, 0, 0, std::sin(CAPU), std::cos(CAPU)};
    p.ESINE1 = AXN * p.sinE - AYN * p.cosE;
    p.ECOSE1 = AXN * p.cosE + AYN * p.sinE;
    p.slope1 = 1.0 - p.ECOSE1;
    p.step1 = p.ESINE1 / p.slope1;
    return p;
}

// The largest difference of the final sine and cosine where the
// prediction is taken, and how many cases took it.
struct Agreement {
    double worst = 0;
    long predicted = 0, cases = 0;
};

void compare(const FirstPass& p, Agreement& a) {
    if (!(std::fabs(p.step1) > sgp4::KEPLER_TOLERANCE)) return;
    ++a.cases;
    double sinPasses = p.sinE, cosPasses = p.cosE;
    keplerPasses(p.CAPU, p.AXN, p.AYN, p.step1, sinPasses, cosPasses);
    double sinPredicted = p.sinE, cosPredicted = p.cosE;
    if (!predictedKeplerPasses(p.CAPU, p.AXN, p.AYN, p.ESINE1, p.ECOSE1, p.slope1, p.step1, sinPredicted,
                               cosPredicted)) {
        EXPECT_EQ(sinPredicted, p.sinE);
        EXPECT_EQ(cosPredicted, p.cosE);
        return;
    }
    ++a.predicted;
    a.worst = std::fmax(a.worst, std::fmax(std::fabs(sinPredicted - sinPasses), std::fabs(cosPredicted - cosPasses)));
}

// Eccentricities from 1e-6 to 0.3 at random angles: a decision taken
// otherwise than by the passes would move the sine or cosine by about the
// tolerance, 1e-10; the passes' own rounding is a few 1e-16.
TEST(KeplerNearEarth, PredictionEndsWhereThePassesEnd) {
    std::mt19937_64 random(20261221);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    Agreement a;
    for (int i = 0; i < 1000000; ++i) {
        const double e = std::pow(10.0, -6.0 + 5.5 * unit(random));
        const double perigee = 6.283185307179586 * unit(random);
        compare(firstPass(6.283185307179586 * unit(random), e * std::cos(perigee), e * std::sin(perigee)), a);
    }
    EXPECT_LT(a.worst, 2e-15);
    // Most nearly circular cases take the prediction (measured: 69%).
    EXPECT_GT(a.predicted, a.cases / 2);
}

// Second steps on both sides of the tolerance and right at it (within
// 2e-4 of it): the prediction either agrees with the passes or leaves the
// case to them, which it does within about 2e-5 of the tolerance.
// The second step is about e sin(CAPU) step1 / 2, so the eccentricity
// that puts it near the tolerance is searched for by bisection.
TEST(KeplerNearEarth, SecondStepsNearTheTolerance) {
    long predicted = 0, cases = 0;
    for (const double CAPU : {0.3, 1.2, 2.5, 4.0, 5.5}) {
        for (const double perigee : {0.0, 0.7, 2.0}) {
            double low = 1e-6, high = 1e-2;
            const auto secondStep = [&](double e) {
                const FirstPass p = firstPass(CAPU, e * std::cos(perigee), e * std::sin(perigee));
                // The passes' second step from where the first one led.
                const double EW = CAPU + p.step1;
                const double sinE = std::sin(EW), cosE = std::cos(EW);
                return std::fabs(((CAPU - EW) + (p.AXN * sinE - p.AYN * cosE)) /
                                 (1.0 - (p.AXN * cosE + p.AYN * sinE)));
            };
            if (!(secondStep(low) < sgp4::KEPLER_TOLERANCE && secondStep(high) > sgp4::KEPLER_TOLERANCE)) continue;
            for (int i = 0; i < 60; ++i) {
                const double mid = std::sqrt(low * high);
                (secondStep(mid) < sgp4::KEPLER_TOLERANCE ? low : high) = mid;
            }
            Agreement a;
            for (int k = -50; k <= 50; ++k) {
                const double e = low * (1.0 + k * 2e-6);
                compare(firstPass(CAPU, e * std::cos(perigee), e * std::sin(perigee)), a);
            }
            EXPECT_LT(a.worst, 2e-15) << "CAPU " << CAPU << " perigee " << perigee;
            predicted += a.predicted;
            cases += a.cases;
        }
    }
    EXPECT_GT(cases, 1000);
    EXPECT_GT(predicted, 0);
    EXPECT_LT(predicted, cases);
}

}  // namespace
}  // namespace zentrack

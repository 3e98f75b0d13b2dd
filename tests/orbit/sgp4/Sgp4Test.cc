#include <gtest/gtest.h>

#include <cmath>

#include "orbit/DecayExpectation.h"
#include "orbit/sgp4/OrbitErrors.h"
#include "orbit/OrbitTestSupport.h"
#include "orbit/sgp4/Sgp4.h"

namespace zentrack {
namespace {

using testing::elementsFromLines;
using testing::Str3Line1;
using testing::Str3Line2;

double distanceKm(const Vector3& a, const Vector3& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

struct Str3Row {
    double minutes;
    Vector3 report;     // the report's table, computed in lower precision
    Vector3 reference;  // an independent double-precision SGP4 (python3-sgp4)
};

// The report's own run differs from double precision by 0.4 m at 360
// minutes up to 9.6 m at 1440 minutes; double-precision implementations
// agree with each other to far below a millimetre for this set.
TEST(Sgp4, ReproducesTheSpacetrackReportTestCase) {
    const Str3Row rows[] = {
        {0, {2328.97048951, -5995.22076416, 1719.97067261}, {2328.969751930, -5995.220511597, 1719.972971401}},
        {360, {2456.10705566, -6071.93853760, 1222.89727783}, {2456.107064585, -6071.938553239, 1222.897685110}},
        {720, {2567.56195068, -6112.50384522, 713.96397400}, {2567.562296215, -6112.503837421, 713.963743798}},
        {1080, {2663.09078980, -6115.48229980, 196.39640427}, {2663.089642850, -6115.482906986, 196.400727765}},
        {1440, {2742.55133057, -6079.67144775, -326.38095856}, {2742.553987738, -6079.670089209, -326.390127947}},
    };
    const Sgp4State state = initialiseSgp4(elementsFromLines(Str3Line1, Str3Line2));
    Sgp4Result s;
    for (const Str3Row& row : rows) {
        SCOPED_TRACE(row.minutes);
        s = propagateSgp4(state, row.minutes);
        EXPECT_LT(distanceKm(s.satellitePositionKm, row.report), 0.010);
        EXPECT_LT(distanceKm(s.satellitePositionKm, row.reference), 1e-6);
        EXPECT_EQ(s.observedPointKm.x, s.satellitePositionKm.x);
    }
    // Velocity at 1440 minutes from the same reference, km/s.
    EXPECT_NEAR(s.satelliteVelocityKms.x, 1.948497650155, 1e-9);
    EXPECT_NEAR(s.satelliteVelocityKms.y, 1.211072679767, 1e-9);
    EXPECT_NEAR(s.satelliteVelocityKms.z, -7.356193129021, 1e-9);
}

// The atmosphere parameter follows the perigee height: standard above
// 156 km, perigee - 78 km between 98 and 156, 20 km at 98 and below; a
// perigee below 220 km takes the simplified drag equations.
TEST(Sgp4, PerigeeHeightChoosesTheDragModel) {
    struct Case {
        double meanMotion, eccentricity;
        double perigeeMinKm, perigeeMaxKm;
        double s4Km;  // S4 back in km above the surface, -1: from the perigee
        int isimp;
    };
    const Case cases[] = {
        {15.5, 0.001, 300, 450, 78, 0},     // standard
        {16.2, 0.012, 98, 156, -1, 1},      // between 98 and 156
        {16.4, 0.012, 40, 98, 20, 1},       // at or below 98
        {16.1, 0.005, 156, 220, 78, 1},     // standard s, simplified drag
    };
    for (const Case& c : cases) {
        ElementSet e = elementsFromLines(Str3Line1, Str3Line2);
        e.meanMotion = c.meanMotion * 2 * 3.141592653589793 / 1440.0;
        e.eccentricity = c.eccentricity;
        const Sgp4State state = initialiseSgp4(e);
        const Sgp4Coefficients& s = state.coefficients();
        const double perigeeKm = (s.AODP * (1 - c.eccentricity) - 1) * sgp4::XKMPER;
        SCOPED_TRACE(perigeeKm);
        ASSERT_GT(perigeeKm, c.perigeeMinKm);
        ASSERT_LT(perigeeKm, c.perigeeMaxKm);
        const double s4Km = c.s4Km < 0 ? perigeeKm - 78 : c.s4Km;
        EXPECT_NEAR((s.S4 - 1) * sgp4::XKMPER, s4Km, 1e-9);
        const double q = (120 - s4Km) / sgp4::XKMPER;
        EXPECT_NEAR(s.QOMS24, q * q * q * q, 1e-20);
        EXPECT_EQ(s.ISIMP, c.isimp);
        if (c.isimp == 1) {
            EXPECT_EQ(s.D2, 0.0);
        }
        EXPECT_EQ(state.elements().meanMotion, e.meanMotion);
    }
}

// At t = 0 no secular or drag term acts: the result does not depend on
// the drag term.
TEST(Sgp4, EpochStateDoesNotDependOnDrag) {
    ElementSet e = elementsFromLines(Str3Line1, Str3Line2);
    const Sgp4Result withDrag = propagateSgp4(initialiseSgp4(e), 0);
    e.bstar = 0;
    const Sgp4Result without = propagateSgp4(initialiseSgp4(e), 0);
    EXPECT_LT(distanceKm(withDrag.satellitePositionKm, without.satellitePositionKm), 1e-9);
}

// The coefficients travel with the set they were built from: a state
// keeps propagating its own set when another one is built, and a state
// without a set cannot be propagated at all.
TEST(Sgp4, CoefficientsBelongToTheirSet) {
    const ElementSet first = elementsFromLines(Str3Line1, Str3Line2);
    ElementSet second = first;
    second.meanMotion *= 1.01;
    const Sgp4State a = initialiseSgp4(first);
    const Vector3 p1 = propagateSgp4(a, 100).satellitePositionKm;
    const Sgp4State b = initialiseSgp4(second);
    EXPECT_EQ(propagateSgp4(a, 100).satellitePositionKm.x, p1.x);
    EXPECT_GT(distanceKm(propagateSgp4(b, 100).satellitePositionKm, p1), 100.0);
    EXPECT_EQ(b.elements().meanMotion, second.meanMotion);
    EXPECT_THROW(propagateSgp4(Sgp4State{}, 0), OrbitDecayedError);
}

// Drag that carries the orbit out of the model's range is reported as a
// decayed orbit with the time and the failing quantities. A time far past the collapse of the
// semi-major axis (TEMPA below 0, where A = AODP x TEMPA squared grows
// again) would otherwise give a position above the ground.
TEST(Sgp4, DecayedOrbitIsReported) {
    struct Case {
        double bstar, meanMotionRevDay, eccentricity, minutes;
        const char* reason;
    };
    const Case cases[] = {
        {0.05, 16.0, 0.003, 726, "radius below"},
        {0.05, 15.5, 0.05, 9, "eccentricity"},
        {-2.0, 16.4, 0.003, 127, "no finite position"},
        {0.01, 16.05824518, 0.0001, 10000, "semi-major axis"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        ElementSet e = elementsFromLines(Str3Line1, Str3Line2);
        e.bstar = c.bstar;
        e.meanMotion = c.meanMotionRevDay * 2 * 3.141592653589793 / 1440.0;
        e.eccentricity = c.eccentricity;
        const Sgp4State s = initialiseSgp4(e);
        EXPECT_NO_THROW(propagateSgp4(s, 0));
        testing::expectDecayedAt(s, c.minutes, c.reason);
    }
}

}  // namespace
}  // namespace zentrack

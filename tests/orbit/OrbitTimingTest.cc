#include <gtest/gtest.h>

#include <cmath>

#include "orbit/Geometry.h"
#include "orbit/MissionOrbit.h"
#include "orbit/OrbitTestSupport.h"

namespace zentrack {
namespace {

using testing::elementsFromLines;

const std::string IssLine1 = "1 25544U 98067A   19366.82137887  .00016717  00000-0  10270-3 0  9129";
const std::string IssLine2 = "2 25544  51.6392  96.6358 0005156  88.7140 271.4601 15.49497216  6061";

double latitudeAt(const Sgp4State& sgp4, double t) { return locateElementSatellite(sgp4, t).point.latitudeDeg; }

// The reference node lies on the equator whether the search went back
// (epoch north of it) or forward (epoch south of it), and the period is
// the time to the next ascending node.
TEST(OrbitTiming, ReferenceNodeFromEitherSide) {
    struct Case {
        const char* what;
        double meanAnomalyShiftDeg;
        bool epochNorth;
    };
    const Case cases[] = {{"search back", 0, true}, {"search forward", 180, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ElementSet e = elementsFromLines(IssLine1, IssLine2);
        e.meanAnomaly += c.meanAnomalyShiftDeg * 0.017453292519943278;
        const Sgp4State sgp4 = initialiseSgp4(e);
        ASSERT_EQ(latitudeAt(sgp4, 0) >= 0, c.epochNorth);
        const ElementSetTiming timing = setUpOrbitTiming(sgp4);
        const double ref = timing.timing.referenceNodeSeconds;
        const double period = timing.periodSeconds;
        EXPECT_LT(std::fabs(ref), period);
        EXPECT_EQ(ref < 0, c.epochNorth);
        // A node 2 s off would show as 0.1 degree of latitude.
        EXPECT_LT(std::fabs(latitudeAt(sgp4, ref)), 2e-4);
        EXPECT_LT(std::fabs(latitudeAt(sgp4, ref + period)), 2e-4);
        EXPECT_GT(latitudeAt(sgp4, ref + 10), 0);
        EXPECT_NEAR(period, 86400 / 15.49497216, 60);
        EXPECT_NE(period, 86400 / 15.49497216);
        EXPECT_DOUBLE_EQ(timing.timing.nodalRate, 6.28318530717958 / period);
    }
}

// An epoch on the ascending node is its own reference node.
TEST(OrbitTiming, EpochOnTheNode) {
    ElementSet e = elementsFromLines(IssLine1, IssLine2);
    const Sgp4State first = initialiseSgp4(e);
    const double ref = setUpOrbitTiming(first).timing.referenceNodeSeconds;
    // Move the epoch onto that node: the mean anomaly advances by the
    // secular rate over the interval.
    const Sgp4Coefficients& c = first.coefficients();
    e.epochJulianDay += ref / 86400;
    e.meanAnomaly += c.XMDOT * ref / 60;
    e.raan += c.XNODOT * ref / 60;
    e.argPerigee += c.OMGDOT * ref / 60;
    e.bstar = 0;
    const Sgp4State moved = initialiseSgp4(e);
    const double lat0 = latitudeAt(moved, 0);
    ASSERT_LT(std::fabs(lat0), 0.01);
    EXPECT_NEAR(setUpOrbitTiming(moved).timing.referenceNodeSeconds, -lat0 / 0.0501, 0.05);
}

// Below two revolutions a day there is no search: the period follows from
// the mean motion and the epoch is the reference.
TEST(OrbitTiming, SlowOrbitTakesTheMeanMotion) {
    ElementSet e = elementsFromLines(IssLine1, IssLine2);
    e.meanMotionRevDay = 1.0027;
    e.meanMotion = 1.0027 * 2 * 3.14159265358979 / 1440;
    e.eccentricity = 0.0002;
    e.bstar = 0;
    const ElementSetTiming timing = setUpOrbitTiming(initialiseSgp4(e));
    EXPECT_DOUBLE_EQ(timing.periodSeconds, 86400 / 1.0027);
    EXPECT_DOUBLE_EQ(timing.timing.nodalRate, 1.0027 * 6.28318530717958 / 86400);
    EXPECT_EQ(timing.timing.referenceNodeSeconds, 0);
}

// An orbit in the equator plane never crosses it: the search gives up after
// one and a half revolutions and the timing falls back to the mean motion.
TEST(OrbitTiming, EquatorialOrbitEndsTheSearch) {
    ElementSet e = elementsFromLines(IssLine1, IssLine2);
    e.inclination = 0;
    e.bstar = 0;
    const ElementSetTiming timing = setUpOrbitTiming(initialiseSgp4(e));
    EXPECT_DOUBLE_EQ(timing.periodSeconds, 86400 / 15.49497216);
    EXPECT_EQ(timing.timing.referenceNodeSeconds, 0);
}

// Orbit numbers count from the reference node; the altitude is the
// radius above the equatorial radius in nautical miles.
TEST(OrbitTiming, OrbitNumberAndAltitude) {
    const MissionOrbit orbit = elementSetOrbit(elementsFromLines(IssLine1, IssLine2), Site{});
    const double ref = orbit.timing.referenceNodeSeconds;
    const double period = orbit.periodSeconds;
    EXPECT_NEAR(computePosition(orbit, ref).orbitNumber, 606, 1e-9);
    const OrbitPosition p = computePosition(orbit, ref + 2.5 * period);
    EXPECT_NEAR(p.orbitNumber, 608.5, 1e-9);
    EXPECT_NEAR(p.altitudeNm, (p.orbitRadiusKm - 6378.135) * 0.539592941021677, 1e-9);
    EXPECT_GT(p.altitudeNm, 200);
    EXPECT_LT(p.altitudeNm, 240);
    EXPECT_EQ(p.subLatitude, latitudeAt(orbit.sgp4, ref + 2.5 * period));
}

}  // namespace
}  // namespace zentrack

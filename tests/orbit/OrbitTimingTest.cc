#include <gtest/gtest.h>

#include <cmath>

#include "orbit/Geometry.h"
#include "orbit/OrbitTestSupport.h"

namespace zentrack {
namespace {

using testing::loadElements;

const std::string IssLine1 = "1 25544U 98067A   19366.82137887  .00016717  00000-0  10270-3 0  9129";
const std::string IssLine2 = "2 25544  51.6392  96.6358 0005156  88.7140 271.4601 15.49497216  6061";

double latitudeAt(ProgramState& state, double t) {
    locateElementSatellite(state, t);
    return state.position.propagatedLatitude;
}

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
        ProgramState state;
        loadElements(state, IssLine1, IssLine2);
        state.elements.meanAnomaly += c.meanAnomalyShiftDeg * 0.017453292519943278;
        ASSERT_EQ(latitudeAt(state, 0) >= 0, c.epochNorth);
        setUpOrbitTiming(state);
        const double ref = state.timing.referenceNodeSeconds;
        const double period = state.mission.periodSeconds;
        EXPECT_LT(std::fabs(ref), period);
        EXPECT_EQ(ref < 0, c.epochNorth);
        // A node 2 s off would show as 0.1 degree of latitude.
        EXPECT_LT(std::fabs(latitudeAt(state, ref)), 2e-4);
        EXPECT_LT(std::fabs(latitudeAt(state, ref + period)), 2e-4);
        EXPECT_GT(latitudeAt(state, ref + 10), 0);
        EXPECT_NEAR(period, 86400 / 15.49497216, 60);
        EXPECT_NE(period, 86400 / 15.49497216);
        EXPECT_DOUBLE_EQ(state.timing.nodalRate, 6.28318530717958 / period);
    }
}

// An epoch on the ascending node is its own reference node.
TEST(OrbitTiming, EpochOnTheNode) {
    ProgramState state;
    loadElements(state, IssLine1, IssLine2);
    setUpOrbitTiming(state);
    const double ref = state.timing.referenceNodeSeconds;
    // Move the epoch onto that node: the mean anomaly advances by the
    // secular rate over the interval.
    state.elements.epochJulianDay += ref / 86400;
    state.elements.meanAnomaly += state.sgp4.XMDOT * ref / 60;
    state.elements.raan += state.sgp4.XNODOT * ref / 60;
    state.elements.argPerigee += state.sgp4.OMGDOT * ref / 60;
    state.elements.bstar = 0;
    requestSgp4Initialisation(state.sgp4);
    const double lat0 = latitudeAt(state, 0);
    ASSERT_LT(std::fabs(lat0), 0.01);
    setUpOrbitTiming(state);
    EXPECT_NEAR(state.timing.referenceNodeSeconds, -lat0 / 0.0501, 0.05);
}

// Below two revolutions a day there is no search: the period follows from
// the mean motion and the epoch is the reference.
TEST(OrbitTiming, SlowOrbitTakesTheMeanMotion) {
    ProgramState state;
    loadElements(state, IssLine1, IssLine2);
    state.elements.meanMotionRevDay = 1.0027;
    state.elements.meanMotion = 1.0027 * 2 * 3.14159265358979 / 1440;
    state.elements.eccentricity = 0.0002;
    state.elements.bstar = 0;
    setUpOrbitTiming(state);
    EXPECT_DOUBLE_EQ(state.mission.periodSeconds, 86400 / 1.0027);
    EXPECT_DOUBLE_EQ(state.timing.nodalRate, 1.0027 * 6.28318530717958 / 86400);
    EXPECT_EQ(state.timing.referenceNodeSeconds, 0);
    EXPECT_EQ(state.sgp4.satellitePositionKm.x, [&] {
        locateElementSatellite(state, 0);
        return state.sgp4.satellitePositionKm.x;
    }());
}

// An orbit in the equator plane never crosses it: the search gives up after
// one and a half revolutions and the timing falls back to the mean motion.
TEST(OrbitTiming, EquatorialOrbitEndsTheSearch) {
    ProgramState state;
    loadElements(state, IssLine1, IssLine2);
    state.elements.inclination = 0;
    state.elements.bstar = 0;
    setUpOrbitTiming(state);
    EXPECT_DOUBLE_EQ(state.mission.periodSeconds, 86400 / 15.49497216);
    EXPECT_EQ(state.timing.referenceNodeSeconds, 0);
}

// Orbit numbers count from the reference node; the altitude is the
// radius above the equatorial radius in nautical miles.
TEST(OrbitTiming, OrbitNumberAndAltitude) {
    ProgramState state;
    loadElements(state, IssLine1, IssLine2);
    setUpOrbitTiming(state);
    state.track.noPosition = 0;
    const double ref = state.timing.referenceNodeSeconds;
    const double period = state.mission.periodSeconds;
    computePosition(state, ref);
    EXPECT_NEAR(state.position.orbitNumber, 606, 1e-9);
    computePosition(state, ref + 2.5 * period);
    EXPECT_NEAR(state.position.orbitNumber, 608.5, 1e-9);
    EXPECT_NEAR(state.mission.altitudeNm, (state.position.orbitRadiusKm - 6378.135) * 0.539592941021677, 1e-9);
    EXPECT_GT(state.mission.altitudeNm, 200);
    EXPECT_LT(state.mission.altitudeNm, 240);
    EXPECT_EQ(state.position.subLatitude, state.position.propagatedLatitude);
}

}  // namespace
}  // namespace zentrack

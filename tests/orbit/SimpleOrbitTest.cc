#include <gtest/gtest.h>

#include <cmath>

#include "orbit/MissionOrbit.h"
#include "orbit/SimpleOrbit.h"

namespace zentrack {
namespace {

constexpr double DemoPeriod = 5426.919921875;

Mission demoMission(double inclination = 28.46) {
    Mission m;
    m.orbitSource = 0;
    m.periodSeconds = DemoPeriod;
    m.inclinationDeg = inclination;
    return m;
}

// The mission's orbit as the tracking display sets it up on an EGA
// display, with the start argument given.
MissionOrbit orbitWithStart(const Mission& m, double startArgument) {
    MissionOrbit orbit = simpleModelOrbit(m, Site{}, Ega640x350);
    orbit.simpleOrbit.startArgument = startArgument;
    return orbit;
}

TEST(SimpleOrbit, DemonstrationStartsAtTheLaunchSite) {
    const SimpleOrbitSetUp setUp = setUpSimpleOrbit(demoMission());
    EXPECT_NEAR(setUp.altitudeNm, 160, 1);
    const MissionOrbit orbit = simpleModelOrbit(demoMission(), Site{}, Ega640x350);
    EXPECT_EQ(orbit.simpleOrbit.startArgument, 1.570796326794895);
    const SimplePoint p = simplePosition(orbit, 0);
    EXPECT_NEAR(p.latitudeDeg, 28.47, 1e-12);
    EXPECT_NEAR(p.longitudeDeg, -80.7, 1e-12);
    EXPECT_EQ(p.orbitNumber, 0.25);
}

// The set-up rests on the period and the inclination alone, not on the
// altitude that the mission held before (0 after start-up).
TEST(SimpleOrbit, SetUpDoesNotDependOnTheAltitudeLeftInTheState) {
    Mission fresh = demoMission(), used = demoMission();
    fresh.altitudeNm = 0;
    used.altitudeNm = 300;
    const SimpleOrbitSetUp a = setUpSimpleOrbit(fresh), b = setUpSimpleOrbit(used);
    EXPECT_EQ(a.orbitRadiusKm, b.orbitRadiusKm);
    EXPECT_EQ(a.nodalDriftDegPerSec, b.nodalDriftDegPerSec);
    EXPECT_EQ(simplePosition(orbitWithStart(fresh, 1.570796326794895), 20000).longitudeDeg,
              simplePosition(orbitWithStart(used, 1.570796326794895), 20000).longitudeDeg);
    // The drift of a 160 nm orbit at 28.46 degrees.
    EXPECT_NEAR(a.orbitRadiusKm, 6378.135 + 160 * 1.8532488547877932, 2);
    EXPECT_LT(a.nodalDriftDegPerSec, 0);
}

TEST(SimpleOrbit, AltitudeAndPeriodConvertBothWays) {
    const double minutes = periodFromAltitude(160);
    EXPECT_NEAR(minutes, 90.45, 0.05);
    EXPECT_NEAR(altitudeFromPeriod(minutes * 60), 160, 0.01);
}

// The time correction works on three separate ranges of t: none below
// 480 s, growing in linearly to 10000 s, in full above. It shows in the
// latitude, which depends on the corrected time alone.
TEST(SimpleOrbit, TimeCorrectionRanges) {
    struct Case {
        double adjust, t, effect;
    };
    const Case cases[] = {
        {60, 400, 0},      {60, 1000, 6},       {60, 10000, 60},     {60, 20000, 60},
        {-600, 9999, -599.94}, {-600, 10000, -600}, {-600, 10000.5, -600}, {-600, 10600, -600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.adjust << " at " << c.t);
        Mission corrected = demoMission(57);
        corrected.timeAdjustSeconds = c.adjust;
        const SimplePoint a = simplePosition(orbitWithStart(corrected, 2.0), c.t);
        const SimplePoint b = simplePosition(orbitWithStart(demoMission(57), 2.0), c.t + c.effect);
        EXPECT_NEAR(a.latitudeDeg, b.latitudeDeg, 1e-9);
        EXPECT_NEAR(a.orbitNumber, b.orbitNumber, 0.011);
    }
}

// The ascent and the orbit meet at 480 s without a jump; longitudes stay
// within -180..180 all day.
TEST(SimpleOrbit, TrackIsContinuousAndLongitudesInRange) {
    Mission m = demoMission(57);
    m.longitudeAdjustDeg = 3;
    const MissionOrbit orbit = orbitWithStart(m, 2.0);
    const SimplePoint before = simplePosition(orbit, 479.999);
    const SimplePoint after = simplePosition(orbit, 480.001);
    EXPECT_NEAR(after.latitudeDeg, before.latitudeDeg, 1e-3);
    EXPECT_NEAR(after.longitudeDeg, before.longitudeDeg, 1e-3);
    for (double t = -3600; t <= 86400; t += 97) {
        const double longitude = simplePosition(orbit, t).longitudeDeg;
        ASSERT_GT(longitude, -180) << t;
        ASSERT_LE(longitude, 180) << t;
    }
}

// A steep inclination searches the start on the southern half of the
// orbit and stops one step past the launch site's latitude; the step
// depends on the display kind.
TEST(SimpleOrbit, StartArgumentSearch) {
    struct Case {
        Int16 kind;
        double step;
    };
    const Case cases[] = {{Vga640x480, 0.004999999888241291}, {Hercules720x348, 0.009999999776482582}};
    for (const Case& c : cases) {
        const MissionOrbit orbit = simpleModelOrbit(demoMission(57), Site{}, c.kind);
        EXPECT_TRUE(startArgumentSearched(orbit));
        const double a = orbit.simpleOrbit.startArgument;
        EXPECT_EQ(a, findStartArgument(orbit, c.kind));
        EXPECT_GT(a, 1.570796326794895);
        EXPECT_LT(a, 3.14159265358979);
        EXPECT_GE(57 * std::sin(a + c.step), 28.47);
        EXPECT_LT(57 * std::sin(a + 2 * c.step), 28.47);
    }
    EXPECT_FALSE(startArgumentSearched(simpleModelOrbit(demoMission(28.47), Site{}, Vga640x480)));
}

// An inclination a hair above the site's latitude can step over the top of
// the orbit without reaching it; the search then ends at the top.
TEST(SimpleOrbit, StartSearchEndsForAnInclinationJustAboveTheSite) {
    const MissionOrbit orbit = simpleModelOrbit(demoMission(28.47000001), Site{}, Ega640x350);
    EXPECT_NEAR(orbit.simpleOrbit.startArgument, 1.570796326794895, 0.01);
}

}  // namespace
}  // namespace zentrack

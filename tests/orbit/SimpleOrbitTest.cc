#include <gtest/gtest.h>

#include <cmath>

#include "orbit/Geometry.h"
#include "orbit/SimpleOrbit.h"
#include "support/FakePlatform.h"

namespace zentrack {
namespace {

constexpr double DemoPeriod = 5426.919921875;

void demoMission(ProgramState& state, double inclination = 28.46) {
    state.mission.orbitSource = 0;
    state.mission.periodSeconds = DemoPeriod;
    state.mission.inclinationDeg = inclination;
    state.display.kind = Ega640x350;
}

TEST(SimpleOrbit, DemonstrationStartsAtTheLaunchSite) {
    testing::FakePlatform fake;
    demoMission(fake.state);
    setUpSimpleOrbit(fake.state);
    EXPECT_NEAR(fake.state.mission.altitudeNm, 160, 1);
    findStartArgument(fake.ctx);
    EXPECT_EQ(fake.state.simpleOrbit.startArgument, 1.570796326794895);
    simplePosition(fake.state, 0);
    EXPECT_NEAR(fake.state.position.subLatitude, 28.47, 1e-12);
    EXPECT_NEAR(fake.state.position.subLongitude, -80.7, 1e-12);
    EXPECT_EQ(fake.state.position.orbitNumber, 0.25);
}

// The set-up rests on the period and the inclination alone, not on the
// altitude that the state held before (0 after start-up).
TEST(SimpleOrbit, SetUpDoesNotDependOnTheAltitudeLeftInTheState) {
    ProgramState fresh, used;
    demoMission(fresh);
    demoMission(used);
    fresh.mission.altitudeNm = 0;
    used.mission.altitudeNm = 300;
    setUpSimpleOrbit(fresh);
    setUpSimpleOrbit(used);
    EXPECT_EQ(fresh.position.orbitRadiusKm, used.position.orbitRadiusKm);
    EXPECT_EQ(fresh.simpleOrbit.nodalDriftDegPerSec, used.simpleOrbit.nodalDriftDegPerSec);
    fresh.simpleOrbit.startArgument = used.simpleOrbit.startArgument = 1.570796326794895;
    simplePosition(fresh, 20000);
    simplePosition(used, 20000);
    EXPECT_EQ(fresh.position.subLongitude, used.position.subLongitude);
    // The drift of a 160 nm orbit at 28.46 degrees.
    EXPECT_NEAR(fresh.position.orbitRadiusKm, 6378.135 + 160 * 1.8532488547877932, 2);
    EXPECT_LT(fresh.simpleOrbit.nodalDriftDegPerSec, 0);
}

TEST(SimpleOrbit, AltitudeAndPeriodConvertBothWays) {
    ProgramState state;
    state.mission.altitudeNm = 160;
    const double minutes = periodFromAltitude(state);
    EXPECT_NEAR(state.position.orbitRadiusKm, 6378.135 + 160 * 1.8532488547877932, 1e-9);
    EXPECT_NEAR(minutes, 90.45, 0.05);
    state.mission.periodSeconds = minutes * 60;
    altitudeFromPeriod(state);
    EXPECT_NEAR(state.mission.altitudeNm, 160, 0.01);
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
        ProgramState corrected, plain;
        demoMission(corrected, 57);
        demoMission(plain, 57);
        corrected.mission.timeAdjustSeconds = c.adjust;
        setUpSimpleOrbit(corrected);
        setUpSimpleOrbit(plain);
        corrected.simpleOrbit.startArgument = plain.simpleOrbit.startArgument = 2.0;
        simplePosition(corrected, c.t);
        simplePosition(plain, c.t + c.effect);
        EXPECT_NEAR(corrected.position.subLatitude, plain.position.subLatitude, 1e-9);
        EXPECT_NEAR(corrected.position.orbitNumber, plain.position.orbitNumber, 0.011);
    }
}

// The ascent and the orbit meet at 480 s without a jump; longitudes stay
// within -180..180 all day.
TEST(SimpleOrbit, TrackIsContinuousAndLongitudesInRange) {
    ProgramState state;
    demoMission(state, 57);
    state.mission.longitudeAdjustDeg = 3;
    setUpSimpleOrbit(state);
    state.simpleOrbit.startArgument = 2.0;
    simplePosition(state, 479.999);
    const double lat = state.position.subLatitude, lon = state.position.subLongitude;
    simplePosition(state, 480.001);
    EXPECT_NEAR(state.position.subLatitude, lat, 1e-3);
    EXPECT_NEAR(state.position.subLongitude, lon, 1e-3);
    for (double t = -3600; t <= 86400; t += 97) {
        simplePosition(state, t);
        ASSERT_GT(state.position.subLongitude, -180) << t;
        ASSERT_LE(state.position.subLongitude, 180) << t;
    }
}

// Records what is printed, so that a message cleared again is still seen.
class RecordingDisplay : public VirtualDisplay {
public:
    std::string printed;
    void print(std::string_view text) override {
        printed += text;
        printed += '|';
        VirtualDisplay::print(text);
    }
};

// A steep inclination searches the start on the southern half of the
// orbit and stops one step past the launch site's latitude; the screen
// says so meanwhile.
TEST(SimpleOrbit, StartArgumentSearch) {
    struct Case {
        Int16 kind;
        double step;
    };
    const Case cases[] = {{Vga640x480, 0.004999999888241291}, {Hercules720x348, 0.009999999776482582}};
    for (const Case& c : cases) {
        testing::FakePlatform fake;
        RecordingDisplay display;
        Platform platform{display, fake.keyboard, fake.clock, fake.files, fake.printer, fake.shell};
        Context ctx{fake.state, platform};
        demoMission(fake.state, 57);
        fake.state.display.kind = c.kind;
        setUpSimpleOrbit(fake.state);
        findStartArgument(ctx);
        const double a = fake.state.simpleOrbit.startArgument;
        EXPECT_GT(a, 1.570796326794895);
        EXPECT_LT(a, 3.14159265358979);
        EXPECT_GE(57 * std::sin(a + c.step), 28.47);
        EXPECT_LT(57 * std::sin(a + 2 * c.step), 28.47);
        EXPECT_NE(display.printed.find("Calculating Initial Launch Trajectory|"), std::string::npos);
        EXPECT_NE(display.printed.find("Please wait ...|"), std::string::npos);
        EXPECT_EQ(fake.row(5), std::string(80, ' '));  // cleared when done
    }
}

// An inclination a hair above the site's latitude can step over the top of
// the orbit without reaching it; the search then ends at the top.
TEST(SimpleOrbit, StartSearchEndsForAnInclinationJustAboveTheSite) {
    testing::FakePlatform fake;
    demoMission(fake.state, 28.47000001);
    setUpSimpleOrbit(fake.state);
    findStartArgument(fake.ctx);
    EXPECT_NEAR(fake.state.simpleOrbit.startArgument, 1.570796326794895, 0.01);
}

}  // namespace
}  // namespace zentrack

// The pass plans: a table of pass shapes times rotator kinds with the path
// each must take, and over every pass that no pointing leaves the range,
// that each step is no larger than the satellite's own motion between two
// samples (the plan's crossings aside), and that the pointing is the look
// direction itself.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "report/AntennaPlan.h"

namespace zentrack {
namespace {

constexpr double Deg = 0.017453292519943295;

// A circular orbit over a spherical Earth, seen from a site at its north
// pole-free local frame: the ground track passes at angular distance
// offsetDeg from the site, to the side sideDeg (azimuth of the closest
// point), moving towards headingDeg. Samples every second while above the
// horizon.
std::vector<TrackAngles> syntheticPass(double offsetDeg, double sideDeg, double headingDeg) {
    const double r = 6378.135, a = r + 420.0;
    const double rate = std::sqrt(398600.8 / (a * a * a));
    auto horizontal = [](double azDeg) { return std::vector<double>{std::sin(azDeg * Deg), std::cos(azDeg * Deg), 0}; };
    const std::vector<double> side = horizontal(sideDeg), dir = horizontal(headingDeg);
    const double g = offsetDeg * Deg;
    const double c[3] = {std::sin(g) * side[0], std::sin(g) * side[1], std::cos(g)};
    std::vector<TrackAngles> track;
    for (int s = -900; s <= 900; ++s) {
        const double th = rate * s;
        double p[3];
        for (int k = 0; k < 3; ++k) p[k] = a * (std::cos(th) * c[k] + std::sin(th) * dir[k]);
        p[2] -= r;
        const double range = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        const double el = std::asin(p[2] / range) / Deg;
        if (el < 0) continue;
        double az = std::atan2(p[0], p[1]) / Deg;
        if (az < 0) az += 360.0;
        track.push_back({static_cast<double>(s), az, el});
    }
    return track;
}

double wrap180(double d) {
    d = std::fmod(d, 360.0);
    if (d > 180.0) d -= 360.0;
    if (d <= -180.0) d += 360.0;
    return d;
}

struct Rotator {
    const char* name;
    RotatorLimits limits;
};
const Rotator Rotators[] = {
    {"0:360 el 90", {0, 360, 90, false}}, {"0:450", {0, 450, 90, false}}, {"-180:540", {-180, 540, 90, false}},
    {"el 180", {0, 360, 180, false}},     {"azimuth-only", {0, 360, 90, true}},
};

struct Shape {
    const char* name;
    double offsetDeg, sideDeg, headingDeg;
};
const Shape Shapes[] = {
    {"low, south, west to east", 15, 180, 90},
    {"near zenith, east of the site, going north", 0.5, 90, 0},
    {"crossing north east to west", 10, 0, 270},
    {"crossing north west to east", 10, 0, 90},
    {"high, south-south-west, never crossing", 0.8, 200, 110},
};

// What each rotator must do with each pass: path, branch offset, crossings.
struct Expected {
    PathKind path;
    double offsetDeg;
    std::size_t crossings;
};
const Expected Table[5][5] = {
    // 0:360 el 90           0:450                      -180:540                   el 180                         azimuth-only
    {{PathKind::Normal, 0, 0}, {PathKind::Normal, 0, 0}, {PathKind::Normal, 0, 0}, {PathKind::Normal, 0, 0}, {PathKind::Normal, 0, 0}},
    {{PathKind::Normal, 0, 0}, {PathKind::Normal, 0, 0}, {PathKind::Normal, 0, 0}, {PathKind::Flipped, 0, 0}, {PathKind::Normal, 0, 0}},
    {{PathKind::Normal, 0, 1}, {PathKind::Normal, 360, 0}, {PathKind::Normal, 0, 0}, {PathKind::Flipped, 0, 0}, {PathKind::Normal, 0, 1}},
    {{PathKind::Normal, 0, 1}, {PathKind::Normal, 0, 0}, {PathKind::Normal, 0, 0}, {PathKind::Flipped, 0, 0}, {PathKind::Normal, 0, 1}},
    // Its flipped path would cross north: the normal one it is.
    {{PathKind::Normal, 0, 0}, {PathKind::Normal, 0, 0}, {PathKind::Normal, 0, 0}, {PathKind::Normal, 0, 0}, {PathKind::Normal, 0, 0}},
};

TEST(AntennaPlan, TableOfPassesAndRotators) {
    for (std::size_t si = 0; si < std::size(Shapes); ++si) {
        const Shape& shape = Shapes[si];
        const std::vector<TrackAngles> track = syntheticPass(shape.offsetDeg, shape.sideDeg, shape.headingDeg);
        ASSERT_GT(track.size(), 60u) << shape.name;
        for (std::size_t ri = 0; ri < std::size(Rotators); ++ri) {
            const Rotator& rot = Rotators[ri];
            const Expected& want = Table[si][ri];
            SCOPED_TRACE(std::string(shape.name) + " / " + rot.name);
            const AntennaPlan plan = planPass(track, rot.limits);
            EXPECT_EQ(plan.path, want.path);
            EXPECT_EQ(plan.branchOffsetDeg, want.offsetDeg);
            EXPECT_EQ(plan.crossings.size(), want.crossings);
            const bool flipped = plan.path == PathKind::Flipped;
            Pointing before{};
            for (std::size_t i = 0; i < track.size(); ++i) {
                const TrackAngles& s = track[i];
                const Pointing p = pointingFor(plan, rot.limits, s.t, s.azimuthDeg, s.elevationDeg);
                ASSERT_GE(p.azimuthDeg, rot.limits.azimuthMinDeg);
                ASSERT_LE(p.azimuthDeg, rot.limits.azimuthMaxDeg);
                ASSERT_GE(p.elevationDeg, 0.0);
                ASSERT_LE(p.elevationDeg, rot.limits.elevationMaxDeg);
                // The direction pointed at is the satellite's.
                EXPECT_NEAR(wrap180(p.azimuthDeg - (flipped ? s.azimuthDeg + 180 : s.azimuthDeg)), 0.0, 1e-9);
                if (rot.limits.azimuthOnly) EXPECT_EQ(p.elevationDeg, 0.0);
                else EXPECT_NEAR(p.elevationDeg, flipped ? 180 - s.elevationDeg : s.elevationDeg, 1e-9);
                if (i > 0) {
                    const bool crossing = !plan.crossings.empty() && plan.crossings[0].t == s.t;
                    const double own = std::fabs(wrap180(s.azimuthDeg - track[i - 1].azimuthDeg));
                    const double step = std::fabs(p.azimuthDeg - before.azimuthDeg);
                    if (crossing) EXPECT_NEAR(step, 360.0 - own, 1e-9);
                    else EXPECT_LE(step, own + 1e-9) << "at " << s.t;
                }
                before = p;
            }
        }
    }
}

TEST(AntennaPlan, CrossingIsWhereTheTrackPassesNorth) {
    const std::vector<TrackAngles> track = syntheticPass(10, 0, 270);
    const AntennaPlan plan = planPass(track, Rotators[0].limits);
    ASSERT_EQ(plan.crossings.size(), 1u);
    // East to west: the azimuth falls through 0 and goes on from 360.
    EXPECT_GT(plan.crossings[0].azimuthDeg, 350.0);
    for (std::size_t i = 1; i < track.size(); ++i)
        if (track[i].t == plan.crossings[0].t) {
            EXPECT_LT(track[i - 1].azimuthDeg, 10.0);
        }
}

TEST(AntennaPlan, HighPassesFlipAndStayInsideTheirHalf) {
    // Above 75 degrees a rotator that can flip takes the flipped path, on
    // which the pass runs through the other half of the azimuth circle.
    const std::vector<TrackAngles> track = syntheticPass(0.5, 90, 0);
    const AntennaPlan plan = planPass(track, Rotators[3].limits);
    EXPECT_GT(plan.maxElevationDeg, 80.0);
    ASSERT_EQ(plan.path, PathKind::Flipped);
    const Pointing first = pointingFor(plan, Rotators[3].limits, track.front().t, track.front().azimuthDeg, 0);
    EXPECT_NEAR(first.elevationDeg, 180.0, 1e-9);
    EXPECT_GT(first.azimuthDeg, 180.0);
    // Azimuth steps near the culmination are those of the satellite: an
    // exact pointing keeps the azimuth rate of the zenith on either path.
    EXPECT_NEAR(largestStepDeg(plan), largestStepDeg(planPass(track, Rotators[0].limits)), 1e-9);
}

TEST(AntennaPlan, RefusesAnEmptyTrackAndANarrowRange) {
    EXPECT_THROW(planPass({}, RotatorLimits{}), std::invalid_argument);
    EXPECT_THROW(planPass({{0, 10, 10}}, RotatorLimits{0, 300, 90, false}), std::invalid_argument);
}

}  // namespace
}  // namespace zentrack

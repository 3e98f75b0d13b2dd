/*
 * Checks how satellite positions become map points, look angles, footprint radii and equator
 * crossings, by running hand-worked cases from tables and comparing within small tolerances.
 * Positions are in kilometres, with z towards the north pole and x towards longitude 0 when the
 * sidereal angle is 0. The crossing tests differ from the others: detection compares a position
 * with the one recorded by the call before, so they build a fresh state and the order of calls
 * matters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "orbit/Geometry.h"
#include "orbit/MissionOrbit.h"
#include "orbit/OrbitTestSupport.h"
#include "timekeeping/Calendar.h"

namespace zentrack {
namespace {

constexpr double Deg = 0.017453292519943278;

TEST(Geometry, SubSatellitePoint) {
    struct Case {
        Vector3 position;
        double siderealAngle;
        double latitude, longitude;
    };
    // The longitude is the angle of x and y less the sidereal angle, brought into -180 to 180. For
    // x = -7000 and y = -1 the point is 1/7000 radian, or 0.0082 degrees, past 180 and shows as
    // -179.9918. Over the pole x and y give no direction, so their angle counts as 0 and 1 radian
    // of rotation leaves -57.3.
    const Case cases[] = {
        {{7000, 0, 0}, 0, 0, 0},                                     // Greenwich meridian on the equator
        {{5000, 0, 5000}, 0, 45, 0},                                 // geocentric latitude
        {{0, 7000, 0}, 0, 0, 90},
        {{0, 7000, 0}, angle::HalfPi, 0, 0},                         // turned by the sidereal angle
        {{-7000, -1, 0}, 0, 0, -180 + 1 / 7000.0 / Deg},             // just over 180 east shows as just over -180
        {{-7000, 1, 0}, 0, 0, 180 - 1 / 7000.0 / Deg},
        {{0, 0, -7000}, 1.0, -90, -1.0 / Deg},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.position.x << "," << c.position.y << "," << c.position.z);
        const SubSatellitePoint p = subSatellitePoint(c.position, c.siderealAngle);
        EXPECT_NEAR(p.latitudeDeg, c.latitude, 1e-9);
        EXPECT_NEAR(p.longitudeDeg, c.longitude, 1e-9);
        EXPECT_NEAR(p.radiusKm, std::sqrt(c.position.x * c.position.x + c.position.y * c.position.y +
                                          c.position.z * c.position.z), 1e-9);
    }
}

TEST(Geometry, SiteSiderealHours) {
    struct Case {
        double longitude, angle, hours;
    };
    // Hours are the angle times 12 / pi plus the longitude over 15, with 24 added when the sum is
    // negative. For -118.4 at angle 0 that is -7.893 + 24 = 16.107; for 150 at 6 radians it is
    // 22.918 + 10 = 32.918.
    const Case cases[] = {
        {-118.4, 0, 24 - 118.4 / 15},                    // west at angle 0 adds 24 hours
        {30, 0, 2},
        {150, 6.0, 6.0 * 3.819718634205492 + 10},        // east at a large angle exceeds 24, used as is
        {-30, 1.0, 3.819718634205492 - 2},
    };
    for (const Case& c : cases) EXPECT_NEAR(siteSiderealHours(c.longitude, c.angle), c.hours, 1e-12) << c.longitude;
}

// Look angles from a site at latitude 0, longitude 0, sidereal angle 0.
TEST(Geometry, LookAnglesFromTheSite) {
    Site site;
    site.siteLatitudeDeg = 0;
    site.siteLongitudeDeg = 0;
    site.siteRadiusKm = 6378.135;
    struct Case {
        const char* what;
        Vector3 point;
        double elevation, azimuth;
    };
    // At this site x points up, y east and z north. The last case goes 1000 km up and 1000 km
    // west, hence atan(1000 / 1000) = 45 degrees.
    const Case cases[] = {
        {"overhead", {7000, 0, 0}, 90, 180},           // arcTanFullCircle(0, 0) = 0, shifted by 180
        {"eastern horizon", {6378.135, 1000, 0}, 0, 90},
        {"northern horizon", {6378.135, 0, 1000}, 0, 0},
        {"southern horizon", {6378.135, 0, -1000}, 0, 180},
        {"western, 45 up", {6378.135 + 1000, -1000, 0}, 45, 270},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ObserverView view = observerGeometry(site, c.point, 0);
        EXPECT_NEAR(view.elevationDeg, c.elevation, 1e-9);
        EXPECT_NEAR(view.azimuthDeg, c.azimuth, 1e-9);
        const double dx = c.point.x - 6378.135;
        EXPECT_NEAR(view.rangeKm, std::sqrt(dx * dx + c.point.y * c.point.y + c.point.z * c.point.z), 1e-9);
    }
}

// The footprint radius is the angular distance from the site at which the
// satellite stands on the horizon, found from either side: a site on the
// equator gives the same radius as one in the north.
TEST(Geometry, VisibilityRadius) {
    struct Case {
        double siteLatitude, orbitRadiusKm;
        Int16 kind;
        double radius;
    };
    // The true horizon distance is acos(site radius / orbit radius). For 6678.135 km it is 17.24
    // degrees and the expected radius is 18, the nearest whole degree plus one; for 42164 km, 81.3
    // gives 82. The VGA kind stretches 18 to 25.2.
    const Case cases[] = {
        {34, 6678.135, Ega640x350, 18},
        {34, 6678.135, Vga640x480, 18 * 1.399999976158142},
        {34, 42164, Ega640x350, 82},
        {45, 6878.135, Ega640x350, 23},
        {0, 6678.135, Ega640x350, 18},
        {1.5, 6678.135, Ega640x350, 18},
        {-34, 6678.135, Ega640x350, 18},
        {-89, 6678.135, Ega640x350, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.siteLatitude << " " << c.orbitRadiusKm);
        Site site;
        site.siteLatitudeDeg = c.siteLatitude;
        site.siteElevationM = 0;
        site.siteRadiusKm = 6378.135;
        DisplayConfig display;
        display.kind = c.kind;
        display.circleAspect = 1.0f;
        const Visibility v = computeVisibilityRadius(site, c.orbitRadiusKm, display);
        EXPECT_DOUBLE_EQ(v.visibilityRadiusDeg, c.radius);
        // The horizon lies between 1.5 and 0.5 degrees inside the radius
        // (before the VGA scale), within the search's 0.05 degrees.
        const double whole = c.kind == Vga640x480 ? c.radius / 1.399999976158142 : c.radius;
        // Test points go from the site towards the equator, and across it if need be, so that the
        // latitude cannot pass a pole: 16.5 degrees from -89 is -72.5.
        const double s = c.siteLatitude >= 0 ? 1 : -1;
        const double hours = siteSiderealHours(site.siteLongitudeDeg, 0);
        auto elevationAt = [&](double d) {
            return observerGeometry(site, pointOnSphere(hours, c.siteLatitude - s * d, c.orbitRadiusKm), 0).elevationDeg;
        };
        // For a radius of 18 the satellite must still be up at 16.5 degrees and down at 17.5,
        // which encloses 17.24.
        EXPECT_GT(elevationAt(std::round(whole) - 1.5), -0.05);
        EXPECT_LT(elevationAt(std::round(whole) - 0.5), 0.05);
        // Offsets: a circle of radius r x 640 / 360 pixels, x kept in 0..639.
        const double ry = c.radius * 640 / 360;
        // The index is a direction in degrees. A radius of 18 gives 18 x 640 / 360 = 32 pixels at
        // 90.
        EXPECT_EQ(v.footprintOffsetY[90], static_cast<Int16>(std::lround(ry)));
        EXPECT_EQ(v.footprintOffsetY[0], 0);
        // At 180 the x offset is negative and is stored plus 640: 18 / 504 x 640 = 22.86 rounds to
        // 23, giving 617.
        EXPECT_EQ(v.footprintOffsetX[180], 640 - std::lround(c.radius / (1.399999976158142 * 360) * 640));
    }
}

// An orbit below the site has no horizon distance: the search still ends.
TEST(Geometry, VisibilityRadiusOfAnOrbitBelowTheSite) {
    EXPECT_EQ(computeVisibilityRadius(Site{}, 1000, DisplayConfig{}).visibilityRadiusDeg, 1.0);
}

TEST(Geometry, NodeDetection) {
    struct Step {
        double time, latitude, longitude;
    };
    struct Case {
        const char* what;
        Step previous, current;
        bool ascending, descending;
        double longitude, time;
    };
    // A latitude of 0 counts as north, so arriving at 0 from the north crosses nothing, while
    // leaving it southwards does. In the first case the crossing lies a third of the step back
    // from the current position: 110 - 10 / 3 = 106.67. Across the date line the shorter way is
    // taken: -179.8 to 179.8 is a step of -0.4 degrees, and three quarters of it reach -180.1,
    // shown as 179.9.
    const Case cases[] = {
        {"ascending, f = 1/3", {100, -0.2, 10.0}, {110, 0.1, 12.0}, true, false, 11.333333333333334, 106.66666666666667},
        {"to the equator is no crossing", {100, 0.1, 10}, {110, 0.0, 12}, false, false, 0, 0},
        {"off the equator southwards", {100, 0.0, 10}, {110, -0.1, 12}, false, true, 10, 100},
        {"up to the equator", {100, -0.1, 10}, {110, 0.0, 12}, true, false, 12, 110},
        {"descending across the date line", {100, 0.1, 179.9}, {110, -0.1, -179.9}, false, true, 180, 105},
        {"ascending across the date line, westward", {100, -0.3, -179.8}, {110, 0.1, 179.8}, true, false, 179.9, 107.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramState state;
        state.launch.metAtEpochSeconds = 0;
        state.position.orbitNumber = 7.25;
        state.position.subLatitude = c.previous.latitude;
        state.position.subLongitude = c.previous.longitude;
        // This call has no earlier step to compare with and just records one; the second call
        // finds the crossing.
        detectNodeCrossing(state.nodes, state.position, c.previous.time, state.launch.metAtEpochSeconds);
        state.position.subLatitude = c.current.latitude;
        state.position.subLongitude = c.current.longitude;
        detectNodeCrossing(state.nodes, state.position, c.current.time, state.launch.metAtEpochSeconds);
        const NodeCrossing& node = c.ascending ? state.nodes.ascendingNode : state.nodes.descendingNode;
        const NodeCrossing& other = c.ascending ? state.nodes.descendingNode : state.nodes.ascendingNode;
        EXPECT_EQ(other.timeSeconds, 0);
        if (!c.ascending && !c.descending) {
            EXPECT_EQ(node.timeSeconds, 0);
            continue;
        }
        EXPECT_NEAR(node.longitudeDeg, c.longitude, 1e-9);
        EXPECT_NEAR(node.timeSeconds, c.time, 1e-9);
        EXPECT_EQ(node.orbitNumber, 7.25);
        EXPECT_EQ(state.nodes.previousTime, c.current.time);
    }
}

// The first step after the start of the program has nothing to compare
// with and reports no crossing.
TEST(Geometry, FirstNodeDetectionReportsNothing) {
    // Latitude -20 would pass for a descending crossing if it were compared with a starting
    // latitude of 0.
    ProgramState state;
    state.position.subLatitude = -20;
    state.position.subLongitude = 50;
    detectNodeCrossing(state.nodes, state.position, 5000, state.launch.metAtEpochSeconds);
    EXPECT_EQ(state.nodes.descendingNode.timeSeconds, 0);
    EXPECT_EQ(state.nodes.descendingNode.longitudeDeg, 0);
}

}  // namespace
}  // namespace zentrack

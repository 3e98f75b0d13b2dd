#include <gtest/gtest.h>

#include <cmath>

#include "orbit/SunPosition.h"
#include "timekeeping/Calendar.h"

namespace zentrack {
namespace {

// Published solar positions: the apparent place of 1992 October 13.0
// (Meeus, Astronomical Algorithms, example 25.a), the March equinox and
// the June solstice of 2020. The low-precision formulae hold 0.01 degree.
TEST(SunPosition, PublishedPlaces) {
    struct Case {
        double julianDay, rightAscensionHours, declinationDeg;
    };
    const Case cases[] = {
        {2448908.5, 13.0 + 13.0 / 60 + 31.4 / 3600, -(7.0 + 47.0 / 60 + 6.0 / 3600)},
        {julianDayFromDate(20, 3, 2020) + (3.0 + 50.0 / 60) / 24, 0.0, 0.0},
        {julianDayFromDate(20, 6, 2020) + (21.0 + 44.0 / 60) / 24, 6.0, 23.4367},
    };
    for (const Case& c : cases) {
        const SunDirection s = sunDirection(c.julianDay);
        double dra = (s.rightAscensionHours - c.rightAscensionHours) * 15.0;
        if (dra > 180) dra -= 360;
        EXPECT_NEAR(dra * std::cos(c.declinationDeg * 0.017453292519943295), 0, 0.01) << c.julianDay;
        EXPECT_NEAR(s.declinationDeg, c.declinationDeg, 0.01) << c.julianDay;
        EXPECT_NEAR(std::hypot(std::hypot(s.unit.x, s.unit.y), s.unit.z), 1.0, 1e-12);
    }
    // Perihelion early in January, aphelion early in July.
    EXPECT_NEAR(sunDirection(julianDayFromDate(5, 1, 2020)).distanceAu, 0.98329, 1e-4);
    EXPECT_NEAR(sunDirection(julianDayFromDate(4, 7, 2020)).distanceAu, 1.01669, 1e-4);
}

// The shadow is the cylinder of the Earth's radius behind the Earth.
TEST(SunPosition, ShadowCylinder) {
    const Vector3 sun{1, 0, 0};
    struct Case {
        Vector3 point;
        bool lit;
    };
    const Case cases[] = {
        {{-7000, 0, 0}, false},   {{-42000, 6300, 0}, false}, {{-42000, 0, 6400}, true},
        {{-100, 6500, 0}, true}, {{7000, 0, 0}, true},       {{0, 0, 6800}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sunlit(c.point, sun), c.lit) << c.point.x << " " << c.point.y << " " << c.point.z;
        EXPECT_EQ(shadowMarginKm(c.point, sun) > 0, c.lit);
    }
    EXPECT_NEAR(shadowMarginKm({-8000, 6478.135, 0}, sun), 100, 1e-9);
    EXPECT_NEAR(shadowMarginKm({-8000, 6278.135, 0}, sun), -100, 1e-9);
}

// Turned to the Earth-fixed frame by the sidereal angle: at local noon on
// the Greenwich meridian near an equinox the Sun is on the x axis.
TEST(SunPosition, EarthFixedDirection) {
    const double noon = julianDayFromDate(20, 3, 2020) + 12.0 / 24 + 7.5 / 1440;  // the equation of time
    const Vector3 s = sunDirectionEarthFixed(noon);
    EXPECT_NEAR(std::atan2(s.y, s.x) * 57.29577951308232, 0.0, 0.1);
    EXPECT_NEAR(s.z, 0.0, 0.01);
}

}  // namespace
}  // namespace zentrack

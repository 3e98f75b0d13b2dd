/*
 * Evaluates a short series in days from J2000 for the Sun's direction, which callers pass to the
 * shadow test in the same frame as their point; no state is kept between calls.
 */
#include "orbit/SunPosition.h"

#include <cmath>

#include "orbit/Geometry.h"
#include "timekeeping/Calendar.h"

namespace zentrack {

namespace {
constexpr double J2000 = 2451545.0;
constexpr double Radians = angle::ExactRadiansPerDegree;
}  // namespace

SunDirection sunDirection(JulianDay instant) {
    const double n = instant - J2000;
    const double meanLongitude = 280.460 + 0.9856474 * n;
    const double g = (357.528 + 0.9856003 * n) * Radians;
    // g is already in radians, while meanLongitude and both correction terms are degrees until the
    // final factor; whole turns need no removal before sin and cos.
    const double lambda = (meanLongitude + 1.915 * std::sin(g) + 0.020 * std::sin(2.0 * g)) * Radians;
    const double epsilon = (23.439 - 0.0000004 * n) * Radians;
    SunDirection s;
    s.unit = {std::cos(lambda), std::cos(epsilon) * std::sin(lambda), std::sin(epsilon) * std::sin(lambda)};
    s.distanceAu = 1.00014 - 0.01671 * std::cos(g) - 0.00014 * std::cos(2.0 * g);
    double ra = std::atan2(s.unit.y, s.unit.x) / Radians / 15.0;
    // atan2 gives -12 to 12 hours, so -6 becomes 18.
    if (ra < 0) ra += 24.0;
    s.rightAscensionHours = ra;
    s.declinationDeg = std::asin(s.unit.z) / Radians;
    return s;
}

Vector3 sunDirectionEarthFixed(JulianDay instant) {
    const Vector3 u = sunDirection(instant).unit;
    const double g = greenwichSiderealAngle(instant, hoursOfDayUt(instant));
    const double c = std::cos(g), s = std::sin(g);
    return {c * u.x + s * u.y, -s * u.x + c * u.y, u.z};
}

// sun must have unit length, or subtracting along * sun would not leave the part of r
// perpendicular to it.
double shadowMarginKm(const Vector3& r, const Vector3& sun) {
    const double along = r.x * sun.x + r.y * sun.y + r.z * sun.z;
    const double px = r.x - along * sun.x, py = r.y - along * sun.y, pz = r.z - along * sun.z;
    const double off = std::sqrt(px * px + py * py + pz * pz) - EarthRadiusKm;
    // In front of the terminator plane every point is sunlit; the margin
    // stays positive there and meets the cylinder's value at the plane
    // outside the Earth.
    if (along >= 0) return std::fmax(off, along);
    return off;
}

// A margin of exactly zero, on the wall, counts as shadow.
bool sunlit(const Vector3& r, const Vector3& sun) { return shadowMarginKm(r, sun) > 0; }

}  // namespace zentrack

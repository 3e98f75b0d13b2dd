// The Sun's direction from the low-precision formulae of the Astronomical
// Almanac (about 0.01 degree from 1950 to 2050) and the Earth's shadow as a
// cylinder of the Earth's equatorial radius.
#pragma once

#include "core/ProgramState.h"

namespace zentrack {

struct SunDirection {
    Vector3 unit;            // equatorial frame of date, unit vector
    double distanceAu = 0;   // Earth-Sun distance
    double rightAscensionHours = 0;
    double declinationDeg = 0;
};

// The geocentric direction of the Sun at a UT instant (Julian day).
SunDirection sunDirection(JulianDay instant);

// The same direction turned to the Earth-fixed frame by the program's
// Greenwich sidereal angle of the instant.
Vector3 sunDirectionEarthFixed(JulianDay instant);

// True when a point (km, any frame in which sunUnit is given) lies outside
// the shadow cylinder behind the Earth.
bool sunlit(const Vector3& positionKm, const Vector3& sunUnit);

// Signed distance (km) of a point from the shadow cylinder's wall: positive
// sunlit, negative in shadow. Continuous along an orbit near the shadow's
// edges, so that entries and exits can be found by a root search.
double shadowMarginKm(const Vector3& positionKm, const Vector3& sunUnit);

}  // namespace zentrack

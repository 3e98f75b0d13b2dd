// The Earth as the program models it: a sphere of the equatorial radius,
// and the observer's site on it.
#pragma once

namespace zentrack {

// The Earth's equatorial radius in km (the SGP4 model's XKMPER).
inline constexpr double EarthRadiusKm = 6378.135;

// The Earth's gravitational parameter GM of WGS-72 in km3/s2, as the
// pass search's orbit geometry uses it.
inline constexpr double Wgs72MuKm3PerS2 = 398600.8;

// The distance of a site from the Earth's centre, from its elevation above
// the sphere in metres.
constexpr double siteRadiusFromElevation(double elevationM) { return EarthRadiusKm + elevationM / 1000.0; }

}  // namespace zentrack

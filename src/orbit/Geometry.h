// Ground track and observer geometry: the sub-satellite point, the look
// angles from the observer's site, the map position, the orbit timing of an
// element set (period, nodal rate, reference ascending node), equator
// crossings and the visibility footprint.
#pragma once

#include <optional>

#include "core/ProgramState.h"

namespace zentrack {

namespace geometry {
constexpr double EarthRadiusKm = 6378.135;
constexpr double NauticalMilesPerKm = 0.539592941021677;
}  // namespace geometry

struct SubSatellitePoint {
    double radiusKm = 0;
    double latitudeDeg = 0;   // geocentric
    double longitudeDeg = 0;  // east, -180 < lon <= 180
};

struct TopocentricDirection {
    double rangeKm = 0;
    double rightAscensionHours = 0;
    double declinationDeg = 0;
};

struct LookAngles {
    double elevationDeg = 0;
    double azimuthDeg = 0;  // from north through east, 0 <= az < 360
};

// Radius, latitude and east longitude of an equatorial position turned to
// the Earth by the sidereal angle (radians). The Earth is a sphere here.
SubSatellitePoint subSatellitePoint(const Vector3& positionKm, double siderealAngle);

// Local sidereal time in hours of a longitude; a negative result gains 24
// hours, one above 24 is used as it is.
double siteSiderealHours(double longitudeDeg, double siderealAngle);

// Equatorial x, y, z in km of the point at sidereal hours h, latitude B.
Vector3 pointOnSphere(double hours, double latitudeDeg, double radiusKm);

// Range, right ascension and declination of a point seen from the site.
TopocentricDirection topocentricDirection(const Vector3& point, const Vector3& site);

// Elevation and azimuth of a direction seen from a site.
LookAngles lookAngles(double rightAscensionHours, double declinationDeg, double siteLongitudeDeg,
                      double siteLatitudeDeg, double siderealAngle);

// Range, elevation and azimuth of observedPointKm from the state's site at
// the state's sidereal angle.
void observerGeometry(ProgramState& state);

// Propagates the element set to e seconds since its epoch and sets the
// instant, the sidereal angle, the orbit radius and the propagated
// sub-satellite point. Throws OrbitDecayedError.
void locateElementSatellite(ProgramState& state, double secondsSinceEpoch);

// Fills OrbitPosition for t elapsed seconds (from the epoch for element
// sets, from launch for the simple orbit model). Throws OrbitDecayedError.
void computePosition(ProgramState& state, double t);

// Period, nodal rate and reference ascending node of the element set just
// read. Throws OrbitDecayedError when the orbit cannot be propagated over
// the searches.
void setUpOrbitTiming(ProgramState& state);

// From t, with the satellite located at t: the time of the nearest
// ascending node, back from a northern latitude, forward from a southern
// one. Nothing when no crossing lies within one and a half revolutions
// (an orbit in the equator plane never crosses it).
std::optional<double> findAscendingNode(ProgramState& state, double t);

// Equator crossings between the previous tracking step and this one
// (elapsed time e, the current sub-satellite point).
void detectNodeCrossing(ProgramState& state, double elapsed);

// The angular radius of the visibility footprint of a satellite at the
// current orbitRadiusKm, and the footprint's pixel offsets.
void computeVisibilityRadius(ProgramState& state);

}  // namespace zentrack

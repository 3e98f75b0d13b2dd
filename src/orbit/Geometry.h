// Ground track and observer geometry: the sub-satellite point, the look
// angles from the observer's site, the map position, the orbit timing of an
// element set (period, nodal rate, reference ascending node), equator
// crossings and the visibility footprint.
#pragma once

#include <optional>

#include "core/Earth.h"
#include "core/ProgramState.h"
#include "orbit/sgp4/Sgp4.h"

namespace zentrack {

namespace geometry {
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

// Range, elevation and azimuth of a point seen from the site at a
// sidereal angle.
struct ObserverView {
    double rangeKm = 0;
    double elevationDeg = 0;
    double azimuthDeg = 0;
};
ObserverView observerGeometry(const Site& site, const Vector3& pointKm, double siderealAngle);

// The instant of an elapsed time and its Greenwich sidereal angle, in the
// fields currentJulianDay, currentHoursUt and siderealAngle.
void setInstant(OrbitPosition& position, JulianDay instant);

// The element set's satellite at e seconds since the epoch: the
// propagation, the sidereal angle of the instant and the sub-satellite
// point. Throws OrbitDecayedError.
struct LocatedSatellite {
    Sgp4Result propagated;
    double siderealAngle = 0;
    SubSatellitePoint point;
};
LocatedSatellite locateElementSatellite(const Sgp4State& sgp4, double secondsSinceEpoch);
// The same with the caller's deep-space resonance integrator.
LocatedSatellite locateElementSatellite(const Sgp4State& sgp4, DeepSpaceIntegrator& integrator,
                                        double secondsSinceEpoch);

// Period and timing of an element set: the nodal period and, in the
// OrbitTiming, the nodal rate and the reference ascending node.
struct ElementSetTiming {
    double periodSeconds = 0;
    OrbitTiming timing;
};

// The timing of an element set (Sgp4State carries its set). Throws
// OrbitDecayedError when the orbit cannot be propagated over the searches.
ElementSetTiming setUpOrbitTiming(const Sgp4State& sgp4);

// From t: the time of the nearest ascending node, back from a northern
// latitude, forward from a southern one. Nothing when no crossing lies
// within one and a half revolutions (an orbit in the equator plane never
// crosses it).
std::optional<double> findAscendingNode(const Sgp4State& sgp4, double t);
std::optional<double> findAscendingNode(const Sgp4State& sgp4, DeepSpaceIntegrator& integrator, double t);

// Equator crossings between the previous tracking step and this one, at
// elapsed time e with its position: a crossing sets the ascending or
// descending node (its time counted with metAtEpochSeconds added), and this
// step becomes the previous one.
void detectNodeCrossing(NodeDetection& nodes, const OrbitPosition& position, double elapsed,
                        double metAtEpochSeconds);

// The angular radius of the visibility footprint around the site of a
// satellite at orbitRadiusKm from the Earth's centre, and the footprint's
// pixel offsets for the display.
Visibility computeVisibilityRadius(const Site& site, double orbitRadiusKm, const DisplayConfig& display);

}  // namespace zentrack

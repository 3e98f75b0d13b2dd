/*
 * Builds a MissionOrbit and computes from it where the satellite is at an elapsed time t in
 * seconds. The orbit comes from the program state, from an element set or from the simple model's
 * mission fields, and must be filled before a position is asked for. Each position function then
 * branches on orbitSource: above 0 it propagates the element set, otherwise it evaluates the
 * simple model. Both branches fill the same OrbitPosition, so one observer step serves both. The
 * orbit is only read here; what may change between calls is the caller's integrator.
 */
#include "orbit/MissionOrbit.h"

#include "orbit/SimpleOrbit.h"
#include "timekeeping/Calendar.h"
#include "timekeeping/TimeDateText.h"
#include "timekeeping/NumberFormat.h"

namespace zentrack {

using namespace angle;

namespace {

// The look angles of the observed point, for both orbit sources.
void observe(OrbitPosition& p, const MissionOrbit& orbit) {
    // Needs observedPointKm and siderealAngle, so it can run only after one of the position
    // functions below has filled p.
    const ObserverView view = observerGeometry(orbit.site, p.observedPointKm, p.siderealAngle);
    p.rangeKm = view.rangeKm;
    p.elevationDeg = view.elevationDeg;
    p.azimuthDeg = view.azimuthDeg;
}

double altitudeOfRadius(double radiusKm) {
    return (radiusKm - EarthRadiusKm) * geometry::NauticalMilesPerKm;
}

OrbitPosition elementSetPosition(const MissionOrbit& orbit, DeepSpaceIntegrator& integrator, double t) {
    const Sgp4Result propagated = propagateSgp4(orbit.sgp4, integrator, t / 60.0);
    OrbitPosition p;
    // Must come before the sub-satellite point, which uses the sidereal angle set here. The epoch
    // is in days: t = 43200 adds half a day.
    setInstant(p, orbit.sgp4.elements().epochJulianDay + t / 86400.0);
    const SubSatellitePoint point = subSatellitePoint(propagated.satellitePositionKm, p.siderealAngle);
    p.orbitRadiusKm = point.radiusKm;
    p.altitudeNm = altitudeOfRadius(p.orbitRadiusKm);
    // Counts revolutions from the reference ascending node, where the orbit number equals
    // revolutionNumber. With revolution 100 and a 5400-second period behind nodalRate, 2700
    // seconds after the node gives 100.5.
    p.orbitAngle = orbit.elements.revolutionNumber * TwoPi + (t - orbit.timing.referenceNodeSeconds) * orbit.timing.nodalRate;
    p.orbitNumber = p.orbitAngle / TwoPi;
    p.orbitHundredths = wholeHundredths(p.orbitNumber);
    p.subLatitude = point.latitudeDeg;
    p.subLongitude = point.longitudeDeg;
    p.satellitePositionKm = propagated.satellitePositionKm;
    p.satelliteVelocityKms = propagated.satelliteVelocityKms;
    p.observedPointKm = propagated.observedPointKm;
    return p;
}

// Radius and altitude are constants of the orbit here; orbitAngle and the velocity are not filled.
OrbitPosition simpleModelPosition(const MissionOrbit& orbit, double t) {
    const SimplePoint s = simplePosition(orbit, t);
    OrbitPosition p;
    setInstant(p, s.instant);
    p.orbitRadiusKm = orbit.orbitRadiusKm;
    p.altitudeNm = orbit.altitudeNm;
    p.subLatitude = s.latitudeDeg;
    p.subLongitude = s.longitudeDeg;
    p.orbitNumber = s.orbitNumber;
    p.orbitHundredths = s.orbitHundredths;
    // The model yields an Earth-fixed longitude, while the observer geometry expects equatorial
    // coordinates; local sidereal time converts between them. At sidereal angle 0, longitude 90
    // becomes 6 hours.
    p.observedPointKm =
        pointOnSphere(siteSiderealHours(p.subLongitude, p.siderealAngle), p.subLatitude, p.orbitRadiusKm);
    p.satellitePositionKm = p.observedPointKm;
    return p;
}

// The Mission fields the simple model reads.
void copyMissionFields(MissionOrbit& orbit, const Mission& m) {
    orbit.periodSeconds = m.periodSeconds;
    orbit.inclinationDeg = m.inclinationDeg;
    orbit.launchDateLocal = m.launchDateLocal;
    orbit.launchTimeLocal = m.launchTimeLocal;
    orbit.longitudeAdjustDeg = m.longitudeAdjustDeg;
    orbit.timeAdjustSeconds = m.timeAdjustSeconds;
}

}  // namespace

// Nothing is propagated or searched here, so the state's sgp4, timing and simpleOrbit must already
// be set up.
MissionOrbit missionOrbit(const ProgramState& state) {
    const Mission& m = state.mission;
    MissionOrbit orbit;
    orbit.orbitSource = m.orbitSource;
    orbit.elements = state.elements;
    orbit.sgp4 = state.sgp4;
    orbit.timing = state.timing;
    copyMissionFields(orbit, m);
    orbit.altitudeNm = m.altitudeNm;
    // The simple model's constant radius, as its set-up derives it from
    // the altitude.
    orbit.orbitRadiusKm = m.altitudeNm * simple::KmPerNauticalMile + EarthRadiusKm;
    orbit.simpleOrbit = state.simpleOrbit;
    orbit.site = state.site;
    return orbit;
}

MissionOrbit elementSetOrbit(const ElementSet& elements, const Site& site, Sgp4Model model) {
    MissionOrbit orbit;
    orbit.orbitSource = 1;
    orbit.elements = elements;
    orbit.sgp4 = initialiseSgp4(elements, model);
    // Propagates the orbit to find its nodes, so sgp4 must be initialised first; OrbitDecayedError
    // can leave from here.
    const ElementSetTiming timing = setUpOrbitTiming(orbit.sgp4);
    orbit.timing = timing.timing;
    orbit.periodSeconds = timing.periodSeconds;
    orbit.inclinationDeg = elements.inclinationDeg;
    orbit.site = site;
    return orbit;
}

MissionOrbit simpleModelOrbit(const Mission& mission, const Site& site, Int16 displayKind) {
    MissionOrbit orbit;
    orbit.orbitSource = 0;
    copyMissionFields(orbit, mission);
    const SimpleOrbitSetUp setUp = setUpSimpleOrbit(mission);
    orbit.altitudeNm = setUp.altitudeNm;
    orbit.orbitRadiusKm = setUp.orbitRadiusKm;
    orbit.timing.nodalRate = setUp.nodalRate;
    orbit.simpleOrbit.nodalDriftDegPerSec = setUp.nodalDriftDegPerSec;
    // Receives the partly filled orbit, so the mission fields, radius and rates must be set before
    // this call; the site is not yet set.
    orbit.simpleOrbit.startArgument = findStartArgument(orbit, displayKind);
    orbit.site = site;
    return orbit;
}

OrbitPosition computePosition(const MissionOrbit& orbit, double t) {
    DeepSpaceIntegrator fromEpoch;
    return computePosition(orbit, fromEpoch, t);
}

// Leaves range, elevation and azimuth unfilled, which spares callers without an observer that
// work.
OrbitPosition computePositionUnobserved(const MissionOrbit& orbit, DeepSpaceIntegrator& integrator, double t) {
    return orbit.orbitSource > 0 ? elementSetPosition(orbit, integrator, t) : simpleModelPosition(orbit, t);
}

OrbitPosition computePosition(const MissionOrbit& orbit, DeepSpaceIntegrator& integrator, double t) {
    OrbitPosition p = computePositionUnobserved(orbit, integrator, t);
    observe(p, orbit);
    return p;
}

SubSatellitePoint subSatellitePointAt(const MissionOrbit& orbit, double t) {
    DeepSpaceIntegrator fromEpoch;
    return subSatellitePointAt(orbit, fromEpoch, t);
}

// For the simple model only latitude and longitude are filled: radiusKm stays 0 and the integrator
// is untouched.
SubSatellitePoint subSatellitePointAt(const MissionOrbit& orbit, DeepSpaceIntegrator& integrator, double t) {
    if (orbit.orbitSource > 0) return locateElementSatellite(orbit.sgp4, integrator, t).point;
    const SimplePoint s = simplePosition(orbit, t);
    SubSatellitePoint point;
    point.latitudeDeg = s.latitudeDeg;
    point.longitudeDeg = s.longitudeDeg;
    return point;
}

}  // namespace zentrack

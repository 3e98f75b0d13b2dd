// The orbit of a mission as a value: everything a position needs, copied
// out of the program state or built from an element set or a simple-model
// mission, and the position at any time computed from it.
//
//   MissionOrbit missionOrbit(const ProgramState&)      the current mission
//   MissionOrbit elementSetOrbit(const ElementSet&, const Site&, Sgp4Model)
//   MissionOrbit simpleModelOrbit(const Mission&, const Site&, Int16 displayKind)
//   OrbitPosition computePosition(const MissionOrbit&, double t)
//   SubSatellitePoint subSatellitePointAt(const MissionOrbit&, double t)
//   and both with a DeepSpaceIntegrator of the caller
//
// t is in elapsed seconds: from the epoch for an element set, from launch
// for the simple model. computePosition returns the whole OrbitPosition
// (core/ProgramState.h): instant, sidereal angle, radius, altitude in nm,
// sub-satellite point, orbit number (and orbitHundredths, the orbit number
// cut to the hundredths the panel shows), range, elevation, azimuth, and
// the SGP4 position and velocity with the observed point (the tracking
// display places the sub-satellite point on its map itself). It reads only the MissionOrbit, so any number of threads may call
// it at once on one const MissionOrbit. subSatellitePointAt gives only the
// latitude and longitude (and, for an element set, the radius), for
// searches and track points. Errors: OrbitDecayedError
// (orbit/sgp4/OrbitErrors.h) where an element set cannot be propagated to t,
// and from elementSetOrbit when its orbit timing cannot be set up.
//
// The pieces the builders use, none of which writes anything but its
// result:
//   orbit/sgp4/Sgp4.h        Sgp4State initialiseSgp4(const ElementSet&, Sgp4Model)
//                       Sgp4Result propagateSgp4(const Sgp4State&, double minutes)
//                       (Sgp4State carries a copy of its element set:
//                       elements(), coefficients())
//   orbit/Geometry.h    ElementSetTiming setUpOrbitTiming(const Sgp4State&)
//                       (the nodal period with the OrbitTiming; the set
//                       comes with the Sgp4State)
//                       Visibility computeVisibilityRadius(const Site&, double orbitRadiusKm,
//                                                          const DisplayConfig&)
//   orbit/SimpleOrbit.h SimpleOrbitSetUp setUpSimpleOrbit(const Mission&)
//                       double findStartArgument(const MissionOrbit&, Int16 displayKind)
//                       bool startArgumentSearched(const MissionOrbit&)
// None of them draws anything: the screen that runs the start search shows
// its message itself (the tracking display's setUpTrackedOrbit).
//
// The MissionOrbit record itself is a plain part of the program state
// (core/ProgramState.h), which holds the tracked mission's one.
#pragma once

#include "core/ProgramState.h"
#include "orbit/Geometry.h"
#include "orbit/sgp4/Sgp4.h"

namespace zentrack {

// The current mission of the program state, for the tracking display: the
// element set with its coefficients and timing, or the simple model as the
// tracking display set it up.
MissionOrbit missionOrbit(const ProgramState& state);

// An element set (converted to the propagator's units) with its timing,
// seen from a site, on the default map, propagated with the SGP4 model
// (orbit/sgp4/Sgp4.h). Throws OrbitDecayedError when the timing cannot be set
// up.
MissionOrbit elementSetOrbit(const ElementSet& elements, const Site& site, Sgp4Model model = Sgp4Model::Classic);

// A simple-model mission (inclination, period, launch instant in local
// time, corrections) set up and started as the tracking display does it
// for the display kind, seen from a site, on the default map.
MissionOrbit simpleModelOrbit(const Mission& mission, const Site& site, Int16 displayKind);

// The position at t elapsed seconds. Throws OrbitDecayedError.
OrbitPosition computePosition(const MissionOrbit& orbit, double t);
// The same for callers that compute many times of one deep-space orbit (a
// batch, a search, a thread): the resonance integrator continues from the
// time it last reached instead of integrating from the epoch each time.
// The positions are the same as those of the form above.
OrbitPosition computePosition(const MissionOrbit& orbit, DeepSpaceIntegrator& integrator, double t);

// The position at t without the look angles from the orbit's site (range,
// elevation and azimuth stay 0), for callers that take the angles from a
// site of their own (the pass search's geodetic site). Throws
// OrbitDecayedError.
OrbitPosition computePositionUnobserved(const MissionOrbit& orbit, DeepSpaceIntegrator& integrator, double t);

// Only the sub-satellite point at t, for searches that need no more
// (radius 0 for the simple model). Throws OrbitDecayedError.
SubSatellitePoint subSatellitePointAt(const MissionOrbit& orbit, double t);
SubSatellitePoint subSatellitePointAt(const MissionOrbit& orbit, DeepSpaceIntegrator& integrator, double t);

// The orbit altitude (nm) that the status panel and the printer log show:
// for an element set that of the last computed position (it changes along
// the orbit), for the simple model its constant one.
inline double shownAltitudeNm(const ProgramState& state) {
    return state.mission.orbitSource > 0 ? state.position.altitudeNm : state.mission.altitudeNm;
}

}  // namespace zentrack

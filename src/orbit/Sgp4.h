// The near-Earth SGP4 propagator of Spacetrack Report No. 3, with the
// report's names for its quantities. Positions in km, velocities in km/s,
// in the equatorial frame of the element set.
#pragma once

#include "core/Earth.h"
#include "core/ProgramState.h"
#include "orbit/KeplerNearEarth.h"
#include "orbit/Sgp4DeepSpace.h"

namespace zentrack {

// Constants of the model (AE = 1 Earth radius, time unit the minute).
namespace sgp4 {
constexpr double XKE = 0.0743669161;
constexpr double XKMPER = EarthRadiusKm;
constexpr double AE = 1.0;
constexpr double CK2 = 0.000541308;
constexpr double CK2_1_5 = 0.000811962;   // 1.5 CK2
constexpr double CK2_0_75 = 0.000405981;  // 0.75 CK2
constexpr double CK2_3 = 0.001623924;     // 3 CK2
constexpr double CK4_1_25 = 7.762359374999998e-07;
constexpr double A3OVK2 = 0.004690139440023056;
constexpr double S = 1.0122292801892716;
constexpr double QOMS2T_ROOT = 0.006584997024992416;
constexpr double QOMS2T = QOMS2T_ROOT * QOMS2T_ROOT * QOMS2T_ROOT * QOMS2T_ROOT;
constexpr double TOTHRD = 0.6666666666666666;
constexpr double ONETHRD = 0.3333333333333333;
constexpr double C134_81 = 1.654320987654321;
constexpr double PERIGEE_220 = 1.034492841559484;
constexpr double VELOCITY_SCALE = 106.30225;
}  // namespace sgp4

// What one propagation gives: position and velocity in the equatorial
// frame of the element set, and the point the look angles are computed
// for (the satellite's position).
struct Sgp4Result {
    Vector3 satellitePositionKm, satelliteVelocityKms, observedPointKm;
};

// The coefficients of an element set (converted to the propagator's
// units), built once per set for the model (core/ProgramState.h). The
// classic model takes the near-Earth equations for every set; the revised
// one takes the deep-space equations (orbit/Sgp4DeepSpace.h) for periods
// of 225 minutes and more and its own near-Earth differences for the
// others.
Sgp4State initialiseSgp4(const ElementSet& elements, Sgp4Model model = Sgp4Model::Classic);

// Propagates the state's element set to t minutes since its epoch. Changes
// nothing, so any number of threads may propagate one state at once.
// Throws OrbitDecayedError when the orbit cannot be propagated to t: E
// below -0.001 or 1 and more, A zero or below, the radius below the
// Earth's equatorial radius, or a result that is not a finite number.
// A deep-space set with a resonance integrates from the epoch on every
// call; the next form keeps the integrator's state between calls.
Sgp4Result propagateSgp4(const Sgp4State& state, double t);

// The same with the resonance integrator of the caller (one per thread or
// batch): times near the last one continue from the step it reached. The
// results are those of the form above.
Sgp4Result propagateSgp4(const Sgp4State& state, DeepSpaceIntegrator& integrator, double t);

}  // namespace zentrack

// The near-Earth SGP4 propagator of Spacetrack Report No. 3, with the
// report's names for its quantities. Positions in km, velocities in km/s,
// in the equatorial frame of the element set.
#pragma once

#include "core/Vector3.h"
#include "orbit/sgp4/Constants.h"
#include "orbit/sgp4/KeplerNearEarth.h"
#include "orbit/sgp4/Sgp4DeepSpace.h"
#include "orbit/sgp4/Sgp4State.h"

namespace zentrack {

// What one propagation gives: position and velocity in the equatorial
// frame of the element set, and the point the look angles are computed
// for (the satellite's position).
struct Sgp4Result {
    Vector3 satellitePositionKm, satelliteVelocityKms, observedPointKm;
};

// The coefficients of an element set (converted to the propagator's
// units), built once per set for the model (core/ProgramState.h). The
// classic model takes the near-Earth equations for every set; the revised
// one takes the deep-space equations (orbit/sgp4/Sgp4DeepSpace.h) for periods
// of 225 minutes and more and its own near-Earth differences for the
// others.
Sgp4State initialiseSgp4(const ElementSet& elements, Sgp4Model model = Sgp4Model::Classic);

// Steps 4 to 13 of the initialisation, the part every model shares (the
// near-Earth models and the deep-space one): the atmosphere parameter, the
// drag coefficients C1, C4, C5 and ETA and the secular rates XMDOT, OMGDOT
// and XNODOT, into s, from its XNODP, AODP, COSIO, THETA2, X3THM1, BETAO2
// and BETAO; SINIO and X1MTH2 too. Returns the intermediate terms the rest
// of the initialisation takes.
struct InitialisationTerms {
    double TSI, COEF, EETA, XHDOT1, C3;
};
InitialisationTerms initialiseDragAndSecularRates(Sgp4Coefficients& s, double EO, double XINCL, double OMEGAO,
                                                  double BSTAR);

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

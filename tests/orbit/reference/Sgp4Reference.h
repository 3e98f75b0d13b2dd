// A literal transcription of the near-Earth SGP4 equations, kept beside
// the tests as the reference the propagator (orbit/sgp4/Sgp4.h) is checked
// against. For the classic model it follows Spacetrack Report No. 3 step
// by step as the program takes it (1e-10 Kepler tolerance, at most ten
// passes); for the revised near-Earth model the same equations with the
// 2006 revision's differences (semi-major axis of the recovered mean
// motion, no drag terms that divide by an eccentricity of 1e-4 or less,
// mean eccentricity held at 1e-6, Kepler's equation to 1e-12 with steps
// held to 0.95). Plain arithmetic only: std::sin, std::cos, std::pow,
// std::atan2, Newton's iteration from EW = CAPU, every set initialised
// again on every call, no shortcut, no series, no cached angle. It is
// never re-recorded from the propagator: tests/orbit/test_sgp4_reference.py
// checks it against python3-sgp4, an independent implementation.
#pragma once

#include <string>

#include "core/ProgramState.h"

namespace zentrack::reference {

struct Result {
    Vector3 positionKm, velocityKms;
    bool failed = false;   // the model cannot propagate the set to t
    std::string reason;   // why, with the propagator's words
};

// The near-Earth model for the element set (converted to the propagator's
// units) at t minutes since its epoch.
Result nearEarth(const ElementSet& elements, Sgp4Model model, double t);

// The deep-space model (Sgp4DeepSpaceReference.cc) for the element set at
// t minutes since its epoch, from the set's own fields (degrees,
// revolutions per day).
Result deepSpace(const ElementSet& elements, double t);

}  // namespace zentrack::reference

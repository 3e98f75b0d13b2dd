// The deep-space branch of SGP4 (SDP4) for element sets whose period is
// 225 minutes or more: the lunar and solar secular and periodic terms and
// the 12-hour and 24-hour geopotential resonances, after Spacetrack Report
// No. 3 as revised in "Revisiting Spacetrack Report #3" (Vallado,
// Crawford, Hujsak, Kelso, AIAA 2006-6753), in that paper's improved mode:
// the epoch's sidereal angle is the IAU-82 mean sidereal angle, Kepler's
// equation is solved to 1e-12 with steps held to 0.95 (Halley's steps,
// which reach the root of the paper's Newton steps in fewer passes), and
// the short-period terms use the perturbed inclination. The quantities carry
// the names of that paper (cc1, dedt, d2201, xlamo, ...).
//
// What depends only on the epoch is computed once into an immutable
// DeepSpaceCoefficients record (core/ProgramState.h, part of Sgp4State);
// the state of the resonance integrator
// lives in a DeepSpaceIntegrator that each caller (thread, batch, screen)
// owns, so that one record can be shared by several threads.
#pragma once

#include <cstddef>
#include <cstring>
#include <vector>

#include "core/ElementSet.h"
#include "core/Vector3.h"
#include "orbit/sgp4/Sgp4State.h"

namespace zentrack {

// The IAU-82 Greenwich mean sidereal angle of a UT1 Julian date, radians,
// 0 <= angle < 2 pi.
double meanSiderealAngleIau82(double julianDayUt1);

// The mean motion with the J2 correction of the element set's (Kozai)
// mean motion removed, radians per minute.
double unKozaiMeanMotion(const ElementSet& elements);

// An element set is propagated with the deep-space equations when 2 pi
// over its un-Kozai'd mean motion is 225 minutes or more.
bool isDeepSpaceElementSet(const ElementSet& elements);


// What a deep-space integration belongs to: the element values its
// coefficients were built from (they determine every coefficient), taken
// bit for bit. Two records of the same values integrate alike; any other
// record, wherever it lives in memory, is another integration.
struct DeepSpaceIdentity {
    double epoch1950 = 0, ecco = 0, inclo = 0, nodeo = 0, argpo = 0, mo = 0, bstar = 0, noUnkozai = 0;
};
inline DeepSpaceIdentity identityOf(const DeepSpaceCoefficients& c) {
    return {c.epoch1950, c.ecco, c.inclo, c.nodeo, c.argpo, c.mo, c.bstar, c.noUnkozai};
}
inline bool sameIdentity(const DeepSpaceIdentity& a, const DeepSpaceIdentity& b) {
    // Bit for bit: eight doubles without padding.
    static_assert(sizeof(DeepSpaceIdentity) == 8 * sizeof(double));
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// One step of the resonance integration, k steps of 720 minutes from the
// epoch: the mean longitude and mean motion there and their rates (which
// depend on that step alone).
struct ResonanceStep {
    double xli = 0, xni = 0, xldot = 0, xndt = 0, xnddt = 0;
};

// The state of the resonance integration of one element set, which the
// caller keeps between calls (one per thread or batch). From its second
// call on it keeps the steps it integrates, forward and backward from the
// epoch (up to KeptSteps each way), and always the step it used last; a
// time continues from the later of those two before it, so a search that
// moves back and forth integrates each step once (and a single call
// allocates nothing). Each step is the one an integration from the
// epoch reaches, so the results are those of a fresh integrator. A record
// of another element set starts it afresh.
struct DeepSpaceIntegrator {
    static constexpr std::size_t KeptSteps = 4096;  // about 5.6 years each way
    bool bound = false;
    DeepSpaceIdentity identity;
    // forward[k] at k * 720 minutes, backward[k] at k * -720 minutes.
    std::vector<ResonanceStep> forward, backward;
    // The step the last call used and its time (minutes from the epoch).
    bool haveCurrent = false;
    double currentTime = 0;
    ResonanceStep current;
    // The sines and cosines of the Sun's and the Moon's mean anomalies at
    // the last grid time (a multiple of a few minutes, nearest to t), from
    // which those at t follow by a small turn. They depend on the grid
    // time alone, so the results do too.
    bool haveBodies = false;
    double bodiesTime = 0, sinSun = 0, cosSun = 1, sinMoon = 0, cosMoon = 1;
};

// Position (km) and velocity (km/s) in the element set's frame.
struct DeepSpaceVectors {
    Vector3 positionKm, velocityKms;
};

DeepSpaceCoefficients initialiseDeepSpace(const ElementSet& elements);

// Propagates to t minutes since the epoch. Throws OrbitDecayedError when
// the model cannot give a position at t: a mean motion at or below zero,
// the eccentricity driven out of 0 to 1, a negative semi-latus rectum, a
// radius below the Earth's equatorial radius, or no finite result.
DeepSpaceVectors propagateDeepSpace(const DeepSpaceCoefficients& c, DeepSpaceIntegrator& integrator, double t);

}  // namespace zentrack

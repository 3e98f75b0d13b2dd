// The deep-space branch of SGP4 (SDP4) for element sets whose period is
// 225 minutes or more: the lunar and solar secular and periodic terms and
// the 12-hour and 24-hour geopotential resonances, after Spacetrack Report
// No. 3 as revised in "Revisiting Spacetrack Report #3" (Vallado,
// Crawford, Hujsak, Kelso, AIAA 2006-6753), in that paper's improved mode:
// the epoch's sidereal angle is the IAU-82 mean sidereal angle, Kepler's
// equation is solved to 1e-12 with Newton steps held to 0.95, and the
// short-period terms use the perturbed inclination. The quantities carry
// the names of that paper (cc1, dedt, d2201, xlamo, ...).
//
// What depends only on the epoch is computed once into an immutable
// DeepSpaceCoefficients record (core/ProgramState.h, part of Sgp4State);
// the state of the resonance integrator
// lives in a DeepSpaceIntegrator that each caller (thread, batch, screen)
// owns, so that one record can be shared by several threads.
#pragma once

#include "core/ProgramState.h"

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


// The resonance integrator's last step: the time it reached (minutes from
// the epoch, a multiple of 720), the mean longitude and mean motion there.
// A fresh integrator starts at the epoch; later times continue from the
// step reached, so increasing (or decreasing) times do not integrate again
// from the epoch. The results do not depend on where it starts.
struct DeepSpaceIntegrator {
    // The coefficients it integrates; another record starts it afresh.
    const DeepSpaceCoefficients* owner = nullptr;
    double atime = 0, xli = 0, xni = 0;
    // The rates of the mean longitude and motion at the step reached; they
    // depend on that step alone, so times between two steps reuse them.
    bool haveRates = false;
    double ratesTime = 0, xldot = 0, xndt = 0, xnddt = 0;
    // The sines and cosines of the Sun's and the Moon's mean anomalies at
    // the last grid time (a multiple of a few minutes, nearest to t) of the
    // coefficients bodiesOwner, from which those at t follow by a small
    // turn. They depend on the grid time alone, so the results do too.
    const DeepSpaceCoefficients* bodiesOwner = nullptr;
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

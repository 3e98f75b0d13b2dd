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
// DeepSpaceCoefficients record; the state of the resonance integrator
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

struct DeepSpaceCoefficients {
    // The element set: days from 1949 December 31 0h UT to the epoch, and
    // the mean elements (radians, radians per minute).
    double epoch1950 = 0;
    double ecco = 0, inclo = 0, nodeo = 0, argpo = 0, mo = 0, bstar = 0, noUnkozai = 0;
    // Secular gravity and drag of the near-Earth part.
    double cc1 = 0, cc4 = 0, mdot = 0, argpdot = 0, nodedot = 0, nodecf = 0, t2cof = 0;
    // Sidereal angle of the epoch.
    double gsto = 0;
    // Lunar and solar periodics: solar (se2 ... sl4, sgh2 ... sh3) and
    // lunar (ee2, e3, xi2 ... xh3) coefficients and the mean anomalies of
    // the Moon and the Sun at the epoch.
    double se2 = 0, se3 = 0, si2 = 0, si3 = 0, sl2 = 0, sl3 = 0, sl4 = 0, sgh2 = 0, sgh3 = 0, sgh4 = 0, sh2 = 0,
           sh3 = 0;
    double ee2 = 0, e3 = 0, xi2 = 0, xi3 = 0, xl2 = 0, xl3 = 0, xl4 = 0, xgh2 = 0, xgh3 = 0, xgh4 = 0, xh2 = 0,
           xh3 = 0;
    double zmol = 0, zmos = 0;
    // Lunar-solar secular rates, per minute.
    double dedt = 0, didt = 0, dmdt = 0, dnodt = 0, domdt = 0;
    // Resonance: 0 none, 1 one day (synchronous), 2 half a day.
    int irez = 0;
    double d2201 = 0, d2211 = 0, d3210 = 0, d3222 = 0, d4410 = 0, d4422 = 0, d5220 = 0, d5232 = 0, d5421 = 0,
           d5433 = 0;
    double del1 = 0, del2 = 0, del3 = 0;
    double xfact = 0, xlamo = 0;
};

// The resonance integrator's last step: the time it reached (minutes from
// the epoch, a multiple of 720), the mean longitude and mean motion there.
// A fresh integrator starts at the epoch; later times continue from the
// step reached, so increasing (or decreasing) times do not integrate again
// from the epoch. The results do not depend on where it starts.
struct DeepSpaceIntegrator {
    double atime = 0, xli = 0, xni = 0;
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

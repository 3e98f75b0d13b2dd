// The types of the SGP4 model: the coefficients of an element set (the
// names of Spacetrack Report No. 3), the deep-space coefficients (the names
// of "Revisiting Spacetrack Report #3"), the model choice and the state
// that binds them to their element set. The integrator of the deep-space
// resonances is in orbit/sgp4/Sgp4DeepSpace.h. Plain types: nothing here
// knows the program state or the screen.
#pragma once

#include <cstdint>

#include "core/ElementSet.h"

namespace zentrack {

// The quantities of the SGP4 model that do not depend on the time, with
// the names of Spacetrack Report No. 3.
struct Sgp4Coefficients {
    double COSIO = 0, SINIO = 0, THETA2 = 0, X3THM1 = 0, X1MTH2 = 0, X7THM1 = 0;
    double BETAO2 = 0, BETAO = 0, XNODP = 0, AODP = 0;
    std::int16_t ISIMP = 0;
    double S4 = 0, QOMS24 = 0, ETA = 0, C1 = 0, C4 = 0, C5 = 0, D2 = 0, D3 = 0, D4 = 0;
    double XMDOT = 0, OMGDOT = 0, XNODOT = 0, OMGCOF = 0, XMCOF = 0, XNODCF = 0;
    double T2COF = 0, T3COF = 0, T4COF = 0, T5COF = 0, XLCOF = 0, AYCOF = 0;
    double DELMO = 0, SINMO = 0;
    // The revised model's additions: the floor under the mean eccentricity
    // E (below -0.001, where the classic model's check fails first, for
    // the classic model), the tolerance of Kepler's equation and the
    // largest Newton step taken (unbounded for the classic model).
    double EFLOOR = -1.0, KEPTOL = 1e-10, KEPSTEP = 1e300;
};

// Which SGP4 model an element set is propagated with. Classic: the
// near-Earth equations of Spacetrack Report No. 3 for every set, as the
// tracker has always computed them. Revised: the model of "Revisiting
// Spacetrack Report #3" (AIAA 2006-6753) in its improved mode, with the
// WGS-72 (old) constants: the deep-space equations for periods of 225
// minutes and more, and for near-Earth sets the drag terms that divide by
// the eccentricity left out at eccentricities of 1e-4 and below, the mean
// eccentricity held at 1e-6 and more, and Kepler's equation solved to
// 1e-12 with Newton steps held to 0.95.
enum class Sgp4Model { Classic, Revised };

// The quantities of the deep-space branch (orbit/sgp4/Sgp4DeepSpace.h) that do
// not depend on the time, with the names of "Revisiting Spacetrack Report
// #3" (AIAA 2006-6753).
struct DeepSpaceCoefficients {
    // The element set: days from 1949 December 31 0h UT to the epoch, and
    // the mean elements (radians, radians per minute).
    double epoch1950 = 0;
    double ecco = 0, inclo = 0, nodeo = 0, argpo = 0, mo = 0, bstar = 0, noUnkozai = 0;
    // Secular gravity and drag of the near-Earth part.
    double cc1 = 0, cc4 = 0, mdot = 0, argpdot = 0, nodedot = 0, nodecf = 0, t2cof = 0;
    // Sidereal angle of the epoch.
    double gsto = 0;
    // sin and cos of the epoch's inclination, (xke / no) to the 2/3, and
    // 1 / no.
    double sinio = 0, cosio = 0, aoBase = 0, inverseNoUnkozai = 0;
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

// The SGP4 coefficients of one element set together with that set. Only
// initialiseSgp4 (orbit/sgp4/Sgp4.h) builds one, and nothing changes it after
// that: a new element set gets a new state, so no set is ever propagated
// with the coefficients of another. A default state belongs to no set;
// propagating it fails as for a decayed orbit.
class Sgp4State {
public:
    Sgp4State() = default;
    const ElementSet& elements() const { return elements_; }
    const Sgp4Coefficients& coefficients() const { return coefficients_; }
    // Whether the set is propagated with the deep-space equations (asked
    // for, and a period of 225 minutes or more), and their coefficients.
    bool isDeepSpace() const { return deepSpace_; }
    Sgp4Model model() const { return model_; }
    const DeepSpaceCoefficients& deepSpaceCoefficients() const { return deepSpaceCoefficients_; }

private:
    friend Sgp4State initialiseSgp4(const ElementSet& elements, Sgp4Model model);
    Sgp4State(const ElementSet& elements, const Sgp4Coefficients& coefficients)
        : elements_(elements), coefficients_(coefficients) {}
    ElementSet elements_;
    Sgp4Coefficients coefficients_;
    bool deepSpace_ = false;
    Sgp4Model model_ = Sgp4Model::Classic;
    DeepSpaceCoefficients deepSpaceCoefficients_;
};

}  // namespace zentrack

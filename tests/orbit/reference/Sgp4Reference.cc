/*
 * Turns an element set and a time into a position and velocity in one straight run. nearEarth
 * recovers the mean motion and semi-major axis, derives drag and secular rates from them, carries
 * the mean elements to t, adds the long-period terms, solves Kepler's equation, then applies the
 * short-period terms. Lengths stay in Earth radii and times in minutes until the final scaling to
 * km and km/s. Nothing is kept between calls; only the constants are shared. Results that leave
 * the model's range go out through failure with a reason.
 */
#include "Sgp4Reference.h"

#include <cmath>

namespace zentrack::reference {

namespace {

// The constants of the model as Spacetrack Report No. 3 gives them (AE = 1
// Earth radius, the minute as time unit), written out here rather than
// taken from the propagator.
constexpr double XKE = 0.0743669161;
constexpr double XKMPER = 6378.135;
constexpr double AE = 1.0;
constexpr double CK2 = 0.5 * 0.001082616;
constexpr double CK4 = -0.375 * -0.00000165597;
constexpr double A3OVK2 = -(-0.00000253881) / CK2;
constexpr double S0 = 1.0 + 78.0 / XKMPER;
// Const rather than constexpr because std::pow is not a constant expression in standard C++.
const double QOMS2T = std::pow((120.0 - 78.0) / XKMPER, 4.0);
constexpr double TWOPI = 2.0 * 3.14159265358979323846;

// A failed result carries no usable vectors, so callers must test failed first; sgp4_reference
// then prints only the reason.
Result failure(const char* reason) {
    Result r;
    r.failed = true;
    r.reason = reason;
    return r;
}

}  // namespace

// Angles are in radians and the mean motion in radians per minute, to match XKE. The order of
// steps matters: several TEMP names are reused with new meanings further down.
Result nearEarth(const ElementSet& el, Sgp4Model model, double t) {
    const bool revised = model == Sgp4Model::Revised;
    const double XNO = el.meanMotion, EO = el.eccentricity, XINCL = el.inclination;
    const double OMEGAO = el.argPerigee, XMO = el.meanAnomaly, XNODEO = el.raan, BSTAR = el.bstar;

    // Initialisation, steps 1 to 15.
    const double A1 = std::pow(XKE / XNO, 2.0 / 3.0);
    const double COSIO = std::cos(XINCL);
    const double THETA2 = COSIO * COSIO;
    const double X3THM1 = 3.0 * THETA2 - 1.0;
    const double BETAO2 = 1.0 - EO * EO;
    const double BETAO = std::sqrt(BETAO2);
    const double DEL1 = 1.5 * CK2 * X3THM1 / (A1 * A1 * BETAO * BETAO2);
    // A1 is only a first estimate from the uncorrected mean motion; this series refines it so that
    // DELO can be taken at the better axis AO.
    const double AO = A1 * (1.0 - DEL1 * (1.0 / 3.0 + DEL1 * (1.0 + 134.0 / 81.0 * DEL1)));
    const double DELO = 1.5 * CK2 * X3THM1 / (AO * AO * BETAO * BETAO2);
    const double XNODP = XNO / (1.0 + DELO);
    const double AODP = revised ? std::pow(XKE / XNODP, 2.0 / 3.0) : AO / (1.0 - DELO);

    // True for a perigee lower than 220 km. The higher-order drag terms are then left out, both
    // here and in the time-dependent part.
    const bool ISIMP = AODP * (1.0 - EO) / AE < 1.0 + 220.0 / XKMPER;

    double S4 = S0, QOMS24 = QOMS2T;
    const double PERIGE = (AODP * (1.0 - EO) - AE) * XKMPER;
    // Low perigees get their own S4. A perigee of 120 km gives S4 = 42 km, QOMS24 = (78 /
    // 6378.135)^4 and finally S4 = 1.006585 Earth radii. QOMS24 must be computed while S4 is still
    // a height in km. The branches meet without a jump: 78 km at 156, 20 km at 98.
    if (PERIGE < 156.0) {
        S4 = PERIGE > 98.0 ? PERIGE - 78.0 : 20.0;
        QOMS24 = std::pow((120.0 - S4) * AE / XKMPER, 4.0);
        S4 = S4 / XKMPER + AE;
    }

    const double PINVSQ = 1.0 / (AODP * AODP * BETAO2 * BETAO2);
    const double TSI = 1.0 / (AODP - S4);
    const double ETA = AODP * EO * TSI;
    const double ETASQ = ETA * ETA;
    const double EETA = EO * ETA;
    // The absolute value keeps the power of 3.5 below real when ETASQ exceeds 1.
    const double PSISQ = std::fabs(1.0 - ETASQ);
    const double COEF = QOMS24 * std::pow(TSI, 4.0);
    const double COEF1 = COEF / std::pow(PSISQ, 3.5);
    const double C2 = COEF1 * XNODP *
                      (AODP * (1.0 + 1.5 * ETASQ + EETA * (4.0 + ETASQ)) +
                       0.75 * CK2 * TSI / PSISQ * X3THM1 * (8.0 + 3.0 * ETASQ * (8.0 + ETASQ)));
    const double C1 = BSTAR * C2;
    const double SINIO = std::sin(XINCL);
    const double C3 = COEF * TSI * A3OVK2 * XNODP * AE * SINIO / EO;
    const double X1MTH2 = 1.0 - THETA2;
    const double C4 = 2.0 * XNODP * COEF1 * AODP * BETAO2 *
                      (ETA * (2.0 + 0.5 * ETASQ) + EO * (0.5 + 2.0 * ETASQ) -
                       2.0 * CK2 * TSI / (AODP * PSISQ) *
                           (-3.0 * X3THM1 * (1.0 - 2.0 * EETA + ETASQ * (1.5 - 0.5 * EETA)) +
                            0.75 * X1MTH2 * (2.0 * ETASQ - EETA * (1.0 + ETASQ)) * std::cos(2.0 * OMEGAO)));
    const double C5 = 2.0 * COEF1 * AODP * BETAO2 * (1.0 + 2.75 * (ETASQ + EETA) + EETA * ETASQ);
    const double THETA4 = THETA2 * THETA2;
    const double TEMP1i = 3.0 * CK2 * PINVSQ * XNODP;
    const double TEMP2i = TEMP1i * CK2 * PINVSQ;
    const double TEMP3i = 1.25 * CK4 * PINVSQ * PINVSQ * XNODP;
    const double XMDOT = XNODP + 0.5 * TEMP1i * BETAO * X3THM1 +
                         0.0625 * TEMP2i * BETAO * (13.0 - 78.0 * THETA2 + 137.0 * THETA4);
    const double X1M5TH = 1.0 - 5.0 * THETA2;
    const double OMGDOT = -0.5 * TEMP1i * X1M5TH + 0.0625 * TEMP2i * (7.0 - 114.0 * THETA2 + 395.0 * THETA4) +
                          TEMP3i * (3.0 - 36.0 * THETA2 + 49.0 * THETA4);
    const double XHDOT1 = -TEMP1i * COSIO;
    const double XNODOT = XHDOT1 + (0.5 * TEMP2i * (4.0 - 19.0 * THETA2) + 2.0 * TEMP3i * (3.0 - 7.0 * THETA2)) * COSIO;
    double OMGCOF = BSTAR * C3 * std::cos(OMEGAO);
    double XMCOF = -2.0 / 3.0 * COEF * BSTAR * AE / EETA;
    // Overwrites the quotients by EO and EETA formed above, which are not finite for a circular
    // orbit. C3 enters only through OMGCOF, so it needs no reset of its own.
    if (revised && EO <= 1e-4) OMGCOF = XMCOF = 0.0;
    const double XNODCF = 3.5 * BETAO2 * XHDOT1 * C1;
    const double T2COF = 1.5 * C1;
    const double XLCOF = 0.125 * A3OVK2 * SINIO * (3.0 + 5.0 * COSIO) / (1.0 + COSIO);
    const double AYCOF = 0.25 * A3OVK2 * SINIO;
    // DELMO and SINMO hold the values at the epoch; subtracting them later makes the periodic drag
    // corrections vanish at t = 0.
    const double DELMO = std::pow(1.0 + ETA * std::cos(XMO), 3.0);
    const double SINMO = std::sin(XMO);
    const double X7THM1 = 7.0 * THETA2 - 1.0;
    double D2 = 0, D3 = 0, D4 = 0, T3COF = 0, T4COF = 0, T5COF = 0;
    if (!ISIMP) {
        const double C1SQ = C1 * C1;
        D2 = 4.0 * AODP * TSI * C1SQ;
        const double TEMP = D2 * TSI * C1 / 3.0;
        D3 = (17.0 * AODP + S4) * TEMP;
        D4 = 0.5 * TEMP * AODP * TSI * (221.0 * AODP + 31.0 * S4) * C1;
        T3COF = D2 + 2.0 * C1SQ;
        T4COF = 0.25 * (3.0 * D3 + C1 * (12.0 * D2 + 10.0 * C1SQ));
        T5COF = 0.2 * (3.0 * D4 + 12.0 * C1 * D3 + 6.0 * D2 * D2 + 15.0 * C1SQ * (2.0 * D2 + C1SQ));
    }

    // The time-dependent part, steps 1 to 9.
    const double XMDF = XMO + XMDOT * t;
    const double OMGADF = OMEGAO + OMGDOT * t;
    const double XNODDF = XNODEO + XNODOT * t;
    double OMEGA = OMGADF;
    double XMP = XMDF;
    const double TSQ = t * t;
    const double XNODE = XNODDF + XNODCF * TSQ;
    double TEMPA = 1.0 - C1 * t;
    double TEMPE = BSTAR * C4 * t;
    double TEMPL = T2COF * TSQ;
    if (!ISIMP) {
        const double DELOMG = OMGCOF * t;
        const double DELM = XMCOF * (std::pow(1.0 + ETA * std::cos(XMDF), 3.0) - DELMO);
        const double TEMP = DELOMG + DELM;
        // The same TEMP is added to the anomaly and taken from the perigee, so their sum in XL
        // does not change. TEMPE below needs the corrected XMP, not XMDF.
        XMP = XMDF + TEMP;
        OMEGA = OMGADF - TEMP;
        const double TCUBE = TSQ * t;
        const double TFOUR = t * TCUBE;
        TEMPA = TEMPA - D2 * TSQ - D3 * TCUBE - D4 * TFOUR;
        TEMPE = TEMPE + BSTAR * C5 * (std::sin(XMP) - SINMO);
        TEMPL = TEMPL + T3COF * TCUBE + TFOUR * (T4COF + t * T5COF);
    }
    const double A = AODP * TEMPA * TEMPA;
    double E = EO - TEMPE;
    // TEMPA is tested itself because squaring hides its sign: -0.5 would still give a positive A.
    // The negated form also turns a NaN into a failure.
    if (!(TEMPA > 0.0 && A > 0.0)) return failure("semi-major axis at or below zero");
    if (!(E >= -0.001 && E < 1.0)) return failure("eccentricity out of range");
    // Comes after the range check, so that an eccentricity of -0.5 fails instead of being raised
    // to the floor.
    if (revised && E < 1e-6) E = 1e-6;
    const double XL = XMP + OMEGA + XNODE + XNODP * TEMPL;
    const double BETA = std::sqrt(1.0 - E * E);
    const double XN = XKE / std::pow(A, 1.5);

    // Long-period periodics.
    const double AXN = E * std::cos(OMEGA);
    double TEMP = 1.0 / (A * BETA * BETA);
    const double XLL = TEMP * XLCOF * AXN;
    const double AYNL = TEMP * AYCOF;
    const double XLT = XL + XLL;
    const double AYN = E * std::sin(OMEGA) + AYNL;

    // Kepler's equation by Newton's method from EW = CAPU.
    const double tolerance = revised ? 1e-12 : 1e-10;
    const double x = XLT - XNODE;
    // Floor brings negative angles into the range from 0 to 2 pi too: x = -1 gives about 5.283.
    const double CAPU = x - std::floor(x / TWOPI) * TWOPI;
    double EW = CAPU;
    double SINEPW = 0, COSEPW = 0, TEMP3 = 0, TEMP4 = 0, TEMP5 = 0, TEMP6 = 0;
    for (int pass = 1; pass <= 10; ++pass) {
        SINEPW = std::sin(EW);
        COSEPW = std::cos(EW);
        TEMP3 = AXN * SINEPW;
        TEMP4 = AYN * COSEPW;
        TEMP5 = AXN * COSEPW;
        TEMP6 = AYN * SINEPW;
        double step = (CAPU - TEMP4 + TEMP3 - EW) / (1.0 - TEMP5 - TEMP6);
        // Leaves before applying the step, so the sines, cosines and TEMP3 to TEMP6 belong to the
        // last EW evaluated. They, not EW, are what the rest uses.
        if (std::fabs(step) <= tolerance) break;
        // Keeps the sign and limits the size: a step of -1.4 becomes -0.95.
        if (revised && std::fabs(step) > 0.95) step = step > 0 ? 0.95 : -0.95;
        EW = EW + step;
    }

    // Short-period preliminaries.
    const double ECOSE = TEMP5 + TEMP6;
    // Must be read before TEMP3 is reassigned below.
    const double ESINE = TEMP3 - TEMP4;
    const double ELSQ = AXN * AXN + AYN * AYN;
    // If ELSQ exceeds 1 this is negative, the square roots below give NaN, and the finiteness
    // check at the end reports the failure.
    TEMP = 1.0 - ELSQ;
    const double PL = A * TEMP;
    const double R = A * (1.0 - ECOSE);
    double TEMP1 = 1.0 / R;
    const double RDOT = XKE * std::sqrt(A) * ESINE * TEMP1;
    const double RFDOT = XKE * std::sqrt(PL) * TEMP1;
    double TEMP2 = A * TEMP1;
    const double BETAL = std::sqrt(TEMP);
    TEMP3 = 1.0 / (1.0 + BETAL);
    const double COSU = TEMP2 * (COSEPW - AXN + AYN * ESINE * TEMP3);
    const double SINU = TEMP2 * (SINEPW - AYN - AXN * ESINE * TEMP3);
    // atan2 takes both components to find the quadrant, which an arc sine or cosine alone would
    // lose.
    const double U = std::atan2(SINU, COSU);
    const double SIN2U = 2.0 * SINU * COSU;
    const double COS2U = 2.0 * COSU * COSU - 1.0;
    // From here TEMP, TEMP1 and TEMP2 are 1/PL, CK2/PL and CK2/PL^2, the factors of the
    // short-period terms; their earlier values are used up.
    TEMP = 1.0 / PL;
    TEMP1 = CK2 * TEMP;
    TEMP2 = TEMP1 * TEMP;

    // Short periodics.
    const double RK = R * (1.0 - 1.5 * TEMP2 * BETAL * X3THM1) + 0.5 * TEMP1 * X1MTH2 * COS2U;
    const double UK = U - 0.25 * TEMP2 * X7THM1 * SIN2U;
    const double XNODEK = XNODE + 1.5 * TEMP2 * COSIO * SIN2U;
    const double XINCK = XINCL + 1.5 * TEMP2 * COSIO * SINIO * COS2U;
    const double RDOTK = RDOT - XN * TEMP1 * X1MTH2 * SIN2U;
    const double RFDOTK = RFDOT + XN * TEMP1 * (X1MTH2 * COS2U + 1.5 * X3THM1);

    // Orientation vectors and the outputs.
    const double SINUK = std::sin(UK), COSUK = std::cos(UK);
    const double SINIK = std::sin(XINCK), COSIK = std::cos(XINCK);
    const double SINNOK = std::sin(XNODEK), COSNOK = std::cos(XNODEK);
    const double XMX = -SINNOK * COSIK;
    const double XMY = COSNOK * COSIK;
    // U points from the Earth's centre to the satellite, V at right angles to it in the orbital
    // plane along the motion. Position needs U alone, velocity both.
    const double UX = XMX * SINUK + COSNOK * COSUK;
    const double UY = XMY * SINUK + SINNOK * COSUK;
    const double UZ = SINIK * SINUK;
    const double VX = XMX * COSUK - COSNOK * SINUK;
    const double VY = XMY * COSUK - SINNOK * SINUK;
    const double VZ = SINIK * COSUK;
    Result out;
    out.positionKm = {RK * UX * XKMPER, RK * UY * XKMPER, RK * UZ * XKMPER};
    // Earth radii per minute to km/s.
    const double scale = XKMPER / 60.0;
    out.velocityKms = {(RDOTK * UX + RFDOTK * VX) * scale, (RDOTK * UY + RFDOTK * VY) * scale,
                       (RDOTK * UZ + RFDOTK * VZ) * scale};
    const Vector3& p = out.positionKm;
    const Vector3& v = out.velocityKms;
    // Catches any NaN or infinity carried down from the steps above, before the radius is judged.
    for (double c : {p.x, p.y, p.z, v.x, v.y, v.z})
        if (!std::isfinite(c)) return failure("no finite position");
    // RK is still in Earth radii, so 1.0 means 6378.135 km from the centre.
    if (!(RK >= 1.0)) return failure("radius below the Earth's equatorial radius");
    return out;
}

}  // namespace zentrack::reference

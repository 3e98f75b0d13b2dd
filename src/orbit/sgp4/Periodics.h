// The tail that every SGP4 model shares, with the report's names: the
// long-period periodics (step 4 of Spacetrack Report No. 3), and from the
// solution of Kepler's equation the short-period preliminaries, the
// short-period periodics and the orientation (steps 6 to 9). Each model
// brings its mean elements at the time and solves Kepler's equation in
// between: the classic model by the report's Newton iteration to 1e-10,
// the revised near-Earth one to 1e-12 with held steps, the deep-space one
// by Halley's steps to 1e-12. The near-Earth models pass the epoch's
// inclination and its functions, the deep-space model the inclination its
// lunar-solar periodics perturbed (and X3THM1, X1MTH2, X7THM1 of it), as
// the 2006 revision does.
#pragma once

#include <cmath>

#include "core/Vector3.h"
#include "orbit/sgp4/Constants.h"
#include "orbit/sgp4/OrbitalFrame.h"
#include "orbit/sgp4/SinCos.h"
#include "orbit/sgp4/SmallAngle.h"
#include "timekeeping/Calendar.h"

namespace zentrack {

// Step 4, the long-period periodics, from the mean eccentricity E, the
// sine and cosine of the argument of perigee OMEGA, the mean semi-major
// axis A with BETA2 = 1 - E squared (BETA enters only as its square), and
// the model's XLCOF and AYCOF: AXN, AYN and the term XLL that the mean
// longitude XL takes (XLT = XL + XLL).
struct LongPeriodTerms {
    double AXN, AYN, XLL;
};
[[gnu::always_inline]] inline LongPeriodTerms longPeriodics(double E, double sinOMEGA, double cosOMEGA, double A,
                                                            double BETA2, double XLCOF, double AYCOF) {
    const double AXN = E * cosOMEGA;
    const double TEMP = 1.0 / (A * BETA2);
    return {AXN, E * sinOMEGA + TEMP * AYCOF, TEMP * XLCOF * AXN};
}

struct ShortPeriodInput {
    // The mean semi-major axis (Earth radii), its inverse and square root,
    // and the mean motion (radians per minute).
    double A, inverseA, sqrtA, XN;
    // Kepler's equation: AXN, AYN and the sine and cosine of its solution.
    double AXN, AYN, SINEPW, COSEPW;
    // The inclination, its sine and cosine, and the functions of its
    // cosine the periodics take.
    double XINC, SINI, COSI, X3THM1, X1MTH2, X7THM1;
    // The node with its sine and cosine.
    double XNODE, sinXNODE, cosXNODE;
};

struct ShortPeriodResult {
    Vector3 positionKm, velocityKms;
    double RK;  // the radius, Earth radii
    double PL;  // the semi-latus rectum, Earth radii
};

[[gnu::always_inline]] inline ShortPeriodResult shortPeriodics(const ShortPeriodInput& in) {
    using namespace sgp4;
    const double A = in.A, AXN = in.AXN, AYN = in.AYN, SINEPW = in.SINEPW, COSEPW = in.COSEPW;

    // Short-period preliminaries.
    const double ECOSE = AXN * COSEPW + AYN * SINEPW;
    const double ESINE = AXN * SINEPW - AYN * COSEPW;
    const double ELSQ = AXN * AXN + AYN * AYN;
    double TEMP = 1.0 - ELSQ;
    const double PL = A * TEMP;
    const double R = A * (1.0 - ECOSE);
    // A / R straight from the eccentric anomaly, and 1 / R from it: the
    // shortest way from Kepler's equation to the orientation.
    double TEMP2 = 1.0 / (1.0 - ECOSE);
    double TEMP1 = TEMP2 * in.inverseA;
    const double RDOT = XKE * in.sqrtA * ESINE * TEMP1;
    const double BETAL = std::sqrt(TEMP);
    const double RFDOT = XKE * in.sqrtA * BETAL * TEMP1;  // sqrt(PL) = sqrt(A) x BETAL
    const double TEMP3 = 1.0 / (1.0 + BETAL);
    const double COSU = TEMP2 * (COSEPW - AXN + AYN * ESINE * TEMP3);
    const double SINU = TEMP2 * (SINEPW - AYN - AXN * ESINE * TEMP3);
    // U is the angle of the point (COSU, SINU); only its sine and cosine
    // are used.
    double sinU, cosU;
    unitDirection(SINU, COSU, sinU, cosU);
    const double SIN2U = 2.0 * SINU * COSU;
    const double COS2U = 2.0 * COSU * COSU - 1.0;
    TEMP = 1.0 / PL;
    TEMP1 = CK2 * TEMP;
    TEMP2 = TEMP1 * TEMP;

    // Short periodics.
    const double RK = R * (1.0 - 1.5 * TEMP2 * BETAL * in.X3THM1) + 0.5 * TEMP1 * in.X1MTH2 * COS2U;
    const double dU = -0.25 * TEMP2 * in.X7THM1 * SIN2U;  // UK = U + dU
    const double dNODE = 1.5 * TEMP2 * in.COSI * SIN2U;
    const double XNODEK = in.XNODE + dNODE;
    const double dINC = 1.5 * TEMP2 * in.COSI * in.SINI * COS2U;
    const double XINCK = in.XINC + dINC;
    const double RDOTK = RDOT - in.XN * TEMP1 * in.X1MTH2 * SIN2U;
    const double RFDOTK = RFDOT + in.XN * TEMP1 * (in.X1MTH2 * COS2U + 1.5 * in.X3THM1);

    // Orientation vectors: U, the node and the inclination each move by a
    // small short-period term from angles whose sines are known.
    double SINUK, COSUK;
    if (std::fabs(dU) < SmallAngle) {
        addIncrement(sinU, cosU, dU, SINUK, COSUK);
    } else {
        const double UK = arcTanSigned(SINU, COSU) + dU;
        sinCos(UK, SINUK, COSUK);
    }
    double SINIK, COSIK;
    sinCosOfSum(XINCK, in.SINI, in.COSI, dINC, SINIK, COSIK);
    double SINNOK, COSNOK;
    sinCosOfSum(XNODEK, in.sinXNODE, in.cosXNODE, dNODE, SINNOK, COSNOK);

    // Outputs in km and km/s.
    ShortPeriodResult out;
    out.RK = RK;
    out.PL = PL;
    positionAndVelocity(RK * XKMPER, RDOTK, RFDOTK, VELOCITY_SCALE, SINUK, COSUK, SINNOK, COSNOK, SINIK, COSIK,
                        out.positionKm, out.velocityKms);
    return out;
}

}  // namespace zentrack

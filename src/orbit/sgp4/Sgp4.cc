#include "orbit/sgp4/Sgp4.h"

#include <cmath>

#include "orbit/sgp4/KeplerNearEarth.h"
#include "orbit/sgp4/OrbitErrors.h"
#include "orbit/sgp4/OrbitalFrame.h"
#include "orbit/sgp4/Sgp4DeepSpace.h"
#include "orbit/sgp4/SinCos.h"
#include "orbit/sgp4/Periodics.h"
#include "orbit/sgp4/SmallAngle.h"
#include "timekeeping/Calendar.h"

namespace zentrack {

using namespace sgp4;

namespace {

// a reduced to 0 <= a < 2 pi, as reduceTwoPi does it but with a product
// for the quotient (a division would lie on the propagation's longest
// chain of dependent operations) and the whole turns rounded by adding and
// taking away 1.5 x 2^52: they come out as floor(a / 2 pi) or one less,
// and the second is caught as a result of 2 pi or more.
inline double reduceTurns(double a) {
    constexpr double InverseTwoPi = 1.0 / angle::TwoPi;
    constexpr double Shift = 0x1.8p52;
    const double turns = a * InverseTwoPi;
    const double whole = std::fabs(turns) < 0x1p50 ? ((turns - 0.5) + Shift) - Shift : std::floor(turns);
    double r = a - whole * angle::TwoPi;
    if (r >= angle::TwoPi) r -= angle::TwoPi;
    if (r < 0) r = 0;
    return r;
}

[[noreturn]] void decayed(double t, double e, double a, double radiusKm, const char* reason) {
    throw OrbitDecayedError(t, e, a, radiusKm, reason);
}

}  // namespace

InitialisationTerms initialiseDragAndSecularRates(Sgp4Coefficients& s, double EO, double XINCL, double OMEGAO,
                                                  double BSTAR) {
    // 4. The atmosphere parameter s for perigees below 156 km.
    s.S4 = S;
    s.QOMS24 = QOMS2T;
    const double PERIGE = (s.AODP * (1.0 - EO) - AE) * XKMPER;
    if (PERIGE < 156.0) {
        s.S4 = PERIGE > 98.0 ? PERIGE - 78.0 : 20.0;
        const double q = (120.0 - s.S4) * AE / XKMPER;
        s.QOMS24 = q * q * q * q;
        s.S4 = s.S4 / XKMPER + AE;
    }

    // 5-9. Drag coefficients.
    const double PINVSQ = 1.0 / (s.AODP * s.AODP * s.BETAO2 * s.BETAO2);
    const double TSI = 1.0 / (s.AODP - s.S4);
    s.ETA = s.AODP * EO * TSI;
    const double ETASQ = s.ETA * s.ETA;
    const double EETA = EO * s.ETA;
    const double PSISQ = std::fabs(1.0 - ETASQ);
    const double TSI2 = TSI * TSI;
    const double COEF = s.QOMS24 * TSI2 * TSI2;
    const double COEF1 = COEF / std::pow(PSISQ, 3.5);
    const double C2 = COEF1 * s.XNODP *
                      (s.AODP * (1.0 + 1.5 * ETASQ + EETA * (4.0 + ETASQ)) +
                       CK2_0_75 * TSI / PSISQ * s.X3THM1 * (8.0 + 3.0 * ETASQ * (8.0 + ETASQ)));
    s.C1 = BSTAR * C2;
    s.SINIO = std::sin(XINCL);
    const double C3 = COEF * TSI * A3OVK2 * s.XNODP * AE * s.SINIO / EO;
    s.X1MTH2 = 1.0 - s.THETA2;
    s.C4 = 2.0 * s.XNODP * COEF1 * s.AODP * s.BETAO2 *
           (s.ETA * (2.0 + 0.5 * ETASQ) + EO * (0.5 + 2.0 * ETASQ) -
            2.0 * CK2 * TSI / (s.AODP * PSISQ) *
                (-3.0 * s.X3THM1 * (1.0 - 2.0 * EETA + ETASQ * (1.5 - 0.5 * EETA)) +
                 0.75 * s.X1MTH2 * (2.0 * ETASQ - EETA * (1.0 + ETASQ)) * std::cos(2.0 * OMEGAO)));
    s.C5 = 2.0 * COEF1 * s.AODP * s.BETAO2 * (1.0 + 2.75 * (ETASQ + EETA) + EETA * ETASQ);

    // 10-13. Secular rates of the mean anomaly, perigee and node.
    const double THETA4 = s.THETA2 * s.THETA2;
    const double TEMP1 = CK2_3 * PINVSQ * s.XNODP;
    const double TEMP2 = TEMP1 * CK2 * PINVSQ;
    const double TEMP3 = CK4_1_25 * PINVSQ * PINVSQ * s.XNODP;
    s.XMDOT = s.XNODP + 0.5 * TEMP1 * s.BETAO * s.X3THM1 +
              0.0625 * TEMP2 * s.BETAO * (13.0 - 78.0 * s.THETA2 + 137.0 * THETA4);
    const double X1M5TH = 1.0 - 5.0 * s.THETA2;
    s.OMGDOT = -0.5 * TEMP1 * X1M5TH + 0.0625 * TEMP2 * (7.0 - 114.0 * s.THETA2 + 395.0 * THETA4) +
               TEMP3 * (3.0 - 36.0 * s.THETA2 + 49.0 * THETA4);
    const double XHDOT1 = -TEMP1 * s.COSIO;
    s.XNODOT = XHDOT1 + (0.5 * TEMP2 * (4.0 - 19.0 * s.THETA2) + 2.0 * TEMP3 * (3.0 - 7.0 * s.THETA2)) * s.COSIO;
    return {TSI, COEF, EETA, XHDOT1, C3};
}

Sgp4State initialiseSgp4(const ElementSet& el, Sgp4Model model) {
    Sgp4Coefficients s;
    const double XNO = el.meanMotion;
    const double EO = el.eccentricity;
    const double XINCL = el.inclination;
    const double OMEGAO = el.argPerigee;
    const double XMO = el.meanAnomaly;
    const double BSTAR = el.bstar;

    // 1-2. Recover the original mean motion and semi-major axis.
    const double A1 = std::pow(XKE / XNO, TOTHRD);
    s.COSIO = std::cos(XINCL);
    s.THETA2 = s.COSIO * s.COSIO;
    s.X3THM1 = 3.0 * s.THETA2 - 1.0;
    const double EOSQ = EO * EO;
    s.BETAO2 = 1.0 - EOSQ;
    s.BETAO = std::sqrt(s.BETAO2);
    const double DEL1 = CK2_1_5 * s.X3THM1 / (A1 * A1 * s.BETAO * s.BETAO2);
    const double AO = A1 * (1.0 - DEL1 * (ONETHRD + DEL1 * (1.0 + C134_81 * DEL1)));
    const double DELO = CK2_1_5 * s.X3THM1 / (AO * AO * s.BETAO * s.BETAO2);
    s.XNODP = XNO / (1.0 + DELO);
    // The revised model takes the semi-major axis of the recovered mean
    // motion: the same to second order in DELO.
    s.AODP = model == Sgp4Model::Revised ? std::pow(XKE / s.XNODP, TOTHRD) : AO / (1.0 - DELO);

    // 3. Perigee below 220 km: the simplified drag equations.
    s.ISIMP = (s.AODP * (1.0 - EO) / AE < PERIGEE_220) ? 1 : 0;

    const InitialisationTerms common = initialiseDragAndSecularRates(s, EO, XINCL, OMEGAO, BSTAR);
    const double TSI = common.TSI, COEF = common.COEF, EETA = common.EETA, XHDOT1 = common.XHDOT1, C3 = common.C3;

    // 14. Coefficients of the time-dependent part.
    s.OMGCOF = BSTAR * C3 * std::cos(OMEGAO);
    s.XMCOF = -TOTHRD * COEF * BSTAR * AE / EETA;
    s.XNODCF = 3.5 * s.BETAO2 * XHDOT1 * s.C1;
    s.T2COF = 1.5 * s.C1;
    s.XLCOF = 0.125 * A3OVK2 * s.SINIO * (3.0 + 5.0 * s.COSIO) / (1.0 + s.COSIO);
    s.AYCOF = 0.25 * A3OVK2 * s.SINIO;
    const double d = 1.0 + s.ETA * std::cos(XMO);
    s.DELMO = d * d * d;
    // The revised model leaves out the two drag terms that divide by the
    // eccentricity when it is 1e-4 or less, holds the mean eccentricity
    // at 1e-6 and more, and solves Kepler's equation to 1e-12.
    if (model == Sgp4Model::Revised) {
        if (EO <= 1e-4) s.OMGCOF = s.XMCOF = 0.0;
        s.EFLOOR = 1e-6;
        s.KEPTOL = 1e-12;
        s.KEPSTEP = 0.95;
    }
    s.SINMO = std::sin(XMO);
    s.X7THM1 = 7.0 * s.THETA2 - 1.0;

    // 15. Higher-order drag terms, not for the simplified equations.
    if (s.ISIMP == 0) {
        const double C1SQ = s.C1 * s.C1;
        s.D2 = 4.0 * s.AODP * TSI * C1SQ;
        const double TEMP = s.D2 * TSI * s.C1 / 3.0;
        s.D3 = (17.0 * s.AODP + s.S4) * TEMP;
        s.D4 = 0.5 * TEMP * s.AODP * TSI * (221.0 * s.AODP + 31.0 * s.S4) * s.C1;
        s.T3COF = s.D2 + 2.0 * C1SQ;
        s.T4COF = 0.25 * (3.0 * s.D3 + s.C1 * (12.0 * s.D2 + 10.0 * C1SQ));
        s.T5COF = 0.2 * (3.0 * s.D4 + 12.0 * s.C1 * s.D3 + 6.0 * s.D2 * s.D2 + 15.0 * C1SQ * (2.0 * s.D2 + C1SQ));
    }

    Sgp4State state(el, s);
    state.model_ = model;
    if (model == Sgp4Model::Revised && isDeepSpaceElementSet(el)) {
        state.deepSpace_ = true;
        state.deepSpaceCoefficients_ = initialiseDeepSpace(el);
    }
    return state;
}

namespace {

Sgp4Result deepSpaceResult(const DeepSpaceVectors& v) { return {v.positionKm, v.velocityKms, v.positionKm}; }

Sgp4Result propagateNearEarth(const Sgp4State& state, double t);

}  // namespace

Sgp4Result propagateSgp4(const Sgp4State& state, double t) {
    if (state.isDeepSpace()) {
        DeepSpaceIntegrator fromEpoch;
        return deepSpaceResult(propagateDeepSpace(state.deepSpaceCoefficients(), fromEpoch, t));
    }
    return propagateNearEarth(state, t);
}

Sgp4Result propagateSgp4(const Sgp4State& state, DeepSpaceIntegrator& integrator, double t) {
    if (state.isDeepSpace()) return deepSpaceResult(propagateDeepSpace(state.deepSpaceCoefficients(), integrator, t));
    return propagateNearEarth(state, t);
}

namespace {

// The near-Earth equations.
[[gnu::always_inline]] inline Sgp4Result nearEarth(const Sgp4State& state, double t) {
    const ElementSet& el = state.elements();
    const Sgp4Coefficients& s = state.coefficients();

    const double XMO = el.meanAnomaly;
    const double XNODEO = el.raan;
    const double OMEGAO = el.argPerigee;
    const double XINCL = el.inclination;
    const double EO = el.eccentricity;
    const double BSTAR = el.bstar;

    // 1. Secular gravity and drag.
    const double XMDF = XMO + s.XMDOT * t;
    const double OMGADF = OMEGAO + s.OMGDOT * t;
    const double XNODDF = XNODEO + s.XNODOT * t;
    double OMEGA = OMGADF;
    double XMP = XMDF;
    const double TSQ = t * t;
    const double XNODE = XNODDF + s.XNODCF * TSQ;
    double TEMPA = 1.0 - s.C1 * t;
    double TEMPE = BSTAR * s.C4 * t;
    double TEMPL = s.T2COF * TSQ;
    // The sines and cosines of the secular angles: the later angles differ
    // from them by small terms.
    double sinXMDF, cosXMDF, sinOMGADF, cosOMGADF;
    sinCos(XMDF, sinXMDF, cosXMDF);
    sinCos(OMGADF, sinOMGADF, cosOMGADF);
    double sinXMP = sinXMDF, cosXMP = cosXMDF;
    double sinOMEGA = sinOMGADF, cosOMEGA = cosOMGADF;

    // 2. The further drag terms.
    bool eccentricityDone = false;
    if (s.ISIMP == 0) {
        const double DELOMG = s.OMGCOF * t;
        const double c = 1.0 + s.ETA * cosXMDF;
        const double DELM = s.XMCOF * (c * c * c - s.DELMO);
        const double TEMP = DELOMG + DELM;
        XMP = XMDF + TEMP;
        OMEGA = OMGADF - TEMP;
        const double TCUBE = TSQ * t;
        const double TFOUR = t * TCUBE;
        TEMPA = TEMPA - s.D2 * TSQ - s.D3 * TCUBE - s.D4 * TFOUR;
        // XMP and OMEGA move by TEMP in opposite senses: one sine and
        // cosine of TEMP turns both.
        const double size = std::fabs(TEMP);
        // E takes sin XMP only through BSTAR C5 (sin XMP - SINMO). Where
        // that factor is small, sin XMP = sin XMDF + TEMP cos XMDF - TEMP^2
        // / 2 sin XMDF to within TEMP^3 / 6, and E follows from TEMP by a
        // few products instead of waiting for the turned sine: the
        // propagation's longest chain of dependent operations runs through
        // E. The neglected part moves E by less than 1e-20.
        const double K5 = BSTAR * s.C5;
        if (size < SmallAngle && std::fabs(K5) * (size * size * size) < 6e-20) {
            const double early = TEMPE + K5 * (sinXMDF - s.SINMO);
            const double slope = K5 * cosXMDF, curve = 0.5 * K5 * sinXMDF;
            TEMPE = early + TEMP * (slope - curve * TEMP);
            eccentricityDone = true;
        }
        if (size < SmallAngle) {
            double sinD, cosD;
            if (size < TinyAngle) {
                tinyAngleSinCos(TEMP, sinD, cosD);
            } else {
                smallAngleSinCos(TEMP, sinD, cosD);
            }
            sinXMP = sinXMDF * cosD + cosXMDF * sinD;
            cosXMP = cosXMDF * cosD - sinXMDF * sinD;
            sinOMEGA = sinOMGADF * cosD - cosOMGADF * sinD;
            cosOMEGA = cosOMGADF * cosD + sinOMGADF * sinD;
        } else {
            sinCos(XMP, sinXMP, cosXMP);
            sinCos(OMEGA, sinOMEGA, cosOMEGA);
        }
        if (!eccentricityDone) TEMPE = TEMPE + BSTAR * s.C5 * (sinXMP - s.SINMO);
        TEMPL = TEMPL + s.T3COF * TCUBE + TFOUR * (s.T4COF + t * s.T5COF);
    }

    // 3. Mean elements at t; the model fails where drag has carried them
    // out of range.
    const double A = s.AODP * TEMPA * TEMPA;
    double E = EO - TEMPE;
    // A = AODP x TEMPA squared shrinks to zero at TEMPA = 0; past that the
    // square would make it grow again, so TEMPA must stay above 0.
    if (!(TEMPA > 0.0 && A > 0.0)) decayed(t, E, A, 0.0, "semi-major axis at or below zero");
    if (!(E >= -0.001 && E < 1.0)) decayed(t, E, A, 0.0, "eccentricity out of range");
    if (E < s.EFLOOR) E = s.EFLOOR;
    const double XL = XMP + OMEGA + XNODE + s.XNODP * TEMPL;
    const double BETA2 = 1.0 - E * E;
    const double sqrtA = std::sqrt(A);
    const double inverseA = 1.0 / A;
    const double XN = XKE / (A * sqrtA);

    // 4. Long-period periodics.
    const LongPeriodTerms longPeriod = longPeriodics(E, sinOMEGA, cosOMEGA, A, BETA2, s.XLCOF, s.AYCOF);
    const double AXN = longPeriod.AXN, AYN = longPeriod.AYN, XLL = longPeriod.XLL;
    const double XLT = XL + XLL;

    // 5. Kepler's equation, by Newton's method from EW = CAPU. Each pass
    // needs the sine and cosine of EW. CAPU is XMP + OMEGA + XNODP x TEMPL
    // + XLL (modulo 2 pi), and XMP + OMEGA = XMDF + OMGADF, so its sine and
    // cosine follow from those of XMDF and OMGADF; from the second pass on
    // they follow from those of the pass before and the small Newton step.
    const double CAPU = reduceTurns(XLT - XNODE);
    const double sinMO = sinXMDF * cosOMGADF + cosXMDF * sinOMGADF;
    const double cosMO = cosXMDF * cosOMGADF - sinXMDF * sinOMGADF;
    double SINEPW, COSEPW;
    sinCosOfSum(CAPU, sinMO, cosMO, s.XNODP * TEMPL + XLL, SINEPW, COSEPW);
    // The node's sine and cosine, for XNODEK = XNODE + a small term, here
    // where the passes below keep the processor waiting on their divisions.
    double sinXNODE, cosXNODE;
    sinCos(XNODE, sinXNODE, cosXNODE);
    // The first pass: CAPU - EW is 0.
    const double ESINE1 = AXN * SINEPW - AYN * COSEPW, ECOSE1 = AXN * COSEPW + AYN * SINEPW;
    const double slope1 = 1.0 - ECOSE1;
    const double step1 = ESINE1 / slope1;
    if (std::fabs(step1) > s.KEPTOL) {
        if (!predictedKeplerPasses(CAPU, AXN, AYN, ESINE1, ECOSE1, slope1, step1, SINEPW, COSEPW, s.KEPTOL)) {
            keplerPasses(CAPU, AXN, AYN, step1, SINEPW, COSEPW, s.KEPTOL, s.KEPSTEP);
        }
    }

    // 6-9. The short-period periodics and the orientation, shared by the
    // models.
    ShortPeriodInput tail;
    tail.A = A;
    tail.inverseA = inverseA;
    tail.sqrtA = sqrtA;
    tail.XN = XN;
    tail.AXN = AXN;
    tail.AYN = AYN;
    tail.SINEPW = SINEPW;
    tail.COSEPW = COSEPW;
    tail.XINC = XINCL;
    tail.SINI = s.SINIO;
    tail.COSI = s.COSIO;
    tail.X3THM1 = s.X3THM1;
    tail.X1MTH2 = s.X1MTH2;
    tail.X7THM1 = s.X7THM1;
    tail.XNODE = XNODE;
    tail.sinXNODE = sinXNODE;
    tail.cosXNODE = cosXNODE;
    const ShortPeriodResult result = shortPeriodics(tail);
    const double radiusKm = result.RK * XKMPER;
    const Vector3& position = result.positionKm;
    const Vector3& velocity = result.velocityKms;
    const double RK = result.RK;
    // A sum of the six is finite when each is (they are far below the
    // largest double), and infinite or not a number when one is not.
    const bool finite = std::isfinite(position.x + position.y + position.z + velocity.x + velocity.y + velocity.z);
    if (!finite) decayed(t, E, A, radiusKm, "no finite position");
    if (!(RK >= 1.0)) decayed(t, E, A, radiusKm, "radius below the Earth's equatorial radius");
    return Sgp4Result{position, velocity, position};
}

Sgp4Result propagateNearEarth(const Sgp4State& state, double t) { return nearEarth(state, t); }

}  // namespace

}  // namespace zentrack

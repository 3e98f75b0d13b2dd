// The lanes' form of the near-Earth equations of Sgp4.cc. Every operation
// below is the scalar path's, in its order and grouping, so each lane
// rounds as the scalar code does; a branch of the scalar path becomes a
// choice per lane between both sides, and a lane whose scalar path would
// take a way not written here (a library sine, further Newton passes, a
// decay) is marked for the scalar path.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "orbit/sgp4/Sgp4Lanes.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <cstdint>
#include <cstring>
#include <optional>

#include "orbit/sgp4/Constants.h"
#include "orbit/sgp4/KeplerNearEarth.h"
#include "orbit/sgp4/OrbitalFrame.h"
#include "orbit/sgp4/Sgp4.h"
#include "orbit/sgp4/Sgp4Lanes.h"
#include "orbit/sgp4/SinCos.h"
#include "orbit/sgp4/SmallAngle.h"
#include "timekeeping/Calendar.h"

HWY_BEFORE_NAMESPACE();
namespace zentrack {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

using D = hn::ScalableTag<double>;
using V = hn::Vec<D>;
using M = hn::Mask<D>;

// The element set and coefficient values the near-Earth equations read,
// one array per quantity, one entry per lane.
#define ZT_LANE_FIELDS(X)                                                                                           \
    X(t) X(XMO) X(XNODEO) X(OMEGAO) X(XINCL) X(EO) X(BSTAR) X(XMDOT) X(OMGDOT) X(XNODOT) X(XNODCF) X(C1) X(C4)      \
        X(T2COF) X(FULL) X(OMGCOF) X(ETA) X(XMCOF) X(DELMO) X(D2) X(D3) X(D4) X(C5) X(SINMO) X(T3COF) X(T4COF)      \
            X(T5COF) X(AODP) X(EFLOOR) X(XNODP) X(XLCOF) X(AYCOF) X(KEPTOL) X(KEPSTEP) X(SINIO) X(COSIO) X(X3THM1) X(X1MTH2) \
                X(X7THM1)

// Structure of arrays: entry i of each array belongs to lane i, so one load fetches the same
// quantity for a whole vector. The field list macro also generates the loads in NearEarthV, so a
// quantity added there must be filled in PropagateLanes too.
struct Lanes {
// Sized by the target's largest vector, as the lane count need not be a compile-time constant; 32
// bytes give 4 doubles. The alignment is required by hn::Load.
#define ZT_DECLARE(name) HWY_ALIGN double name[HWY_MAX_BYTES / sizeof(double)];
    ZT_LANE_FIELDS(ZT_DECLARE)
#undef ZT_DECLARE
};

HWY_INLINE V K(double value) { return hn::Set(D(), value); }

// Both values are already computed when the choice is made, so it saves no work. A division by
// zero or a NaN on the side not chosen does no harm.
HWY_INLINE V Choose(M m, V yes, V no) { return hn::IfThenElse(m, yes, no); }

// sinCos of SinCos.h on the inline path (|x| below SinCosInlineLimit; the
// caller marks the other lanes).
HWY_INLINE void SinCosV(V x, V& sinX, V& cosX) {
    const D d;
    const hn::RebindToUnsigned<D> du;
    // The angle is reduced to r within about pi/4 of zero by taking off q quarter turns. Pi/2 is
    // split into P1 + P2 + P3, with P1 and P2 short enough that q * P1 and q * P2 are exact for
    // moderate q.
    constexpr double TwoOverPi = 0x1.45f306dc9c883p-1;
    constexpr double P1 = 0x1.921fb544p+0;
    constexpr double P2 = 0x1.0b4611a6p-34;
    constexpr double P3 = 0x1.3198a2e037073p-69;
    constexpr double Shift = 0x1.8p52;
    // Near 1.5 * 2^52 doubles are spaced 1 apart, so the addition rounds to the nearest whole
    // number and the subtraction gives it back as q. For x = 2.0 the product is 1.27 and q is 1.
    const V shifted = hn::Add(hn::Mul(x, K(TwoOverPi)), K(Shift));
    const V q = hn::Sub(shifted, K(Shift));
    // The low mantissa bits of the shifted sum hold q, so two of them give q modulo 4, also for
    // negative q: -1 gives 3.
    const auto quadrant = hn::And(hn::BitCast(du, shifted), hn::Set(du, 3u));
    const V t = hn::Sub(x, hn::Mul(q, K(P1)));
    const V a = hn::Mul(q, K(P2));
    const V r1 = hn::Sub(t, a);
    // Recovers the rounding error of t - a, which c then carries together with the last part of
    // pi/2.
    const V e1 = hn::Sub(hn::Sub(t, r1), a);
    const V c = hn::Sub(e1, hn::Mul(q, K(P3)));
    const V r = hn::Add(r1, c);
    // The part of c lost when r was rounded; r + rLow stands for the reduced angle to more than
    // double precision.
    const V rLow = hn::Sub(c, hn::Sub(r, r1));
    const V z = hn::Mul(r, r);
    const V z2 = hn::Mul(z, z);
    const auto poly = [&](double k1, double k2, double k3, double k4, double k5, double k6) {
        // Equals k1 + k2 z + ... + k6 z^5, evaluated in pairs joined by z2. Regrouping it, or
        // fusing a multiply with an add, would change the last bits and break the agreement with
        // the scalar code.
        return hn::Add(hn::Add(K(k1), hn::Mul(z, K(k2))),
                       hn::Mul(z2, hn::Add(hn::Add(K(k3), hn::Mul(z, K(k4))), hn::Mul(z2, hn::Add(K(k5), hn::Mul(z, K(k6)))))));
    };
    const V polyS = poly(-0.16666666666666666, 0.008333333333330948, -0.00019841269836756774, 2.7557316101617874e-06,
                         -2.505113165023518e-08, 1.5918115263265974e-10);
    const V polyC = poly(0.041666666666666664, -0.0013888888888887398, 2.480158729876456e-05, -2.7557317271145144e-07,
                         2.087614614655861e-09, -1.1382623647474604e-11);
    const V halfZ = hn::Mul(K(0.5), z);
    // The last term is rLow * (1 - r^2 / 2), the first-order effect of the low part on the sine.
    const V sinR = hn::Add(r, hn::Add(hn::Mul(hn::Mul(r, z), polyS), hn::Sub(rLow, hn::Mul(halfZ, rLow))));
    const V w = hn::Sub(K(1.0), halfZ);
    // (1 - w) - halfZ restores what rounding took from w, and r * rLow is the low part's
    // first-order effect on the cosine.
    const V cosR =
        hn::Add(w, hn::Add(hn::Sub(hn::Sub(K(1.0), w), halfZ), hn::Sub(hn::Mul(z2, polyC), hn::Mul(r, rLow))));
    const M q0 = hn::RebindMask(d, hn::Eq(quadrant, hn::Set(du, 0u)));
    const M q1 = hn::RebindMask(d, hn::Eq(quadrant, hn::Set(du, 1u)));
    const M q2 = hn::RebindMask(d, hn::Eq(quadrant, hn::Set(du, 2u)));
    const auto pick = [&](double v0, double v1, double v2, double v3) {
        return Choose(q0, K(v0), Choose(q1, K(v1), Choose(q2, K(v2), K(v3))));
    };
    // (sin, cos)(q pi/2) cos r + (cos, -sin)(q pi/2) sin r, as the pairs
    // of the scalar code multiply and add them.
    sinX = hn::Add(hn::Mul(pick(0.0, 1.0, 0.0, -1.0), cosR), hn::Mul(pick(1.0, 0.0, -1.0, 0.0), sinR));
    // For x = 2.0, q = 1 and r = 0.4292: the sine becomes cos r = 0.909 and the cosine -sin r =
    // -0.416.
    cosX = hn::Add(hn::Mul(pick(1.0, 0.0, -1.0, 0.0), cosR), hn::Mul(pick(0.0, -1.0, 0.0, 1.0), sinR));
}

// Written as a negated less-than so that a NaN also counts as outside and goes to the scalar path.
HWY_INLINE M OutsideInline(V x) { return hn::Not(hn::Lt(hn::Abs(x), K(SinCosInlineLimit))); }

// smallAngleSinCos and tinyAngleSinCos of SmallAngle.h.
HWY_INLINE void SmallAngleSinCosV(V d, V& sinD, V& cosD) {
    const V d2 = hn::Mul(d, d);
    // One level of a nested Taylor series. The divisors are products of neighbouring integers: 6 =
    // 2*3, 20 = 4*5, 42 = 6*7, 72 = 8*9 for the sine, and 2, 12, 30, 56 for the cosine, which
    // reach d^9 and d^8.
    const auto term = [&](double k, V rest) { return hn::Sub(K(1.0), hn::Mul(hn::Mul(d2, K(k)), rest)); };
    sinD = hn::Mul(d, term(1.0 / 6, term(1.0 / 20, term(1.0 / 42, hn::Sub(K(1.0), hn::Mul(d2, K(1.0 / 72)))))));
    cosD = term(1.0 / 2, term(1.0 / 12, term(1.0 / 30, hn::Sub(K(1.0), hn::Mul(d2, K(1.0 / 56))))));
}

HWY_INLINE void TinyAngleSinCosV(V d, V& sinD, V& cosD) {
    // Shorter series, ending at d^5 for the sine and d^4 for the cosine; the first terms left out
    // are d^7/5040 and d^6/720, so it serves only increments below TinyAngle.
    const V d2 = hn::Mul(d, d);
    sinD = hn::Sub(d, hn::Mul(hn::Mul(d, d2), hn::Sub(K(1.0 / 6), hn::Mul(d2, K(1.0 / 120)))));
    cosD = hn::Sub(K(1.0), hn::Mul(d2, hn::Sub(K(1.0 / 2), hn::Mul(d2, K(1.0 / 24)))));
}

// addIncrement: the tiny or the small series by the increment's size.
HWY_INLINE void AddIncrementV(V sinA, V cosA, V d, V& sinSum, V& cosSum) {
    // Rotates a known sine and cosine by d with the addition formulas. There is no fallback for a
    // large d, so callers must bound it or choose another result for those lanes.
    V sinT, cosT, sinS, cosS;
    TinyAngleSinCosV(d, sinT, cosT);
    SmallAngleSinCosV(d, sinS, cosS);
    const M tiny = hn::Lt(hn::Abs(d), K(TinyAngle));
    const V sinD = Choose(tiny, sinT, sinS), cosD = Choose(tiny, cosT, cosS);
    sinSum = hn::Add(hn::Mul(sinA, cosD), hn::Mul(cosA, sinD));
    cosSum = hn::Sub(hn::Mul(cosA, cosD), hn::Mul(sinA, sinD));
}

// sinCosOfSum; marks the lanes whose sum needs the library's sine.
HWY_INLINE void SinCosOfSumV(V sum, V sinA, V cosA, V d, V& sinSum, V& cosSum, M& scalar) {
    // sum must be the angle of (sinA, cosA) plus d, up to whole turns, since either route may
    // supply the result. The inputs are taken by value, so a caller may pass the same variables as
    // outputs.
    V sinI, cosI, sinF, cosF;
    AddIncrementV(sinA, cosA, d, sinI, cosI);
    SinCosV(sum, sinF, cosF);
    const M small = hn::Lt(hn::Abs(d), K(SmallAngle));
    // hn::AndNot negates its first argument: a lane is marked when d is not small and sum is
    // outside the inline range. Marks are added to those already in scalar.
    scalar = hn::Or(scalar, hn::AndNot(small, OutsideInline(sum)));
    sinSum = Choose(small, sinI, sinF);
    cosSum = Choose(small, cosI, cosF);
}

// The near-Earth equations of Sgp4.cc (nearEarth) for the lanes of l.
// Returns the lanes that need the scalar path.
HWY_INLINE M NearEarthV(const Lanes& l, std::size_t offset, V out[6]) {
    using namespace sgp4;
    const D d;
// Makes one local vector per quantity, named like the field. The load is aligned, so offset must
// be a multiple of the lane count.
#define ZT_LOAD(name) const V name = hn::Load(d, l.name + offset);
    ZT_LANE_FIELDS(ZT_LOAD)
#undef ZT_LOAD
    M scalar = hn::FirstN(d, 0);

    // 1. Secular gravity and drag.
    const V XMDF = hn::Add(XMO, hn::Mul(XMDOT, t));
    const V OMGADF = hn::Add(OMEGAO, hn::Mul(OMGDOT, t));
    const V XNODDF = hn::Add(XNODEO, hn::Mul(XNODOT, t));
    const V TSQ = hn::Mul(t, t);
    const V XNODE = hn::Add(XNODDF, hn::Mul(XNODCF, TSQ));
    V TEMPA = hn::Sub(K(1.0), hn::Mul(C1, t));
    V TEMPE = hn::Mul(hn::Mul(BSTAR, C4), t);
    V TEMPL = hn::Mul(T2COF, TSQ);
    V sinXMDF, cosXMDF, sinOMGADF, cosOMGADF;
    SinCosV(XMDF, sinXMDF, cosXMDF);
    SinCosV(OMGADF, sinOMGADF, cosOMGADF);
    // The values of marked lanes are still carried through the rest of the function; they may
    // become meaningless, and the caller must drop them.
    scalar = hn::Or(scalar, hn::Or(OutsideInline(XMDF), OutsideInline(OMGADF)));
    V XMP = XMDF, OMEGA = OMGADF;
    V sinXMP = sinXMDF, cosXMP = cosXMDF, sinOMEGA = sinOMGADF, cosOMEGA = cosOMGADF;

    // 2. The further drag terms, in the lanes of the full equations.
    const M full = hn::Ne(FULL, K(0.0));
    {
        const V DELOMG = hn::Mul(OMGCOF, t);
        const V c = hn::Add(K(1.0), hn::Mul(ETA, cosXMDF));
        // XMCOF * ((1 + ETA cos M)^3 - DELMO), with M the anomaly advanced by its linear rate.
        const V DELM = hn::Mul(XMCOF, hn::Sub(hn::Mul(hn::Mul(c, c), c), DELMO));
        const V TEMP = hn::Add(DELOMG, DELM);
        const V XMP2 = hn::Add(XMDF, TEMP);
        // TEMP is added to the anomaly and taken from the perigee, so their sum stays XMDF +
        // OMGADF. Section 5 relies on this when it builds sinMO and cosMO from the uncorrected
        // angles.
        const V OMEGA2 = hn::Sub(OMGADF, TEMP);
        const V TCUBE = hn::Mul(TSQ, t);
        const V TFOUR = hn::Mul(t, TCUBE);
        const V TEMPA2 =
            hn::Sub(hn::Sub(hn::Sub(TEMPA, hn::Mul(D2, TSQ)), hn::Mul(D3, TCUBE)), hn::Mul(D4, TFOUR));
        const V size = hn::Abs(TEMP);
        const V K5 = hn::Mul(BSTAR, C5);
        const M smallTemp = hn::Lt(size, K(SmallAngle));
        // Tells whether the sine of XMDF + TEMP may be replaced by its second-order expansion. The
        // remainder is at most |K5| * |TEMP|^3 / 6, so the limit of 6e-20 keeps it below 1e-20.
        const M early =
            hn::And(smallTemp, hn::Lt(hn::Mul(hn::Abs(K5), hn::Mul(hn::Mul(size, size), size)), K(6e-20)));
        const V earlyE = hn::Add(TEMPE, hn::Mul(K5, hn::Sub(sinXMDF, SINMO)));
        // First and second-order parts of K5 * sin(XMDF + TEMP), used as TEMP * (slope - curve *
        // TEMP).
        const V slope = hn::Mul(K5, cosXMDF), curve = hn::Mul(hn::Mul(K(0.5), K5), sinXMDF);
        const V TEMPEearly = hn::Add(earlyE, hn::Mul(TEMP, hn::Sub(slope, hn::Mul(curve, TEMP))));
        // From here on only the series are used for TEMP, so a full-equation lane with a larger
        // TEMP is marked.
        scalar = hn::Or(scalar, hn::AndNot(smallTemp, full));
        V sinT, cosT, sinS, cosS;
        TinyAngleSinCosV(TEMP, sinT, cosT);
        SmallAngleSinCosV(TEMP, sinS, cosS);
        const M tiny = hn::Lt(size, K(TinyAngle));
        const V sinD = Choose(tiny, sinT, sinS), cosD = Choose(tiny, cosT, cosS);
        const V sinXMP2 = hn::Add(hn::Mul(sinXMDF, cosD), hn::Mul(cosXMDF, sinD));
        const V cosXMP2 = hn::Sub(hn::Mul(cosXMDF, cosD), hn::Mul(sinXMDF, sinD));
        // The signs are opposite to those of the anomaly because the perigee moves by -TEMP.
        const V sinOMEGA2 = hn::Sub(hn::Mul(sinOMGADF, cosD), hn::Mul(cosOMGADF, sinD));
        const V cosOMEGA2 = hn::Add(hn::Mul(cosOMGADF, cosD), hn::Mul(sinOMGADF, sinD));
        const V TEMPElate = hn::Add(TEMPE, hn::Mul(hn::Mul(BSTAR, C5), hn::Sub(sinXMP2, SINMO)));
        const V TEMPL2 = hn::Add(hn::Add(TEMPL, hn::Mul(T3COF, TCUBE)), hn::Mul(TFOUR, hn::Add(T4COF, hn::Mul(t, T5COF))));
        XMP = Choose(full, XMP2, XMP);
        OMEGA = Choose(full, OMEGA2, OMEGA);
        TEMPA = Choose(full, TEMPA2, TEMPA);
        TEMPE = Choose(full, Choose(early, TEMPEearly, TEMPElate), TEMPE);
        TEMPL = Choose(full, TEMPL2, TEMPL);
        sinXMP = Choose(full, sinXMP2, sinXMP);
        cosXMP = Choose(full, cosXMP2, cosXMP);
        sinOMEGA = Choose(full, sinOMEGA2, sinOMEGA);
        cosOMEGA = Choose(full, cosOMEGA2, cosOMEGA);
    }
    (void)sinXMP;
    (void)cosXMP;

    // 3. Mean elements at t; lanes out of range go to the scalar path,
    // which reports them.
    const V A = hn::Mul(hn::Mul(AODP, TEMPA), TEMPA);
    V E = hn::Sub(EO, TEMPE);
    // Both comparisons must hold, so a NaN is marked as well. A alone would not do: TEMPA enters
    // it squared, and a negative TEMPA would still give a positive A.
    scalar = hn::Or(scalar, hn::Not(hn::And(hn::Gt(TEMPA, K(0.0)), hn::Gt(A, K(0.0)))));
    // A slightly negative eccentricity is accepted and then raised to EFLOOR if below it: -0.0005
    // passes, -0.002 is marked. The test must come before the raise, which would hide the latter.
    scalar = hn::Or(scalar, hn::Not(hn::And(hn::Ge(E, K(-0.001)), hn::Lt(E, K(1.0)))));
    E = Choose(hn::Lt(E, EFLOOR), EFLOOR, E);
    const V XL = hn::Add(hn::Add(hn::Add(XMP, OMEGA), XNODE), hn::Mul(XNODP, TEMPL));
    const V BETA2 = hn::Sub(K(1.0), hn::Mul(E, E));
    const V sqrtA = hn::Sqrt(A);
    const V inverseA = hn::Div(K(1.0), A);
    const V XN = hn::Div(K(XKE), hn::Mul(A, sqrtA));

    // 4. Long-period periodics (longPeriodics of Periodics.h).
    const V AXN = hn::Mul(E, cosOMEGA);
    const V TEMPLP = hn::Div(K(1.0), hn::Mul(A, BETA2));
    const V AYN = hn::Add(hn::Mul(E, sinOMEGA), hn::Mul(TEMPLP, AYCOF));
    const V XLL = hn::Mul(hn::Mul(TEMPLP, XLCOF), AXN);
    const V XLT = hn::Add(XL, XLL);

    // 5. Kepler's equation. reduceTurns of Sgp4.cc first.
    V CAPU;
    {
        constexpr double InverseTwoPi = 1.0 / angle::TwoPi;
        constexpr double Shift = 0x1.8p52;
        const V a = hn::Sub(XLT, XNODE);
        const V turns = hn::Mul(a, K(InverseTwoPi));
        // The limit keeps turns + Shift between 2^52 and 2^53, where the rounding trick yields
        // whole numbers.
        scalar = hn::Or(scalar, hn::Not(hn::Lt(hn::Abs(turns), K(0x1p50))));
        // Rounding turns - 0.5 to nearest acts as a floor: 2.3 gives 1.8, hence 2, and leaves 0.3
        // of a turn.
        const V whole = hn::Sub(hn::Add(hn::Sub(turns, K(0.5)), K(Shift)), K(Shift));
        V r = hn::Sub(a, hn::Mul(whole, K(angle::TwoPi)));
        // Ties round to even, so exactly 3.0 turns gives 2.5, hence 2, and leaves one full turn,
        // which is removed here.
        r = Choose(hn::Ge(r, K(angle::TwoPi)), hn::Sub(r, K(angle::TwoPi)), r);
        // Rounding in the product can leave r just below zero; it is set to zero to keep CAPU in
        // range.
        CAPU = Choose(hn::Lt(r, K(0.0)), K(0.0), r);
    }
    const V sinMO = hn::Add(hn::Mul(sinXMDF, cosOMGADF), hn::Mul(cosXMDF, sinOMGADF));
    const V cosMO = hn::Sub(hn::Mul(cosXMDF, cosOMGADF), hn::Mul(sinXMDF, sinOMGADF));
    V SINEPW, COSEPW;
    // CAPU is XMDF + OMGADF plus this increment, less whole turns, so its sine can often be had by
    // a small rotation of sinMO and cosMO.
    SinCosOfSumV(CAPU, sinMO, cosMO, hn::Add(hn::Mul(XNODP, TEMPL), XLL), SINEPW, COSEPW, scalar);
    V sinXNODE, cosXNODE;
    SinCosV(XNODE, sinXNODE, cosXNODE);
    scalar = hn::Or(scalar, OutsideInline(XNODE));
    // First Newton step for EW - AXN sin EW + AYN cos EW = CAPU, started at EW = CAPU. There the
    // residual is -ESINE1 and the derivative 1 - ECOSE1.
    const V ESINE1 = hn::Sub(hn::Mul(AXN, SINEPW), hn::Mul(AYN, COSEPW));
    const V ECOSE1 = hn::Add(hn::Mul(AXN, COSEPW), hn::Mul(AYN, SINEPW));
    const V slope1 = hn::Sub(K(1.0), ECOSE1);
    const V step1 = hn::Div(ESINE1, slope1);
    {
        // predictedKeplerPasses of KeplerNearEarth.h; a lane it does not
        // settle needs keplerPasses, on the scalar path.
        const M passes = hn::Gt(hn::Abs(step1), KEPTOL);
        // Bounds the size of ESINE and ECOSE at any angle, and so the derivatives used in the
        // error estimates below.
        const V elBound = hn::Add(hn::Abs(AXN), hn::Abs(AYN));
        const V size1 = hn::Abs(step1);
        const M near = hn::And(hn::Lt(elBound, K(0.5)), hn::Lt(size1, K(1e-2)));
        const V inverseSlope = hn::Div(K(1.0), slope1);
        const V step1Sq = hn::Mul(step1, step1);
        // The equation's residual after step1, from a Taylor expansion at CAPU. The constant and
        // linear terms cancel because step1 is the Newton step, so it starts at step1^2.
        const V residual = hn::Mul(
            step1Sq, hn::Add(hn::Mul(K(0.5), ESINE1),
                             hn::Mul(step1, hn::Sub(hn::Mul(ECOSE1, K(1.0 / 6.0)), hn::Mul(step1, hn::Mul(ESINE1, K(1.0 / 24.0)))))));
        // Relative change of the slope over step1. The second step then uses 1 - x + x^2 in place
        // of 1 / (1 + x), which spares a second division.
        const V x = hn::Mul(hn::Mul(step1, hn::Add(ESINE1, hn::Mul(hn::Mul(K(0.5), ECOSE1), step1))), inverseSlope);
        const V step2 = hn::Mul(hn::Neg(hn::Mul(residual, inverseSlope)), hn::Sub(K(1.0), hn::Mul(x, hn::Sub(K(1.0), x))));
        const V size2 = hn::Abs(step2);
        const V size1Cubed = hn::Mul(size1, step1Sq);
        const V xCubed = hn::Mul(hn::Mul(hn::Abs(x), x), x);
        // Bounds the error of step2 from the terms left out. With elBound below 0.5 the slope
        // exceeds 0.5, so the residual's fifth-order term gives at most elBound * |step1|^5 / 60,
        // covered by the factor 0.02.
        const V predictionError =
            hn::Add(hn::Mul(hn::Mul(hn::Mul(K(0.02), elBound), size1Cubed), step1Sq),
                    hn::Mul(size2, hn::Add(hn::Add(hn::Mul(K(1.1), xCubed), hn::Mul(hn::Mul(K(0.7), elBound), size1Cubed)),
                                           K(1e-15))));
        // Limit for elBound * step2^2, which bounds a third Newton step: half the second
        // derivative times step2^2, divided by a slope above 0.5.
        const V thirdStepBound = Choose(hn::Eq(KEPTOL, K(KEPLER_TOLERANCE)), K(1e-11), hn::Mul(K(0.1), KEPTOL));
        // Besides being accurate, step2 must lie farther from KEPTOL than its own error. Otherwise
        // the prediction and the real pass could disagree on whether the step is applied.
        const M settled =
            hn::And(near, hn::And(hn::Lt(predictionError, K(5e-17)),
                                  hn::And(hn::Gt(hn::Abs(hn::Sub(size2, KEPTOL)), hn::Add(predictionError, K(2e-15))),
                                          hn::Lt(hn::Mul(hn::Mul(elBound, size2), size2), thirdStepBound))));
        // keplerPasses of KeplerNearEarth.h in the lanes the prediction
        // does not settle, each lane stopping at its own pass.
        V sinK = SINEPW, cosK = COSEPW;
        {
            const M held = hn::Gt(hn::Abs(step1), KEPSTEP);
            const V step1Held = Choose(held, hn::CopySign(KEPSTEP, step1), step1);
            V EW = hn::Add(CAPU, step1Held);
            // Lanes still iterating. A lane leaves the mask when it converges and does not return,
            // so its values freeze at its own pass.
            M active = hn::AndNot(settled, passes);
            // Kept apart from scalar because the sine is computed for all lanes, while only the
            // active ones have a claim to be marked.
            M firstScalar = hn::FirstN(d, 0);
            SinCosOfSumV(EW, sinK, cosK, step1Held, sinK, cosK, firstScalar);
            scalar = hn::Or(scalar, hn::And(active, firstScalar));
            for (int pass = 2; pass <= KEPLER_PASSES && !hn::AllFalse(d, active); ++pass) {
                const V TEMP3 = hn::Mul(AXN, sinK);
                const V TEMP4 = hn::Mul(AYN, cosK);
                const V TEMP5 = hn::Mul(AXN, cosK);
                const V TEMP6 = hn::Mul(AYN, sinK);
                // Newton step at the current EW: the negated residual over 1 - ECOSE.
                V step = hn::Div(hn::Add(hn::Sub(CAPU, EW), hn::Sub(TEMP3, TEMP4)),
                                 hn::Sub(K(1.0), hn::Add(TEMP5, TEMP6)));
                // Convergence is tested before the step is applied, so the final small step is
                // dropped. A NaN step fails the comparison and leaves the lane active.
                active = hn::AndNot(hn::Le(hn::Abs(step), KEPTOL), active);
                step = Choose(hn::Gt(hn::Abs(step), KEPSTEP), hn::CopySign(KEPSTEP, step), step);
                // The last permitted pass only tests; its step is not applied, and a lane still
                // active keeps the values it has.
                if (pass == KEPLER_PASSES) break;
                const V EWnext = hn::Add(EW, step);
                const V halfStep = hn::Mul(hn::Mul(K(0.5), step), step);
                // Second-order expansion of the sine about EW, chosen below for steps under
                // NewtonStepSeriesLimit. Such lanes need no library sine, so their stepScalar mark
                // is ignored.
                const V sinSeriesK = hn::Sub(hn::Add(sinK, hn::Mul(cosK, step)), hn::Mul(sinK, halfStep));
                const V cosSeriesK = hn::Sub(hn::Sub(cosK, hn::Mul(sinK, step)), hn::Mul(cosK, halfStep));
                M stepScalar = hn::FirstN(d, 0);
                V sinNext, cosNext;
                SinCosOfSumV(EWnext, sinK, cosK, step, sinNext, cosNext, stepScalar);
                const M seriesK = hn::Lt(hn::Abs(step), K(NewtonStepSeriesLimit));
                scalar = hn::Or(scalar, hn::And(active, hn::AndNot(seriesK, stepScalar)));
                sinNext = Choose(seriesK, sinSeriesK, sinNext);
                cosNext = Choose(seriesK, cosSeriesK, cosNext);
                EW = Choose(active, EWnext, EW);
                sinK = Choose(active, sinNext, sinK);
                cosK = Choose(active, cosNext, cosK);
            }
        }
        const M unsettled = hn::AndNot(settled, passes);
        V sinE, cosE;
        const V EW1 = hn::Add(CAPU, step1);
        M predictedScalar = hn::FirstN(d, 0);
        SinCosOfSumV(EW1, SINEPW, COSEPW, step1, sinE, cosE, predictedScalar);
        scalar = hn::Or(scalar, hn::And(predictedScalar, hn::And(passes, settled)));
        // turnByStep by step2 where it exceeds the tolerance.
        const V half = hn::Mul(hn::Mul(K(0.5), step2), step2);
        // The same second-order turn as in the loop above, here by step2 in the settled lanes.
        const V sinSeries = hn::Sub(hn::Add(sinE, hn::Mul(cosE, step2)), hn::Mul(sinE, half));
        const V cosSeries = hn::Sub(hn::Sub(cosE, hn::Mul(sinE, step2)), hn::Mul(cosE, half));
        M turnScalar = hn::FirstN(d, 0);
        V sinTurned, cosTurned;
        SinCosOfSumV(hn::Add(EW1, step2), sinE, cosE, step2, sinTurned, cosTurned, turnScalar);
        const M series = hn::Lt(size2, K(NewtonStepSeriesLimit));
        // As in the passes, a second step within the tolerance is not applied.
        const M turn = hn::Gt(size2, KEPTOL);
        scalar = hn::Or(scalar, hn::And(hn::And(passes, settled), hn::AndNot(series, hn::And(turn, turnScalar))));
        sinTurned = Choose(series, sinSeries, sinTurned);
        cosTurned = Choose(series, cosSeries, cosTurned);
        sinE = Choose(turn, sinTurned, sinE);
        cosE = Choose(turn, cosTurned, cosE);
        // Three outcomes per lane: step1 within tolerance keeps the values at CAPU, a settled
        // prediction takes sinE, and the others take the result of the loop.
        SINEPW = Choose(passes, Choose(unsettled, sinK, sinE), SINEPW);
        COSEPW = Choose(passes, Choose(unsettled, cosK, cosE), COSEPW);
    }

    // 6-9. shortPeriodics of Periodics.h.
    const V ECOSE = hn::Add(hn::Mul(AXN, COSEPW), hn::Mul(AYN, SINEPW));
    const V ESINE = hn::Sub(hn::Mul(AXN, SINEPW), hn::Mul(AYN, COSEPW));
    const V ELSQ = hn::Add(hn::Mul(AXN, AXN), hn::Mul(AYN, AYN));
    // If ELSQ exceeds 1 this is negative, its square root is NaN, and the finiteness test at the
    // end marks the lane.
    V TEMP = hn::Sub(K(1.0), ELSQ);
    const V PL = hn::Mul(A, TEMP);
    const V R = hn::Mul(A, hn::Sub(K(1.0), ECOSE));
    V TEMP2 = hn::Div(K(1.0), hn::Sub(K(1.0), ECOSE));
    V TEMP1 = hn::Mul(TEMP2, inverseA);
    const V XKEsqrtA = hn::Mul(K(XKE), sqrtA);
    const V RDOT = hn::Mul(hn::Mul(XKEsqrtA, ESINE), TEMP1);
    const V BETAL = hn::Sqrt(TEMP);
    const V RFDOT = hn::Mul(hn::Mul(XKEsqrtA, BETAL), TEMP1);
    const V TEMP3 = hn::Div(K(1.0), hn::Add(K(1.0), BETAL));
    const V COSU = hn::Mul(TEMP2, hn::Add(hn::Sub(COSEPW, AXN), hn::Mul(hn::Mul(AYN, ESINE), TEMP3)));
    const V SINU = hn::Mul(TEMP2, hn::Sub(hn::Sub(SINEPW, AYN), hn::Mul(hn::Mul(AXN, ESINE), TEMP3)));
    // unitDirection of OrbitalFrame.h on its scaling path.
    const V normSq = hn::Add(hn::Mul(SINU, SINU), hn::Mul(COSU, COSU));
    scalar = hn::Or(scalar, hn::Not(hn::Lt(hn::Abs(hn::Sub(normSq, K(1.0))), K(UnitScaleLimit))));
    // One Newton step towards 1 / sqrt(normSq), good only near 1: for 1.0002 it gives 0.9999.
    // Lanes farther off were marked above.
    const V scale = hn::Sub(K(1.5), hn::Mul(K(0.5), normSq));
    const V sinU = hn::Mul(SINU, scale), cosU = hn::Mul(COSU, scale);
    // Uses the unscaled SINU and COSU, not sinU and cosU; exchanging them would alter the
    // rounding.
    const V SIN2U = hn::Mul(hn::Mul(K(2.0), SINU), COSU);
    const V COS2U = hn::Sub(hn::Mul(hn::Mul(K(2.0), COSU), COSU), K(1.0));
    TEMP = hn::Div(K(1.0), PL);
    TEMP1 = hn::Mul(K(CK2), TEMP);
    TEMP2 = hn::Mul(TEMP1, TEMP);
    const V RK = hn::Add(hn::Mul(R, hn::Sub(K(1.0), hn::Mul(hn::Mul(hn::Mul(K(1.5), TEMP2), BETAL), X3THM1))),
                         hn::Mul(hn::Mul(hn::Mul(K(0.5), TEMP1), X1MTH2), COS2U));
    const V dU = hn::Mul(hn::Mul(hn::Mul(K(-0.25), TEMP2), X7THM1), SIN2U);
    const V dNODE = hn::Mul(hn::Mul(hn::Mul(K(1.5), TEMP2), COSIO), SIN2U);
    const V XNODEK = hn::Add(XNODE, dNODE);
    const V dINC = hn::Mul(hn::Mul(hn::Mul(hn::Mul(K(1.5), TEMP2), COSIO), SINIO), COS2U);
    const V XINCK = hn::Add(XINCL, dINC);
    const V XNTEMP1 = hn::Mul(XN, TEMP1);
    const V RDOTK = hn::Sub(RDOT, hn::Mul(hn::Mul(XNTEMP1, X1MTH2), SIN2U));
    const V RFDOTK = hn::Add(RFDOT, hn::Mul(XNTEMP1, hn::Add(hn::Mul(X1MTH2, COS2U), hn::Mul(K(1.5), X3THM1))));
    // AddIncrementV below has no other route for a large increment, so such a lane is marked here.
    scalar = hn::Or(scalar, hn::Not(hn::Lt(hn::Abs(dU), K(SmallAngle))));
    V SINUK, COSUK, SINIK, COSIK, SINNOK, COSNOK;
    AddIncrementV(sinU, cosU, dU, SINUK, COSUK);
    SinCosOfSumV(XINCK, SINIO, COSIO, dINC, SINIK, COSIK, scalar);
    SinCosOfSumV(XNODEK, sinXNODE, cosXNODE, dNODE, SINNOK, COSNOK, scalar);

    // positionAndVelocity of OrbitalFrame.h.
    const V radiusKm = hn::Mul(RK, K(XKMPER));
    const V XMX = hn::Mul(hn::Neg(SINNOK), COSIK);
    const V XMY = hn::Mul(COSNOK, COSIK);
    const V UX = hn::Add(hn::Mul(XMX, SINUK), hn::Mul(COSNOK, COSUK));
    const V UY = hn::Add(hn::Mul(XMY, SINUK), hn::Mul(SINNOK, COSUK));
    const V UZ = hn::Mul(SINIK, SINUK);
    const V VX = hn::Sub(hn::Mul(XMX, COSUK), hn::Mul(COSNOK, SINUK));
    const V VY = hn::Sub(hn::Mul(XMY, COSUK), hn::Mul(SINNOK, SINUK));
    const V VZ = hn::Mul(SINIK, COSUK);
    out[0] = hn::Mul(radiusKm, UX);
    out[1] = hn::Mul(radiusKm, UY);
    out[2] = hn::Mul(radiusKm, UZ);
    out[3] = hn::Mul(hn::Add(hn::Mul(RDOTK, UX), hn::Mul(RFDOTK, VX)), K(VELOCITY_SCALE));
    out[4] = hn::Mul(hn::Add(hn::Mul(RDOTK, UY), hn::Mul(RFDOTK, VY)), K(VELOCITY_SCALE));
    out[5] = hn::Mul(hn::Add(hn::Mul(RDOTK, UZ), hn::Mul(RFDOTK, VZ)), K(VELOCITY_SCALE));
    // One test covers six outputs: an infinity or NaN in any of them leaves the sum infinite or
    // NaN, which fails the comparison with HUGE_VAL.
    const V sum = hn::Add(hn::Add(hn::Add(hn::Add(hn::Add(out[0], out[1]), out[2]), out[3]), out[4]), out[5]);
    scalar = hn::Or(scalar, hn::Not(hn::Lt(hn::Abs(sum), K(HUGE_VAL))));
    // RK is in Earth radii, so a position below the equatorial radius is left to the scalar path.
    // A NaN is marked too.
    scalar = hn::Or(scalar, hn::Not(hn::Ge(RK, K(1.0))));
    return scalar;
}

// Sets done[k] to 1 where results[k] was written and to 0 where it was left untouched. Both arrays
// need count entries; a count of zero does nothing.
void PropagateLanes(const Sgp4State* const* states, const double* times, std::size_t count, Sgp4Result* results,
                    unsigned char* done) {
    const D d;
    const std::size_t N = hn::Lanes(d);
    Lanes l;
    for (std::size_t start = 0; start < count; start += N) {
        // With 10 propagations and 4 lanes the third round has n = 2: its lanes hold 8, 9, 9, 9,
        // and only the first two are stored.
        const std::size_t n = count - start < N ? count - start : N;
        for (std::size_t i = 0; i < N; ++i) {
            // Lanes past the end repeat the last propagation.
            const std::size_t k = start + (i < n ? i : n - 1);
            const Sgp4State& state = *states[k];
            const ElementSet& el = state.elements();
            const Sgp4Coefficients& s = state.coefficients();
            l.t[i] = times[k];
            l.XMO[i] = el.meanAnomaly;
            l.XNODEO[i] = el.raan;
            l.OMEGAO[i] = el.argPerigee;
            l.XINCL[i] = el.inclination;
            l.EO[i] = el.eccentricity;
            l.BSTAR[i] = el.bstar;
            // A flag held as a double, so that it loads like the other fields and becomes a mask
            // by comparison with zero.
            l.FULL[i] = s.ISIMP == 0 ? 1.0 : 0.0;
#define ZT_COPY(name) l.name[i] = s.name;
            ZT_COPY(XMDOT) ZT_COPY(OMGDOT) ZT_COPY(XNODOT) ZT_COPY(XNODCF) ZT_COPY(C1) ZT_COPY(C4) ZT_COPY(T2COF)
            ZT_COPY(OMGCOF) ZT_COPY(ETA) ZT_COPY(XMCOF) ZT_COPY(DELMO) ZT_COPY(D2) ZT_COPY(D3) ZT_COPY(D4)
            ZT_COPY(C5) ZT_COPY(SINMO) ZT_COPY(T3COF) ZT_COPY(T4COF) ZT_COPY(T5COF) ZT_COPY(AODP) ZT_COPY(EFLOOR)
            ZT_COPY(XNODP) ZT_COPY(XLCOF) ZT_COPY(AYCOF) ZT_COPY(KEPTOL) ZT_COPY(KEPSTEP) ZT_COPY(SINIO) ZT_COPY(COSIO)
            ZT_COPY(X3THM1) ZT_COPY(X1MTH2) ZT_COPY(X7THM1)
#undef ZT_COPY
        }
        V out[6];
        const M scalar = NearEarthV(l, 0, out);
        HWY_ALIGN double values[6][HWY_MAX_BYTES / sizeof(double)];
        for (int j = 0; j < 6; ++j) hn::Store(out[j], d, values[j]);
        // One bit per lane, lowest first. hn::StoreMaskBits may write eight bytes whatever the
        // lane count.
        HWY_ALIGN std::uint8_t bits[8] = {};
        hn::StoreMaskBits(d, scalar, bits);
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t k = start + i;
            // Deep-space states go through the near-Earth equations with their neighbours, and
            // that result is discarded here whatever the mask says.
            const bool laneScalar = ((bits[i / 8] >> (i % 8)) & 1) != 0 || states[k]->isDeepSpace();
            done[k] = laneScalar ? 0 : 1;
            if (laneScalar) continue;
            const Vector3 position{values[0][i], values[1][i], values[2][i]};
            results[k] = Sgp4Result{position, {values[3][i], values[4][i], values[5][i]}, position};
        }
    }
}

std::size_t LaneCount() { return hn::Lanes(D()); }

}  // namespace HWY_NAMESPACE
}  // namespace zentrack
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace zentrack {

// Builds the table of per-target versions from which HWY_DYNAMIC_DISPATCH chooses one that the
// running processor supports.
HWY_EXPORT(PropagateLanes);
HWY_EXPORT(LaneCount);

// The caller must handle the entries left at 0 in done; their results are not set.
void propagateNearEarthLanes(const Sgp4State* const* states, const double* times, std::size_t count,
                             Sgp4Result* results, unsigned char* done) {
    HWY_DYNAMIC_DISPATCH(PropagateLanes)(states, times, count, results, done);
}

void propagateSgp4Lanes(const Sgp4State* const* states, const double* times, std::size_t count,
                        Sgp4Result* results) {
    // Bounds the stack array of flags, so batches of any size need no allocation: 600 propagations
    // run as 256, 256 and 88.
    constexpr std::size_t Block = 256;
    unsigned char done[Block];
    for (std::size_t start = 0; start < count; start += Block) {
        const std::size_t n = count - start < Block ? count - start : Block;
        propagateNearEarthLanes(states + start, times + start, n, results + start, done);
        for (std::size_t i = 0; i < n; ++i) {
            // An exception thrown here ends the whole batch, with the results of earlier blocks
            // already written and later blocks not yet started.
            if (!done[i]) results[start + i] = propagateSgp4(*states[start + i], times[start + i]);
        }
    }
}

// Depends on the processor the program runs on, so it is asked at run time and cannot size a
// static array.
std::size_t sgp4LaneCount() { return HWY_DYNAMIC_DISPATCH(LaneCount)(); }

}  // namespace zentrack
#endif

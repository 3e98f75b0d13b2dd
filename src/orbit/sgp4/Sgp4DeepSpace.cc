#include "orbit/sgp4/Sgp4DeepSpace.h"

#include <cmath>

#include "orbit/sgp4/OrbitErrors.h"
#include "orbit/sgp4/OrbitalFrame.h"
#include "orbit/sgp4/Sgp4.h"
#include "orbit/sgp4/SinCos.h"
#include "orbit/sgp4/Periodics.h"
#include "orbit/sgp4/SmallAngle.h"
#include "timekeeping/Calendar.h"

namespace zentrack {

using namespace sdp4;

namespace {

// Below this inclination (3 degrees) the node's lunar-solar rate is left
// out, and the periodics are applied with Lyddane's modification below
// 0.2 radians.
constexpr double lowInclination = 5.2359877e-2;

// Days from 1949 December 31 0h UT (JD 2433281.5) to the element epoch,
// formed as the paper's code forms it: the Julian date of 0h of the epoch's
// day plus the fraction of the day, summed in double precision.
double epochDays1950(const ElementSet& el) {
    const int year = fullYear(el.epochYear);
    const double wholeDay = std::floor(el.epochDay);
    const double dayFraction = el.epochDay - wholeDay;
    const double julianDay0h = julianDayFromDate(1, 1, year) - 1.0 + wholeDay;
    return (julianDay0h + dayFraction) - 2433281.5;
}

// The elements in the paper's units, converted from the element set's
// own fields with the paper's factors (pi / 180, 1440 / 2 pi).
struct PaperElements {
    double ecco, inclo, nodeo, argpo, mo, noKozai;
};

PaperElements paperElements(const ElementSet& el) {
    constexpr double deg2rad = angle::ExactRadiansPerDegree;
    constexpr double xpdotp = 1440.0 / (2.0 * pi);
    return {el.eccentricity,        el.inclinationDeg * deg2rad, el.raanDeg * deg2rad,
            el.argPerigeeDeg * deg2rad, el.meanAnomalyDeg * deg2rad, el.meanMotionRevDay / xpdotp};
}

double unKozai(double noKozai, double ecco, double inclo) {
    const double cosio = std::cos(inclo);
    const double omeosq = 1.0 - ecco * ecco;
    const double rteosq = std::sqrt(omeosq);
    const double ak = std::pow(xke / noKozai, x2o3);
    const double d1 = 0.75 * j2 * (3.0 * cosio * cosio - 1.0) / (rteosq * omeosq);
    double del = d1 / (ak * ak);
    const double adel = ak * (1.0 - del * del - del * (1.0 / 3.0 + 134.0 * del * del / 81.0));
    del = d1 / (adel * adel);
    return noKozai / (1.0 + del);
}

// x reduced towards zero by whole turns, as fmod(x, 2 pi) but without
// its exact remainder, which costs more than the rest of a step here. The
// quotient is taken as a product: it differs from x / 2 pi in the last bit
// at most, so only an x within rounding of a whole turn can come out a
// turn apart, which no sine or cosine of it notices.
[[gnu::always_inline]] inline double turnsRemoved(double x) {
    constexpr double inverseTwoPi = 1.0 / twopi;
    return x - twopi * std::trunc(x * inverseTwoPi);
}

// The angle from the direction (sinA, cosA) to the direction of (y, x),
// between -pi and pi. For the small turns of a step the arc tangent of
// their ratio q by its series (to q^21, good to 1e-23 below q = 0.1)
// spares the library's two-argument arc tangent.
[[gnu::always_inline]] inline double turnFrom(double sinA, double cosA, double y, double x) {
    const double cross = y * cosA - x * sinA;
    const double dot = x * cosA + y * sinA;
    if (dot > 0.0 && std::fabs(cross) < 0.1 * dot) {
        const double q = cross / dot;
        const double q2 = q * q;
        double sum = -1.0 / 21.0;
        for (const double k : {1.0 / 19.0, -1.0 / 17.0, 1.0 / 15.0, -1.0 / 13.0, 1.0 / 11.0, -1.0 / 9.0, 1.0 / 7.0,
                               -1.0 / 5.0, 1.0 / 3.0})
            sum = k + q2 * sum;
        return q - q * q2 * sum;
    }
    return std::atan2(cross, dot);
}

// Quantities of the lunar-solar set-up that the resonance set-up reuses.
struct LunarSolarTerms {
    double sinim, cosim, emsq;
    double s1, s2, s3, s4, s5, ss1, ss2, ss3, ss4, ss5;
    double z1, z3, z11, z13, z21, z23, z31, z33;
    double sz1, sz3, sz11, sz13, sz21, sz23, sz31, sz33;
};

// The lunar and solar periodic coefficients at the epoch.
LunarSolarTerms lunarSolarTerms(DeepSpaceCoefficients& c) {
    LunarSolarTerms out{};
    const double nm = c.noUnkozai;
    const double em = c.ecco;
    const double snodm = std::sin(c.nodeo), cnodm = std::cos(c.nodeo);
    const double sinomm = std::sin(c.argpo), cosomm = std::cos(c.argpo);
    const double sinim = std::sin(c.inclo), cosim = std::cos(c.inclo);
    const double emsq = em * em;
    const double betasq = 1.0 - emsq;
    const double rtemsq = std::sqrt(betasq);
    out.sinim = sinim;
    out.cosim = cosim;
    out.emsq = emsq;

    // The Moon's orbit at the epoch.
    const double day = c.epoch1950 + 18261.5;
    const double xnodce = std::fmod(4.5236020 - 9.2422029e-4 * day, twopi);
    const double stem = std::sin(xnodce), ctem = std::cos(xnodce);
    const double zcosil = 0.91375164 - 0.03568096 * ctem;
    const double zsinil = std::sqrt(1.0 - zcosil * zcosil);
    const double zsinhl = 0.089683511 * stem / zsinil;
    const double zcoshl = std::sqrt(1.0 - zsinhl * zsinhl);
    const double gam = 5.8351514 + 0.0019443680 * day;
    double zx = 0.39785416 * stem / zsinil;
    const double zy = zcoshl * ctem + 0.91744867 * zsinhl * stem;
    zx = std::atan2(zx, zy);
    zx = gam + zx - xnodce;
    const double zcosgl = std::cos(zx), zsingl = std::sin(zx);

    // First the Sun, then the Moon.
    double zcosg = zcosgs, zsing = zsings, zcosi = zcosis, zsini = zsinis;
    double zcosh = cnodm, zsinh = snodm, cc = c1ss;
    const double xnoi = 1.0 / nm;
    double s1 = 0, s2 = 0, s3 = 0, s4 = 0, s5 = 0, s6 = 0, s7 = 0;
    double z1 = 0, z2 = 0, z3 = 0, z11 = 0, z12 = 0, z13 = 0, z21 = 0, z22 = 0, z23 = 0, z31 = 0, z32 = 0, z33 = 0;
    double ss6 = 0, ss7 = 0, sz2 = 0, sz12 = 0, sz22 = 0, sz32 = 0;
    for (int body = 1; body <= 2; ++body) {
        const double a1 = zcosg * zcosh + zsing * zcosi * zsinh;
        const double a3 = -zsing * zcosh + zcosg * zcosi * zsinh;
        const double a7 = -zcosg * zsinh + zsing * zcosi * zcosh;
        const double a8 = zsing * zsini;
        const double a9 = zsing * zsinh + zcosg * zcosi * zcosh;
        const double a10 = zcosg * zsini;
        const double a2 = cosim * a7 + sinim * a8;
        const double a4 = cosim * a9 + sinim * a10;
        const double a5 = -sinim * a7 + cosim * a8;
        const double a6 = -sinim * a9 + cosim * a10;

        const double x1 = a1 * cosomm + a2 * sinomm;
        const double x2 = a3 * cosomm + a4 * sinomm;
        const double x3 = -a1 * sinomm + a2 * cosomm;
        const double x4 = -a3 * sinomm + a4 * cosomm;
        const double x5 = a5 * sinomm;
        const double x6 = a6 * sinomm;
        const double x7 = a5 * cosomm;
        const double x8 = a6 * cosomm;

        z31 = 12.0 * x1 * x1 - 3.0 * x3 * x3;
        z32 = 24.0 * x1 * x2 - 6.0 * x3 * x4;
        z33 = 12.0 * x2 * x2 - 3.0 * x4 * x4;
        z1 = 3.0 * (a1 * a1 + a2 * a2) + z31 * emsq;
        z2 = 6.0 * (a1 * a3 + a2 * a4) + z32 * emsq;
        z3 = 3.0 * (a3 * a3 + a4 * a4) + z33 * emsq;
        z11 = -6.0 * a1 * a5 + emsq * (-24.0 * x1 * x7 - 6.0 * x3 * x5);
        z12 = -6.0 * (a1 * a6 + a3 * a5) + emsq * (-24.0 * (x2 * x7 + x1 * x8) - 6.0 * (x3 * x6 + x4 * x5));
        z13 = -6.0 * a3 * a6 + emsq * (-24.0 * x2 * x8 - 6.0 * x4 * x6);
        z21 = 6.0 * a2 * a5 + emsq * (24.0 * x1 * x5 - 6.0 * x3 * x7);
        z22 = 6.0 * (a4 * a5 + a2 * a6) + emsq * (24.0 * (x2 * x5 + x1 * x6) - 6.0 * (x4 * x7 + x3 * x8));
        z23 = 6.0 * a4 * a6 + emsq * (24.0 * x2 * x6 - 6.0 * x4 * x8);
        z1 = z1 + z1 + betasq * z31;
        z2 = z2 + z2 + betasq * z32;
        z3 = z3 + z3 + betasq * z33;
        s3 = cc * xnoi;
        s2 = -0.5 * s3 / rtemsq;
        s4 = s3 * rtemsq;
        s1 = -15.0 * em * s4;
        s5 = x1 * x3 + x2 * x4;
        s6 = x2 * x3 + x1 * x4;
        s7 = x2 * x4 - x1 * x3;

        if (body == 1) {
            out.ss1 = s1, out.ss2 = s2, out.ss3 = s3, out.ss4 = s4, out.ss5 = s5;
            ss6 = s6, ss7 = s7;
            out.sz1 = z1, sz2 = z2, out.sz3 = z3;
            out.sz11 = z11, sz12 = z12, out.sz13 = z13;
            out.sz21 = z21, sz22 = z22, out.sz23 = z23;
            out.sz31 = z31, sz32 = z32, out.sz33 = z33;
            zcosg = zcosgl;
            zsing = zsingl;
            zcosi = zcosil;
            zsini = zsinil;
            zcosh = zcoshl * cnodm + zsinhl * snodm;
            zsinh = snodm * zcoshl - cnodm * zsinhl;
            cc = c1l;
        }
    }
    out.s1 = s1, out.s2 = s2, out.s3 = s3, out.s4 = s4, out.s5 = s5;
    out.z1 = z1, out.z3 = z3, out.z11 = z11, out.z13 = z13;
    out.z21 = z21, out.z23 = z23, out.z31 = z31, out.z33 = z33;

    c.zmol = std::fmod(4.7199672 + 0.22997150 * day - gam, twopi);
    c.zmos = std::fmod(6.2565837 + 0.017201977 * day, twopi);

    // Solar periodic coefficients.
    c.se2 = 2.0 * out.ss1 * ss6;
    c.se3 = 2.0 * out.ss1 * ss7;
    c.si2 = 2.0 * out.ss2 * sz12;
    c.si3 = 2.0 * out.ss2 * (out.sz13 - out.sz11);
    c.sl2 = -2.0 * out.ss3 * sz2;
    c.sl3 = -2.0 * out.ss3 * (out.sz3 - out.sz1);
    c.sl4 = -2.0 * out.ss3 * (-21.0 - 9.0 * emsq) * zes;
    c.sgh2 = 2.0 * out.ss4 * sz32;
    c.sgh3 = 2.0 * out.ss4 * (out.sz33 - out.sz31);
    c.sgh4 = -18.0 * out.ss4 * zes;
    c.sh2 = -2.0 * out.ss2 * sz22;
    c.sh3 = -2.0 * out.ss2 * (out.sz23 - out.sz21);

    // Lunar periodic coefficients.
    c.ee2 = 2.0 * s1 * s6;
    c.e3 = 2.0 * s1 * s7;
    c.xi2 = 2.0 * s2 * z12;
    c.xi3 = 2.0 * s2 * (z13 - z11);
    c.xl2 = -2.0 * s3 * z2;
    c.xl3 = -2.0 * s3 * (z3 - z1);
    c.xl4 = -2.0 * s3 * (-21.0 - 9.0 * emsq) * zel;
    c.xgh2 = 2.0 * s4 * z32;
    c.xgh3 = 2.0 * s4 * (z33 - z31);
    c.xgh4 = -18.0 * s4 * zel;
    c.xh2 = -2.0 * s2 * z22;
    c.xh3 = -2.0 * s2 * (z23 - z21);
    return out;
}

// The lunar-solar secular rates and the resonance coefficients.
void secularAndResonanceTerms(DeepSpaceCoefficients& c, const LunarSolarTerms& ls, double xpidot) {
    const double q22 = 1.7891679e-6, q31 = 2.1460748e-6, q33 = 2.2123015e-7;
    const double root22 = 1.7891679e-6, root44 = 7.3636953e-9, root54 = 2.1765803e-9;
    const double root32 = 3.7393792e-7, root52 = 1.1428639e-7;
    const double nm = c.noUnkozai;
    const double em = c.ecco;
    const double inclm = c.inclo;
    const double sinim = ls.sinim, cosim = ls.cosim, emsq = ls.emsq;

    c.irez = 0;
    if (nm < 0.0052359877 && nm > 0.0034906585) c.irez = 1;
    if (nm >= 8.26e-3 && nm <= 9.24e-3 && em >= 0.5) c.irez = 2;

    // Solar secular terms.
    const double ses = ls.ss1 * zns * ls.ss5;
    const double sis = ls.ss2 * zns * (ls.sz11 + ls.sz13);
    const double sls = -zns * ls.ss3 * (ls.sz1 + ls.sz3 - 14.0 - 6.0 * emsq);
    const double sghs = ls.ss4 * zns * (ls.sz31 + ls.sz33 - 6.0);
    double shs = -zns * ls.ss2 * (ls.sz21 + ls.sz23);
    const bool nearEquatorial = inclm < lowInclination || inclm > pi - lowInclination;
    if (nearEquatorial) shs = 0.0;
    if (sinim != 0.0) shs = shs / sinim;
    const double sgs = sghs - cosim * shs;

    // Lunar secular terms.
    c.dedt = ses + ls.s1 * znl * ls.s5;
    c.didt = sis + ls.s2 * znl * (ls.z11 + ls.z13);
    c.dmdt = sls - znl * ls.s3 * (ls.z1 + ls.z3 - 14.0 - 6.0 * emsq);
    const double sghl = ls.s4 * znl * (ls.z31 + ls.z33 - 6.0);
    double shll = -znl * ls.s2 * (ls.z21 + ls.z23);
    if (nearEquatorial) shll = 0.0;
    c.domdt = sgs + sghl;
    c.dnodt = shs;
    if (sinim != 0.0) {
        c.domdt = c.domdt - cosim / sinim * shll;
        c.dnodt = c.dnodt + shll / sinim;
    }

    if (c.irez == 0) return;
    const double theta = std::fmod(c.gsto, twopi);
    const double aonv = std::pow(nm / xke, x2o3);

    if (c.irez == 2) {
        // Half-day resonance (Molniya, GPS at high eccentricity).
        const double cosisq = cosim * cosim;
        const double eoc = em * emsq;
        const double g201 = -0.306 - (em - 0.64) * 0.440;
        double g211, g310, g322, g410, g422, g520, g521, g532, g533;
        if (em <= 0.65) {
            g211 = 3.616 - 13.2470 * em + 16.2900 * emsq;
            g310 = -19.302 + 117.3900 * em - 228.4190 * emsq + 156.5910 * eoc;
            g322 = -18.9068 + 109.7927 * em - 214.6334 * emsq + 146.5816 * eoc;
            g410 = -41.122 + 242.6940 * em - 471.0940 * emsq + 313.9530 * eoc;
            g422 = -146.407 + 841.8800 * em - 1629.014 * emsq + 1083.4350 * eoc;
            g520 = -532.114 + 3017.977 * em - 5740.032 * emsq + 3708.2760 * eoc;
        } else {
            g211 = -72.099 + 331.819 * em - 508.738 * emsq + 266.724 * eoc;
            g310 = -346.844 + 1582.851 * em - 2415.925 * emsq + 1246.113 * eoc;
            g322 = -342.585 + 1554.908 * em - 2366.899 * emsq + 1215.972 * eoc;
            g410 = -1052.797 + 4758.686 * em - 7193.992 * emsq + 3651.957 * eoc;
            g422 = -3581.690 + 16178.110 * em - 24462.770 * emsq + 12422.520 * eoc;
            if (em > 0.715) g520 = -5149.66 + 29936.92 * em - 54087.36 * emsq + 31324.56 * eoc;
            else g520 = 1464.74 - 4664.75 * em + 3763.64 * emsq;
        }
        if (em < 0.7) {
            g533 = -919.22770 + 4988.6100 * em - 9064.7700 * emsq + 5542.21 * eoc;
            g521 = -822.71072 + 4568.6173 * em - 8491.4146 * emsq + 5337.524 * eoc;
            g532 = -853.66600 + 4690.2500 * em - 8624.7700 * emsq + 5341.4 * eoc;
        } else {
            g533 = -37995.780 + 161616.52 * em - 229838.20 * emsq + 109377.94 * eoc;
            g521 = -51752.104 + 218913.95 * em - 309468.16 * emsq + 146349.42 * eoc;
            g532 = -40023.880 + 170470.89 * em - 242699.48 * emsq + 115605.82 * eoc;
        }
        const double sini2 = sinim * sinim;
        const double f220 = 0.75 * (1.0 + 2.0 * cosim + cosisq);
        const double f221 = 1.5 * sini2;
        const double f321 = 1.875 * sinim * (1.0 - 2.0 * cosim - 3.0 * cosisq);
        const double f322 = -1.875 * sinim * (1.0 + 2.0 * cosim - 3.0 * cosisq);
        const double f441 = 35.0 * sini2 * f220;
        const double f442 = 39.3750 * sini2 * sini2;
        const double f522 = 9.84375 * sinim *
                            (sini2 * (1.0 - 2.0 * cosim - 5.0 * cosisq) +
                             0.33333333 * (-2.0 + 4.0 * cosim + 6.0 * cosisq));
        const double f523 = sinim * (4.92187512 * sini2 * (-2.0 - 4.0 * cosim + 10.0 * cosisq) +
                                     6.56250012 * (1.0 + 2.0 * cosim - 3.0 * cosisq));
        const double f542 = 29.53125 * sinim * (2.0 - 8.0 * cosim + cosisq * (-12.0 + 8.0 * cosim + 10.0 * cosisq));
        const double f543 = 29.53125 * sinim * (-2.0 - 8.0 * cosim + cosisq * (12.0 + 8.0 * cosim - 10.0 * cosisq));
        const double xno2 = nm * nm;
        const double ainv2 = aonv * aonv;
        double temp1 = 3.0 * xno2 * ainv2;
        double temp = temp1 * root22;
        c.d2201 = temp * f220 * g201;
        c.d2211 = temp * f221 * g211;
        temp1 = temp1 * aonv;
        temp = temp1 * root32;
        c.d3210 = temp * f321 * g310;
        c.d3222 = temp * f322 * g322;
        temp1 = temp1 * aonv;
        temp = 2.0 * temp1 * root44;
        c.d4410 = temp * f441 * g410;
        c.d4422 = temp * f442 * g422;
        temp1 = temp1 * aonv;
        temp = temp1 * root52;
        c.d5220 = temp * f522 * g520;
        c.d5232 = temp * f523 * g532;
        temp = 2.0 * temp1 * root54;
        c.d5421 = temp * f542 * g521;
        c.d5433 = temp * f543 * g533;
        c.xlamo = std::fmod(c.mo + c.nodeo + c.nodeo - theta - theta, twopi);
        c.xfact = c.mdot + c.dmdt + 2.0 * (c.nodedot + c.dnodt - rptim) - c.noUnkozai;
    } else {
        // One-day resonance (geostationary).
        const double g200 = 1.0 + emsq * (-2.5 + 0.8125 * emsq);
        const double g310 = 1.0 + 2.0 * emsq;
        const double g300 = 1.0 + emsq * (-6.0 + 6.60937 * emsq);
        const double f220 = 0.75 * (1.0 + cosim) * (1.0 + cosim);
        const double f311 = 0.9375 * sinim * sinim * (1.0 + 3.0 * cosim) - 0.75 * (1.0 + cosim);
        double f330 = 1.0 + cosim;
        f330 = 1.875 * f330 * f330 * f330;
        const double del1 = 3.0 * nm * nm * aonv * aonv;
        c.del2 = 2.0 * del1 * f220 * g200 * q22;
        c.del3 = 3.0 * del1 * f330 * g300 * q33 * aonv;
        c.del1 = del1 * f311 * g310 * q31 * aonv;
        c.xlamo = std::fmod(c.mo + c.nodeo + c.argpo - theta, twopi);
        c.xfact = c.mdot + xpidot - rptim + c.dmdt + c.domdt + c.dnodt - c.noUnkozai;
    }
}

// Mean elements at t after the lunar-solar secular terms and, with a
// resonance, the integrated mean motion and mean anomaly.
struct MeanElements {
    double em, argpm, inclm, mm, nodem, nm;
};

// The rates of the integrated mean longitude and mean motion (and the
// motion's second derivative) at a step of the integration, atime minutes
// from the epoch.
ResonanceStep resonanceStep(const DeepSpaceCoefficients& c, double xli, double xni, double atime) {
    constexpr double fasx2 = 0.13130908, fasx4 = 2.8843198, fasx6 = 0.37448087;
    constexpr double g22 = 5.7686396, g32 = 0.95240898, g44 = 1.8014998, g52 = 1.0508330, g54 = 4.4108898;
    ResonanceStep s;
    s.xli = xli;
    s.xni = xni;
    if (c.irez != 2) {
        const double a = xli - fasx2, b = 2.0 * (xli - fasx4), d = 3.0 * (xli - fasx6);
        double sa, ca, sb, cb, sd, cd;
        sinCos(a, sa, ca);
        sinCos(b, sb, cb);
        sinCos(d, sd, cd);
        s.xndt = c.del1 * sa + c.del2 * sb + c.del3 * sd;
        s.xldot = xni + c.xfact;
        s.xnddt = c.del1 * ca + 2.0 * c.del2 * cb + 3.0 * c.del3 * cd;
        s.xnddt = s.xnddt * s.xldot;
        return s;
    }
    const double xomi = c.argpo + c.argpdot * atime;
    const double x2omi = xomi + xomi;
    const double x2li = xli + xli;
    const double a1 = x2omi + xli - g22, a2 = xli - g22, a3 = xomi + xli - g32, a4 = -xomi + xli - g32,
                 a5 = x2omi + x2li - g44, a6 = x2li - g44, a7 = xomi + xli - g52, a8 = -xomi + xli - g52,
                 a9 = xomi + x2li - g54, a10 = -xomi + x2li - g54;
    const double angles[10] = {a1, a2, a3, a4, a5, a6, a7, a8, a9, a10};
    double sn[10], cs[10];
    for (int i = 0; i < 10; ++i) sinCos(angles[i], sn[i], cs[i]);
    s.xndt = c.d2201 * sn[0] + c.d2211 * sn[1] + c.d3210 * sn[2] + c.d3222 * sn[3] + c.d4410 * sn[4] +
             c.d4422 * sn[5] + c.d5220 * sn[6] + c.d5232 * sn[7] + c.d5421 * sn[8] + c.d5433 * sn[9];
    s.xldot = xni + c.xfact;
    s.xnddt = c.d2201 * cs[0] + c.d2211 * cs[1] + c.d3210 * cs[2] + c.d3222 * cs[3] + c.d5220 * cs[6] +
              c.d5232 * cs[7] + 2.0 * (c.d4410 * cs[4] + c.d4422 * cs[5] + c.d5421 * cs[8] + c.d5433 * cs[9]);
    s.xnddt = s.xnddt * s.xldot;
    return s;
}

// Ties the integrator to the element set of c; an integrator of another
// set (or a fresh one) forgets what it kept.
[[gnu::always_inline]] inline void bindIntegrator(const DeepSpaceCoefficients& c, DeepSpaceIntegrator& in) {
    const DeepSpaceIdentity identity = identityOf(c);
    if (in.bound && sameIdentity(in.identity, identity)) return;
    in.bound = true;
    in.identity = identity;
    in.forward.clear();
    in.backward.clear();
    in.haveCurrent = false;
    in.haveBodies = false;
}

// The integration towards t from the later of the step used last (when
// onPath: the integration from the epoch to t passes through it) and the
// last kept step at or before t.
const ResonanceStep& integrateTowards(const DeepSpaceCoefficients& c, DeepSpaceIntegrator& in, double t,
                                      bool onPath, double& atime) {
    constexpr double stepp = 720.0, step2 = 259200.0;
    const bool forward = t > 0.0;
    const double delt = forward ? stepp : -stepp;
    std::vector<ResonanceStep>& kept = forward ? in.forward : in.backward;
    // The first call of a fresh integrator keeps no steps, so that a single
    // call allocates nothing; from the second call on it keeps them.
    const bool keep = in.haveCurrent;
    if (keep && kept.empty()) {
        kept.reserve(64);
        kept.push_back(resonanceStep(c, c.xlamo, c.noUnkozai, 0.0));
    }
    ResonanceStep at;
    std::size_t k = 0;
    if (kept.empty()) {
        at = resonanceStep(c, c.xlamo, c.noUnkozai, 0.0);
    } else {
        // Steps k with k 720 <= |t|: an integration from the epoch passes
        // through them on its way to t.
        const double reach = std::fabs(t) / stepp;
        k = kept.size() - 1;
        if (reach < static_cast<double>(k)) k = static_cast<std::size_t>(reach);
        while (k > 0 && static_cast<double>(k) * stepp > std::fabs(t)) --k;
        at = kept[k];
    }
    atime = static_cast<double>(k) * delt;
    if (onPath && std::fabs(in.currentTime) > std::fabs(atime)) {
        at = in.current;
        atime = in.currentTime;
        k = static_cast<std::size_t>(std::fabs(atime) / stepp);
    }
    while (std::fabs(t - atime) >= stepp) {
        const double xli = at.xli + at.xldot * delt + at.xndt * step2;
        const double xni = at.xni + at.xndt * delt + at.xnddt * step2;
        atime = atime + delt;
        ++k;
        at = resonanceStep(c, xli, xni, atime);
        if (keep && k == kept.size() && kept.size() < DeepSpaceIntegrator::KeptSteps) kept.push_back(at);
    }
    in.haveCurrent = true;
    in.current = at;
    in.currentTime = atime;
    return in.current;
}

// The step of the integration from the epoch towards t that t lies within
// 720 minutes of (the last one an integration from the epoch reaches),
// and the time of that step. Any step that integration passes through
// leads to it, so it continues from the later of the step used last and
// the last kept step at or before t, keeping the steps it passes.
[[gnu::always_inline]] inline const ResonanceStep& resonanceStepBefore(const DeepSpaceCoefficients& c,
                                                                       DeepSpaceIntegrator& in, double t,
                                                                       double& atime) {
    constexpr double stepp = 720.0;
    // The step of the last call is t's own (the common case in a search).
    const bool onPath = in.haveCurrent && (in.currentTime == 0.0 || (in.currentTime > 0.0) == (t > 0.0)) &&
                        std::fabs(in.currentTime) <= std::fabs(t);
    if (onPath && std::fabs(t - in.currentTime) < stepp) {
        atime = in.currentTime;
        return in.current;
    }
    return integrateTowards(c, in, t, onPath, atime);
}

[[gnu::always_inline]] inline void applySecularAndResonance(const DeepSpaceCoefficients& c, DeepSpaceIntegrator& in,
                                                            double t, MeanElements& m) {
    m.em += c.dedt * t;
    m.inclm += c.didt * t;
    m.argpm += c.domdt * t;
    m.nodem += c.dnodt * t;
    m.mm += c.dmdt * t;
    if (c.irez == 0) return;

    const double theta = turnsRemoved(c.gsto + t * rptim);
    double atime = 0;
    const ResonanceStep& step = resonanceStepBefore(c, in, t, atime);
    const double ft = t - atime;
    const double xndt = step.xndt, xldot = step.xldot, xnddt = step.xnddt;
    m.nm = step.xni + xndt * ft + xnddt * ft * ft * 0.5;
    const double xl = step.xli + xldot * ft + xndt * ft * ft * 0.5;
    if (c.irez != 1) m.mm = xl - 2.0 * m.nodem + 2.0 * theta;
    else m.mm = xl - m.nodem - m.argpm + theta;
}

// Osculating elements after the lunar-solar periodics at t, with the sines
// and cosines of the inclination, the node, the perigee and mp + argpp that
// the rest needs.
struct PeriodicElements {
    double ep, inclp, nodep, argpp, mp;
    double sinip, cosip, sinnodep, cosnodep, sinargpp, cosargpp, sinMeanArgument, cosMeanArgument;
};

// The periodic terms of one body from the sine and cosine of its mean
// anomaly zm: f2, f3 and sin zf of the true anomaly zf = zm + 2 e sin zm
// (to first order in e). zf - zm is at most BodyAnomalyIncrement (2 e
// with the Moon's e of 0.0549), beyond ModerateAngle: the series of
// addSmallAngle are good to BodyAnomalySeriesError there (the cosine's
// first term left out, d^10 / 10!), two thirds of a unit in the last
// place of 1.
constexpr double BodyAnomalyIncrement = 0.11;
constexpr double BodyAnomalySeriesError = 7.2e-17;  // 0.11^10 / 10!
static_assert(2.0 * zel <= BodyAnomalyIncrement);

struct BodyTerms {
    double f2, f3, sinzf;
};

[[gnu::always_inline]] inline BodyTerms bodyTerms(double sinzm, double coszm, double e) {
    double sinzf, coszf;
    addSmallAngle(sinzm, coszm, 2.0 * e * sinzm, sinzf, coszf);
    return {0.5 * sinzf * sinzf - 0.25, -0.5 * sinzf * coszf, sinzf};
}

// The sines and cosines of the Sun's and the Moon's mean anomalies at t:
// from those at the nearest multiple of BodyGrid minutes (kept in the
// integrator) turned by at most 4 minutes of the Moon's motion, 6.4e-4
// radians, where the series of addTinyAngle are exact.
constexpr double BodyGrid = 8.0;

[[gnu::always_inline]] inline void bodyAngles(const DeepSpaceCoefficients& c, DeepSpaceIntegrator& in, double t,
                                              double& sinSun, double& cosSun, double& sinMoon, double& cosMoon) {
    if (!(std::fabs(t) < 1e9)) {
        sinCos(c.zmos + zns * t, sinSun, cosSun);
        sinCos(c.zmol + znl * t, sinMoon, cosMoon);
        return;
    }
    const double grid = BodyGrid * std::nearbyint(t * (1.0 / BodyGrid));
    if (!in.haveBodies || in.bodiesTime != grid) {
        in.haveBodies = true;
        in.bodiesTime = grid;
        sinCos(c.zmos + zns * grid, in.sinSun, in.cosSun);
        sinCos(c.zmol + znl * grid, in.sinMoon, in.cosMoon);
    }
    const double dt = t - grid;
    addTinyAngle(in.sinSun, in.cosSun, zns * dt, sinSun, cosSun);
    addTinyAngle(in.sinMoon, in.cosMoon, znl * dt, sinMoon, cosMoon);
}

[[gnu::always_inline]] inline void applyLunarSolarPeriodics(const DeepSpaceCoefficients& c, DeepSpaceIntegrator& in,
                                                            double t, PeriodicElements& p) {
    double sinSun, cosSun, sinMoon, cosMoon;
    bodyAngles(c, in, t, sinSun, cosSun, sinMoon, cosMoon);
    const BodyTerms sun = bodyTerms(sinSun, cosSun, zes);
    const double ses = c.se2 * sun.f2 + c.se3 * sun.f3;
    const double sis = c.si2 * sun.f2 + c.si3 * sun.f3;
    const double sls = c.sl2 * sun.f2 + c.sl3 * sun.f3 + c.sl4 * sun.sinzf;
    const double sghs = c.sgh2 * sun.f2 + c.sgh3 * sun.f3 + c.sgh4 * sun.sinzf;
    const double shs = c.sh2 * sun.f2 + c.sh3 * sun.f3;
    const BodyTerms moon = bodyTerms(sinMoon, cosMoon, zel);
    const double sel = c.ee2 * moon.f2 + c.e3 * moon.f3;
    const double sil = c.xi2 * moon.f2 + c.xi3 * moon.f3;
    const double sll = c.xl2 * moon.f2 + c.xl3 * moon.f3 + c.xl4 * moon.sinzf;
    const double sghl = c.xgh2 * moon.f2 + c.xgh3 * moon.f3 + c.xgh4 * moon.sinzf;
    const double shll = c.xh2 * moon.f2 + c.xh3 * moon.f3;
    const double pe = ses + sel;
    const double pinc = sis + sil;
    const double pl = sls + sll;
    double pgh = sghs + sghl;
    double ph = shs + shll;

    // The inclination moves from the epoch's by the secular rate and pinc.
    const double inclm = p.inclp;
    p.inclp = inclm + pinc;
    p.ep = p.ep + pe;
    sinCosOfSum(p.inclp, c.sinio, c.cosio, p.inclp - c.inclo, p.sinip, p.cosip);
    const double sinip = p.sinip, cosip = p.cosip;
    // The node's sine and cosine before the periodics: they need not wait
    // for them.
    double sinop, cosop;
    sinCos(p.nodep, sinop, cosop);
    if (p.inclp >= 0.2) {
        // The periodics move the node, the perigee and mp + argpp by small
        // terms, which turn the sines and cosines of the angles before them.
        double sinArgument, cosArgument, sinMean, cosMean;
        sinCos(p.argpp, sinArgument, cosArgument);
        sinCos(p.mp + p.argpp, sinMean, cosMean);
        ph = ph / sinip;
        pgh = pgh - cosip * ph;
        p.argpp = p.argpp + pgh;
        p.nodep = p.nodep + ph;
        p.mp = p.mp + pl;
        sinCosOfSum(p.nodep, sinop, cosop, ph, p.sinnodep, p.cosnodep);
        sinCosOfSum(p.argpp, sinArgument, cosArgument, pgh, p.sinargpp, p.cosargpp);
        sinCosOfSum(p.mp + p.argpp, sinMean, cosMean, pl + pgh, p.sinMeanArgument, p.cosMeanArgument);
    } else {
        // Lyddane's modification: the node through its direction cosines,
        // which stay defined near zero inclination.
        double alfdp = sinip * sinop;
        double betdp = sinip * cosop;
        const double dalf = ph * cosop + pinc * cosip * sinop;
        const double dbet = -ph * sinop + pinc * cosip * cosop;
        alfdp = alfdp + dalf;
        betdp = betdp + dbet;
        p.nodep = turnsRemoved(p.nodep);
        double xls = p.mp + p.argpp + cosip * p.nodep;
        const double dls = pl + pgh - pinc * p.nodep * sinip;
        xls = xls + dls;
        // The node is the angle of (alfdp, betdp), taken within half a
        // turn of the one before: that one plus the turn between them.
        const double xnoh = p.nodep;
        p.nodep = xnoh + turnFrom(sinop, cosop, alfdp, betdp);
        const double norm = std::sqrt(alfdp * alfdp + betdp * betdp);
        const double inverseNorm = norm > 0.0 ? 1.0 / norm : 0.0;
        p.sinnodep = norm > 0.0 ? alfdp * inverseNorm : 0.0;
        p.cosnodep = norm > 0.0 ? betdp * inverseNorm : 1.0;
        p.mp = p.mp + pl;
        p.argpp = xls - p.mp - cosip * p.nodep;
        sinCos(p.argpp, p.sinargpp, p.cosargpp);
        sinCos(p.mp + p.argpp, p.sinMeanArgument, p.cosMeanArgument);
    }
}

// (xke / nm) to the 2/3: without a resonance the mean motion stays the
// epoch's; with one it stays within a small fraction x of it, where
// (1 + x) to the -2/3 is its series to the fifth power (good to 1e-18
// below x = 1e-3).
[[gnu::always_inline]] inline double semiMajorAxisOfMeanMotion(const DeepSpaceCoefficients& c, double nm) {
    if (c.irez == 0) return c.aoBase;
    // nm - no is exact where they are this close.
    const double x = (nm - c.noUnkozai) * c.inverseNoUnkozai;
    if (std::fabs(x) >= 1e-3) return std::pow(xke / nm, x2o3);
    constexpr double k1 = -2.0 / 3.0, k2 = 5.0 / 9.0, k3 = -40.0 / 81.0, k4 = 110.0 / 243.0, k5 = -308.0 / 729.0;
    return c.aoBase * (1.0 + x * (k1 + x * (k2 + x * (k3 + x * (k4 + x * k5)))));
}

[[noreturn]] void cannotPropagate(double t, double e, double a, double radiusKm, const char* reason) {
    throw OrbitDecayedError(t, e, a, radiusKm, reason);
}

}  // namespace

double meanSiderealAngleIau82(double julianDayUt1) {
    const double tut1 = (julianDayUt1 - 2451545.0) / 36525.0;
    double temp = -6.2e-6 * tut1 * tut1 * tut1 + 0.093104 * tut1 * tut1 +
                  (876600.0 * 3600.0 + 8640184.812866) * tut1 + 67310.54841;  // seconds of time
    temp = std::fmod(temp * angle::ExactRadiansPerDegree / 240.0, twopi);
    if (temp < 0.0) temp += twopi;
    return temp;
}

double unKozaiMeanMotion(const ElementSet& el) {
    const PaperElements p = paperElements(el);
    return unKozai(p.noKozai, p.ecco, p.inclo);
}

bool isDeepSpaceElementSet(const ElementSet& el) { return twopi / unKozaiMeanMotion(el) >= 225.0; }

DeepSpaceCoefficients initialiseDeepSpace(const ElementSet& el) {
    DeepSpaceCoefficients c;
    c.epoch1950 = epochDays1950(el);
    const PaperElements p = paperElements(el);
    c.ecco = p.ecco;
    c.inclo = p.inclo;
    c.nodeo = p.nodeo;
    c.argpo = p.argpo;
    c.mo = p.mo;
    c.bstar = el.bstar;
    c.noUnkozai = unKozai(p.noKozai, p.ecco, p.inclo);
    c.inverseNoUnkozai = 1.0 / c.noUnkozai;
    c.gsto = meanSiderealAngleIau82(c.epoch1950 + 2433281.5);

    // The secular and drag coefficients of the near-Earth part, by the
    // initialisation all the models share (orbit/sgp4/Sgp4.h), from the
    // un-Kozai'd mean motion and its semi-major axis.
    Sgp4Coefficients n;
    const double omeosq = 1.0 - c.ecco * c.ecco;
    const double cosio = std::cos(c.inclo);
    const double ao = std::pow(xke / c.noUnkozai, x2o3);
    n.XNODP = c.noUnkozai;
    n.AODP = ao;
    n.COSIO = cosio;
    n.THETA2 = cosio * cosio;
    n.X3THM1 = 3.0 * n.THETA2 - 1.0;
    n.BETAO2 = omeosq;
    n.BETAO = std::sqrt(omeosq);
    const InitialisationTerms terms = initialiseDragAndSecularRates(n, c.ecco, c.inclo, c.argpo, c.bstar);
    c.cc1 = n.C1;
    c.cc4 = n.C4;
    c.mdot = n.XMDOT;
    c.argpdot = n.OMGDOT;
    c.nodedot = n.XNODOT;
    const double xpidot = c.argpdot + c.nodedot;
    c.nodecf = 3.5 * omeosq * terms.XHDOT1 * c.cc1;
    c.t2cof = 1.5 * c.cc1;
    c.sinio = n.SINIO;
    c.cosio = cosio;
    c.aoBase = ao;

    const LunarSolarTerms ls = lunarSolarTerms(c);
    secularAndResonanceTerms(c, ls, xpidot);
    return c;
}

namespace {

// The deep-space equations.
[[gnu::always_inline]] inline DeepSpaceVectors deepSpace(const DeepSpaceCoefficients& c,
                                                         DeepSpaceIntegrator& integrator, double t) {
    // Secular gravity and drag (the simplified drag equations).
    const double xmdf = c.mo + c.mdot * t;
    const double argpdf = c.argpo + c.argpdot * t;
    const double nodedf = c.nodeo + c.nodedot * t;
    const double t2 = t * t;
    const double tempa = 1.0 - c.cc1 * t;
    const double tempe = c.bstar * c.cc4 * t;
    const double templ = c.t2cof * t2;
    MeanElements m{c.ecco, argpdf, c.inclo, xmdf, nodedf + c.nodecf * t2, c.noUnkozai};
    bindIntegrator(c, integrator);

    applySecularAndResonance(c, integrator, t, m);
    if (!(m.nm > 0.0)) cannotPropagate(t, m.em, 0.0, 0.0, "mean motion at or below zero");
    const double aBase = semiMajorAxisOfMeanMotion(c, m.nm);
    const double am = aBase * tempa * tempa;
    const double inverseAm = 1.0 / am;
    const double nm = xke / (am * std::sqrt(am));
    double em = m.em - tempe;
    if (!(em < 1.0 && em >= -0.001)) cannotPropagate(t, em, am, 0.0, "eccentricity out of range");
    if (em < 1.0e-6) em = 1.0e-6;
    const double mm = m.mm + c.noUnkozai * templ;
    double xlm = mm + m.argpm + m.nodem;
    const double nodem = turnsRemoved(m.nodem);
    const double argpm = turnsRemoved(m.argpm);
    xlm = turnsRemoved(xlm);
    PeriodicElements p{em, m.inclm, nodem, argpm, turnsRemoved(xlm - argpm - nodem), 0, 0, 0, 0, 0, 0, 0, 0};

    applyLunarSolarPeriodics(c, integrator, t, p);
    if (p.inclp < 0.0) {
        p.inclp = -p.inclp;
        p.sinip = -p.sinip;
        p.nodep = p.nodep + pi;
        p.sinnodep = -p.sinnodep;
        p.cosnodep = -p.cosnodep;
        p.argpp = p.argpp - pi;
        p.sinargpp = -p.sinargpp;
        p.cosargpp = -p.cosargpp;
        p.sinMeanArgument = -p.sinMeanArgument;
        p.cosMeanArgument = -p.cosMeanArgument;
    }
    if (!(p.ep >= 0.0 && p.ep <= 1.0)) cannotPropagate(t, p.ep, am, 0.0, "eccentricity out of range");

    // Long-period periodics with the perturbed inclination.
    const double sinip = p.sinip;
    const double cosip = p.cosip;
    const double aycof = -0.5 * j3oj2 * sinip;
    const double xlcof = std::fabs(cosip + 1.0) > 1.5e-12
                             ? -0.25 * j3oj2 * sinip * (3.0 + 5.0 * cosip) / (1.0 + cosip)
                             : -0.25 * j3oj2 * sinip * (3.0 + 5.0 * cosip) / 1.5e-12;
    // Kepler's equation starts from u = xl - nodep, which is mp + argpp and
    // a small long-period term: its sine and cosine follow from those of
    // mp + argpp.
    const double sinargpp = p.sinargpp, cosargpp = p.cosargpp;
    const double sinMeanArgument = p.sinMeanArgument, cosMeanArgument = p.cosMeanArgument;
    const LongPeriodTerms terms = longPeriodics(p.ep, sinargpp, cosargpp, am, 1.0 - p.ep * p.ep, xlcof, aycof);
    const double axnl = terms.AXN, aynl = terms.AYN, longPeriod = terms.XLL;
    const double xl = p.mp + p.argpp + p.nodep + longPeriod;

    // Kepler's equation, steps held to 0.95 radians, to 1e-12 in at most 10
    // passes. Each pass uses the sine and cosine of eo1 at its start, and
    // those of the last pass's start serve after the loop, as in the paper;
    // after a step below LargeAngle they follow from those of the pass
    // before (sinCosTurned). The steps are Halley's:
    // with the residual g, the slope d and the curvature k of Kepler's
    // function, g d / (d^2 + g k / 2) in place of Newton's g / d. It
    // converges to the same root, with the cube of the error where Newton's
    // step gives its square, so eccentric orbits need fewer passes.
    const double u = turnsRemoved(xl - p.nodep);
    double eo1 = u;
    double tem5 = 9999.9;
    double sineo1, coseo1;
    sinCosOfSum(u, sinMeanArgument, cosMeanArgument, longPeriod, sineo1, coseo1);
    for (int ktr = 1;; ++ktr) {
        const double slope = 1.0 - coseo1 * axnl - sineo1 * aynl;
        const double residual = u - aynl * coseo1 + axnl * sineo1 - eo1;
        const double curvature = axnl * sineo1 - aynl * coseo1;
        tem5 = residual * slope / (slope * slope + 0.5 * residual * curvature);
        if (std::fabs(tem5) >= 0.95) tem5 = tem5 > 0.0 ? 0.95 : -0.95;
        eo1 = eo1 + tem5;
        if (!(std::fabs(tem5) >= 1.0e-12) || ktr >= 10) break;
        sinCosTurned(eo1, sineo1, coseo1, tem5, sineo1, coseo1);
    }

    // The short-period periodics and the orientation, shared by the models
    // (orbit/sgp4/Periodics.h), with the perturbed inclination.
    const double cosisq = cosip * cosip;
    ShortPeriodInput tail;
    tail.A = am;
    tail.inverseA = inverseAm;
    tail.sqrtA = std::sqrt(am);
    tail.XN = nm;
    tail.AXN = axnl;
    tail.AYN = aynl;
    tail.SINEPW = sineo1;
    tail.COSEPW = coseo1;
    tail.XINC = p.inclp;
    tail.SINI = sinip;
    tail.COSI = cosip;
    tail.X3THM1 = 3.0 * cosisq - 1.0;
    tail.X1MTH2 = 1.0 - cosisq;
    tail.X7THM1 = 7.0 * cosisq - 1.0;
    tail.XNODE = p.nodep;
    tail.sinXNODE = p.sinnodep;
    tail.cosXNODE = p.cosnodep;
    const ShortPeriodResult result = shortPeriodics(tail);
    if (!(result.PL >= 0.0)) cannotPropagate(t, p.ep, am, 0.0, "semi-latus rectum below zero");
    const double mrt = result.RK;
    DeepSpaceVectors out{result.positionKm, result.velocityKms};
    const bool finite = std::isfinite(out.positionKm.x) && std::isfinite(out.positionKm.y) &&
                        std::isfinite(out.positionKm.z) && std::isfinite(out.velocityKms.x) &&
                        std::isfinite(out.velocityKms.y) && std::isfinite(out.velocityKms.z);
    if (!finite) cannotPropagate(t, p.ep, am, mrt * radiusearthkm, "no finite position");
    if (mrt < 1.0) cannotPropagate(t, p.ep, am, mrt * radiusearthkm, "radius below the Earth's equatorial radius");
    return out;
}

}  // namespace

DeepSpaceVectors propagateDeepSpace(const DeepSpaceCoefficients& c, DeepSpaceIntegrator& integrator, double t) {
    return deepSpace(c, integrator, t);
}

}  // namespace zentrack

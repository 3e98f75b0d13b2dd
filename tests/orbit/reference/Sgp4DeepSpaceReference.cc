// The deep-space equations of SGP4 (SDP4) as "Revisiting Spacetrack Report
// #3" (Vallado, Crawford, Hujsak, Kelso, AIAA 2006-6753) gives them in its
// improved mode, written out for reading: the reference the deep-space
// propagator (orbit/sgp4/Sgp4DeepSpace.h) is checked against. Everything
// is computed again on every call from the element set's own fields:
// std::sin, std::cos, std::atan2 and std::pow for every angle and power;
// the Sun's and the Moon's mean anomalies taken at t itself; the resonance
// integrated from the epoch to t in the paper's fixed 720-minute steps;
// Kepler's equation by the paper's Newton iteration (to 1e-12, steps held
// to 0.95, at most ten passes, the sine and cosine of the last pass's
// start used after it); the node of Lyddane's modification by atan2 within
// half a turn of the one before. tests/orbit/test_sgp4_reference.py checks
// it against python3-sgp4.
#include <cmath>

#include "Sgp4Reference.h"

namespace zentrack::reference {

namespace {

// The constants of the paper (WGS-72 as the element sets use it).
constexpr double pi = 3.14159265358979323846;
constexpr double twopi = 2.0 * pi;
// Exponent of Kepler's third law in these units: a = (xke / n)^(2/3), with a in Earth radii and n
// in radians per minute.
constexpr double x2o3 = 2.0 / 3.0;
constexpr double radiusearthkm = 6378.135;
constexpr double xke = 0.0743669161;  // the element sets' value (WGS-72 as first published)
constexpr double j2 = 0.001082616;
constexpr double j3 = -0.00000253881;
constexpr double j4 = -0.00000165597;
constexpr double j3oj2 = j3 / j2;
// Turns a velocity in the model's own units into km/s: 6378.135 * 0.0743669161 / 60 is about
// 7.9054.
const double vkmpersec = radiusearthkm * xke / 60.0;
constexpr double rptim = 4.37526908801129966e-3;  // the Earth's rotation, radians per minute
// Eccentricities of the Sun's (zes) and the Moon's (zel) orbit. They set the size of the 2 e sin M
// correction from mean to true anomaly in deepSpace.
constexpr double zes = 0.01675, zel = 0.05490;
// Mean motions of the Sun and the Moon in radians per minute. They must agree with the daily rates
// behind zmos and zmol: 1.19459e-5 * 1440 is about 0.017202, and 1.5835218e-4 * 1440 is about
// 0.228027, which is 0.22997150 - 0.0019443680.
constexpr double zns = 1.19459e-5, znl = 1.5835218e-4;
constexpr double c1ss = 2.9864797e-6, c1l = 4.7968065e-7;
// Sine and cosine of the obliquity of the ecliptic. The set-up of the Moon's orbit repeats the
// same two values as literals, so a change here has to be made there too.
constexpr double zsinis = 0.39785416, zcosis = 0.91744867;
constexpr double zcosgs = 0.1945905, zsings = -0.98088458;
// Below 3 degrees of inclination (or above 177) the node's lunar-solar
// rate is left out.
constexpr double lowInclination = 5.2359877e-2;

// What the initialisation leaves for the time-dependent part, with the
// paper's names.
struct Coefficients {
    // Days from 1949 December 31 0h UT. Adding 2433281.5 gives the Julian date back, and adding
    // 18261.5 gives the day count from 1900 that the lunar and solar series use.
    double epoch1950 = 0;
    // The epoch elements, angles in radians. noUnkozai is in radians per minute with the Kozai
    // term already removed, so it differs slightly from the element set's own mean motion.
    double ecco = 0, inclo = 0, nodeo = 0, argpo = 0, mo = 0, bstar = 0, noUnkozai = 0;
    // Drag coefficients and secular rates per minute. cc1, and through it nodecf and t2cof,
    // already contains bstar; cc4 does not, and deepSpace multiplies it in.
    double cc1 = 0, cc4 = 0, mdot = 0, argpdot = 0, nodedot = 0, nodecf = 0, t2cof = 0;
    double gsto = 0;
    // Solar periodic amplitudes. The digit tells the factor each one takes in deepSpace: 2 goes
    // with f2, 3 with f3 and 4 with the sine of the true anomaly.
    double se2 = 0, se3 = 0, si2 = 0, si3 = 0, sl2 = 0, sl3 = 0, sl4 = 0, sgh2 = 0, sgh3 = 0, sgh4 = 0, sh2 = 0,
           sh3 = 0;
    // The lunar counterparts, with the same meaning of the final digit.
    double ee2 = 0, e3 = 0, xi2 = 0, xi3 = 0, xl2 = 0, xl3 = 0, xl4 = 0, xgh2 = 0, xgh3 = 0, xgh4 = 0, xh2 = 0,
           xh3 = 0;
    // Mean anomalies of the Moon and the Sun at the epoch; deepSpace carries them on to t with znl
    // and zns.
    double zmol = 0, zmos = 0;
    // Lunar-solar secular rates per minute of eccentricity, inclination, mean anomaly, node and
    // argument of perigee, the Sun's and the Moon's shares added together.
    double dedt = 0, didt = 0, dmdt = 0, dnodt = 0, domdt = 0;
    // Resonance class: 0 for none, 1 for one-day, 2 for half-day. It decides which of the
    // coefficients below are filled in; the others stay zero.
    int irez = 0;
    double d2201 = 0, d2211 = 0, d3210 = 0, d3222 = 0, d4410 = 0, d4422 = 0, d5220 = 0, d5232 = 0, d5421 = 0,
           d5433 = 0;
    double del1 = 0, del2 = 0, del3 = 0;
    // xlamo is the resonance angle at the epoch. xfact is that angle's rate less the mean motion,
    // so that xni + xfact is the full rate while xni varies.
    double xfact = 0, xlamo = 0;
};

// The message travels with the failed flag; position and velocity keep whatever Result starts
// with, so a caller has to look at the flag first.
Result failure(const char* reason) {
    Result r;
    r.failed = true;
    r.reason = reason;
    return r;
}

// Quantities of the lunar-solar set-up that the resonance set-up reuses.
struct LunarSolarTerms {
    double sinim, cosim, emsq;
    // The ss and sz names hold the Sun's values, the s and z names the Moon's. Terms needed only
    // by the periodic coefficients are not handed on.
    double s1, s2, s3, s4, s5, ss1, ss2, ss3, ss4, ss5;
    double z1, z3, z11, z13, z21, z23, z31, z33;
    double sz1, sz3, sz11, sz13, sz21, sz23, sz31, sz33;
};

// The lunar and solar periodic coefficients at the epoch.
LunarSolarTerms lunarSolarTerms(Coefficients& c) {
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
    // The Moon's node on the ecliptic moves backwards by 9.2422029e-4 radians a day, one turn in
    // about 6798 days or 18.6 years.
    const double xnodce = std::fmod(4.5236020 - 9.2422029e-4 * day, twopi);
    const double stem = std::sin(xnodce), ctem = std::cos(xnodce);
    // Cosine of the Moon's inclination to the equator. It stays between about 0.878 and 0.949, so
    // zsinil is at least about 0.31 and the divisions by it below are well defined.
    const double zcosil = 0.91375164 - 0.03568096 * ctem;
    const double zsinil = std::sqrt(1.0 - zcosil * zcosil);
    const double zsinhl = 0.089683511 * stem / zsinil;
    // The positive root is the right one: the sine is below 0.29 in size, so the lunar node on the
    // equator stays within a quarter turn of the equinox.
    const double zcoshl = std::sqrt(1.0 - zsinhl * zsinhl);
    const double gam = 5.8351514 + 0.0019443680 * day;
    double zx = 0.39785416 * stem / zsinil;
    const double zy = zcoshl * ctem + 0.91744867 * zsinhl * stem;
    // zx changes meaning here. It was a sine-like component; now it is an angle, and the next line
    // turns it into the argument of the Moon's perigee counted from the equator.
    zx = std::atan2(zx, zy);
    zx = gam + zx - xnodce;
    const double zcosgl = std::cos(zx), zsingl = std::sin(zx);

    // First the Sun, then the Moon.
    double zcosg = zcosgs, zsing = zsings, zcosi = zcosis, zsini = zsinis;
    // zcosh and zsinh belong to the satellite's node measured from the perturbing body's node. The
    // Sun's node is at longitude zero, so the satellite's own node serves unchanged.
    double zcosh = cnodm, zsinh = snodm, cc = c1ss;
    const double xnoi = 1.0 / nm;
    double s1 = 0, s2 = 0, s3 = 0, s4 = 0, s5 = 0, s6 = 0, s7 = 0;
    double z1 = 0, z2 = 0, z3 = 0, z11 = 0, z12 = 0, z13 = 0, z21 = 0, z22 = 0, z23 = 0, z31 = 0, z32 = 0, z33 = 0;
    double ss6 = 0, ss7 = 0, sz2 = 0, sz12 = 0, sz22 = 0, sz32 = 0;
    // Both bodies go through the same formulae. The first pass is saved as the Sun's terms; what
    // is left in the local variables after the second is the Moon's.
    for (int body = 1; body <= 2; ++body) {
        // The a terms express the perturbing body's orbit axes in the satellite's orbit: first
        // through the difference of the nodes (a1, a3, a7 to a10), then through the satellite's
        // inclination (a2, a4, a5, a6).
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

        // The x terms turn the a terms by the argument of perigee, so that they refer to the
        // satellite's line of apsides.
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
        // z1 to z3 are doubled and completed in place. This has to follow the lines above that
        // form them, and z31 to z33 must already hold this body's values.
        z1 = z1 + z1 + betasq * z31;
        z2 = z2 + z2 + betasq * z32;
        z3 = z3 + z3 + betasq * z33;
        s3 = cc * xnoi;
        // s2 and s4 come from s3, and s1 from s4, so the order matters. s1 carries the
        // eccentricity as a factor: for a circular orbit it is zero, and with it the secular and
        // periodic changes of eccentricity.
        s2 = -0.5 * s3 / rtemsq;
        s4 = s3 * rtemsq;
        s1 = -15.0 * em * s4;
        s5 = x1 * x3 + x2 * x4;
        s6 = x2 * x3 + x1 * x4;
        s7 = x2 * x4 - x1 * x3;

        // Keeps the Sun's results before the second pass overwrites them, then loads the Moon's
        // geometry and strength. zcosh and zsinh become the cosine and sine of the satellite's
        // node minus the Moon's.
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

    // Mean longitude less the longitude of perigee (gam) gives the Moon's mean anomaly.
    c.zmol = std::fmod(4.7199672 + 0.22997150 * day - gam, twopi);
    c.zmos = std::fmod(6.2565837 + 0.017201977 * day, twopi);

    // Solar periodic coefficients.
    c.se2 = 2.0 * out.ss1 * ss6;
    c.se3 = 2.0 * out.ss1 * ss7;
    c.si2 = 2.0 * out.ss2 * sz12;
    c.si3 = 2.0 * out.ss2 * (out.sz13 - out.sz11);
    c.sl2 = -2.0 * out.ss3 * sz2;
    c.sl3 = -2.0 * out.ss3 * (out.sz3 - out.sz1);
    // The fourth coefficients scale with the perturbing body's own eccentricity, hence zes here
    // and zel in the lunar set.
    c.sl4 = -2.0 * out.ss3 * (-21.0 - 9.0 * emsq) * zes;
    c.sgh2 = 2.0 * out.ss4 * sz32;
    c.sgh3 = 2.0 * out.ss4 * (out.sz33 - out.sz31);
    c.sgh4 = -18.0 * out.ss4 * zes;
    c.sh2 = -2.0 * out.ss2 * sz22;
    c.sh3 = -2.0 * out.ss2 * (out.sz23 - out.sz21);

    // Lunar periodic coefficients.
    c.ee2 = 2.0 * s1 * s6;
    // From here the plain s and z variables are meant, which hold the Moon's values since the loop
    // ended.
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
void secularAndResonanceTerms(Coefficients& c, const LunarSolarTerms& ls, double xpidot) {
    const double q22 = 1.7891679e-6, q31 = 2.1460748e-6, q33 = 2.2123015e-7;
    const double root22 = 1.7891679e-6, root44 = 7.3636953e-9, root54 = 2.1765803e-9;
    const double root32 = 3.7393792e-7, root52 = 1.1428639e-7;
    const double nm = c.noUnkozai;
    const double em = c.ecco;
    const double inclm = c.inclo;
    const double sinim = ls.sinim, cosim = ls.cosim, emsq = ls.emsq;

    c.irez = 0;
    // In revolutions per day this window is 0.8 to 1.2, both ends excluded. A geostationary mean
    // motion of 1.0027, or 0.004375 radians per minute, falls inside.
    if (nm < 0.0052359877 && nm > 0.0034906585) c.irez = 1;
    // About 1.89 to 2.12 revolutions per day, and only from eccentricity 0.5 up. An orbit of 2.0
    // revolutions with eccentricity 0.7 gets class 2; a nearly circular one with the same period
    // stays at 0. The two windows do not overlap, so this cannot undo the choice above.
    if (nm >= 8.26e-3 && nm <= 9.24e-3 && em >= 0.5) c.irez = 2;

    // Solar secular terms.
    const double ses = ls.ss1 * zns * ls.ss5;
    const double sis = ls.ss2 * zns * (ls.sz11 + ls.sz13);
    const double sls = -zns * ls.ss3 * (ls.sz1 + ls.sz3 - 14.0 - 6.0 * emsq);
    const double sghs = ls.ss4 * zns * (ls.sz31 + ls.sz33 - 6.0);
    double shs = -zns * ls.ss2 * (ls.sz21 + ls.sz23);
    // The node's rate is divided by sin i, which grows without limit towards 0 and 180 degrees; in
    // both bands the numerator is dropped instead.
    const bool nearEquatorial = inclm < lowInclination || inclm > pi - lowInclination;
    if (nearEquatorial) shs = 0.0;
    // At inclination exactly 0 the numerator is already zero, and dividing would give 0/0, a NaN
    // that would spread through all the angles.
    if (sinim != 0.0) shs = shs / sinim;
    // A moving node shifts the point from which perigee is counted, so cos i times the node's rate
    // is taken off the perigee's rate.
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
    // The Moon's share gets the same two steps, division by sin i and the cos i correction, under
    // the same guard against a zero sine.
    if (sinim != 0.0) {
        c.domdt = c.domdt - cosim / sinim * shll;
        c.dnodt = c.dnodt + shll / sinim;
    }

    // Without resonance the d, del, xlamo and xfact fields stay zero; deepSpace tests irez before
    // it uses them.
    if (c.irez == 0) return;
    const double theta = std::fmod(c.gsto, twopi);
    // Inverse of the semi-major axis in Earth radii. For n = 0.0043752 it is about 0.1513, an axis
    // of about 6.61 radii.
    const double aonv = std::pow(nm / xke, x2o3);

    if (c.irez == 2) {
        // Half-day resonance (Molniya, GPS at high eccentricity).
        const double cosisq = cosim * cosim;
        const double eoc = em * emsq;
        const double g201 = -0.306 - (em - 0.64) * 0.440;
        // Left unset here because both sides of each split below assign their whole group; a new
        // branch must do so too.
        double g211, g310, g322, g410, g422, g520, g521, g532, g533;
        // The g functions are polynomials in the eccentricity, fitted in pieces. An eccentricity
        // of exactly 0.65 still uses this first set.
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
            // g520 alone has three pieces, with limits at 0.65 and 0.715. For e = 0.68 it takes
            // the quadratic below, while g521, g532 and g533 still use their set for e under 0.7.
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
        // temp1 starts as 3 n^2 / a^2 and gains one more factor 1/a before each higher degree:
        // a^-3 for the 32 terms, a^-4 for 44, a^-5 for 52 and 54. The blocks therefore cannot be
        // reordered.
        double temp1 = 3.0 * xno2 * ainv2;
        double temp = temp1 * root22;
        c.d2201 = temp * f220 * g201;
        c.d2211 = temp * f221 * g211;
        temp1 = temp1 * aonv;
        temp = temp1 * root32;
        c.d3210 = temp * f321 * g310;
        c.d3222 = temp * f322 * g322;
        temp1 = temp1 * aonv;
        // The factor 2 goes with the terms whose angle contains twice the resonance angle: d4410,
        // d4422, d5421 and d5433, the ones resonanceRates pairs with x2li.
        temp = 2.0 * temp1 * root44;
        c.d4410 = temp * f441 * g410;
        c.d4422 = temp * f442 * g422;
        temp1 = temp1 * aonv;
        temp = temp1 * root52;
        c.d5220 = temp * f522 * g520;
        c.d5232 = temp * f523 * g532;
        // Degree 5 again, so temp1 is used as it stands, without another factor of aonv.
        temp = 2.0 * temp1 * root54;
        c.d5421 = temp * f542 * g521;
        c.d5433 = temp * f543 * g533;
        // The half-day angle is M + 2 node - 2 theta. deepSpace solves this same relation for M
        // after the integration, so the two must be changed together.
        c.xlamo = std::fmod(c.mo + c.nodeo + c.nodeo - theta - theta, twopi);
        // The rate of that angle with every secular part included, less the mean motion, which the
        // integration supplies as xni.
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
        // This local del1 is only the common factor 3 n^2 / a^2; the field c.del1 is the finished
        // coefficient and is formed from it further down.
        const double del1 = 3.0 * nm * nm * aonv * aonv;
        c.del2 = 2.0 * del1 * f220 * g200 * q22;
        c.del3 = 3.0 * del1 * f330 * g300 * q33 * aonv;
        c.del1 = del1 * f311 * g310 * q31 * aonv;
        // The one-day angle is M + node + argument of perigee - theta, the satellite's mean
        // longitude over the turning Earth.
        c.xlamo = std::fmod(c.mo + c.nodeo + c.argpo - theta, twopi);
        c.xfact = c.mdot + xpidot - rptim + c.dmdt + c.domdt + c.dnodt - c.noUnkozai;
    }
}


// The IAU-82 mean sidereal angle of a UT1 Julian date.
double gstime(double jdut1) {
    // Julian centuries from 2000 January 1 12h; negative for earlier dates.
    const double tut1 = (jdut1 - 2451545.0) / 36525.0;
    double temp = -6.2e-6 * tut1 * tut1 * tut1 + 0.093104 * tut1 * tut1 +
                  (876600.0 * 3600.0 + 8640184.812866) * tut1 + 67310.54841;  // seconds of time
    // 240 seconds of time make one degree. At tut1 = 0 the sum is 67310.54841 seconds, which gives
    // 280.46 degrees or about 4.895 radians.
    temp = std::fmod(temp * (pi / 180.0) / 240.0, twopi);
    // std::fmod keeps the sign of its argument, so dates before 2000 can come out negative and are
    // brought into 0 to 2 pi here.
    if (temp < 0.0) temp += twopi;
    return temp;
}

// Turns the element set into radians and minutes, strips the Kozai term from the mean motion, then
// derives drag and gravity rates, and last the lunar-solar and resonance terms. Two-digit years
// below 57 count as 20xx, the rest as 19xx: 56 is 2056 and 57 is 1957.
Coefficients initialise(const ElementSet& el) {
    Coefficients c;
    // Days from 1949 December 31 0h UT to the epoch: the Julian date of 0h
    // of the epoch's day plus the fraction of the day.
    const int year = el.epochYear < 57 ? 2000 + static_cast<int>(el.epochYear) : 1900 + static_cast<int>(el.epochYear);
    // Julian date of January 1 at 0h. For 2000: 734000 - 3500 + 31 + 1721013.5 = 2451544.5.
    const double january1 = 367.0 * year - std::floor(7.0 * year * 0.25) + 30.0 + 1.0 + 1721013.5;
    const double wholeDay = std::floor(el.epochDay);
    // Days of the year count from 1, so one is taken off. Year 2000, day 1.5 gives 2451544.5 here,
    // and epoch1950 becomes 18263.5 once the half day is added.
    const double julianDay0h = january1 - 1.0 + wholeDay;
    c.epoch1950 = (julianDay0h + (el.epochDay - wholeDay)) - 2433281.5;

    const double deg2rad = pi / 180.0;
    c.ecco = el.eccentricity;
    c.inclo = el.inclinationDeg * deg2rad;
    c.nodeo = el.raanDeg * deg2rad;
    c.argpo = el.argPerigeeDeg * deg2rad;
    c.mo = el.meanAnomalyDeg * deg2rad;
    c.bstar = el.bstar;
    // Revolutions per day to radians per minute: 1.0027 divided by 229.18 is about 0.004375.
    const double noKozai = el.meanMotionRevDay / (1440.0 / twopi);

    // The mean motion without the Kozai J2 term.
    const double cosio = std::cos(c.inclo);
    const double cosio2 = cosio * cosio;
    const double omeosq = 1.0 - c.ecco * c.ecco;
    const double rteosq = std::sqrt(omeosq);
    // The Kozai correction depends on the axis, which depends on the corrected motion. A first
    // axis ak gives a first del, that gives the better axis adel, and del is formed again from
    // adel before the mean motion is divided by 1 + del.
    const double ak = std::pow(xke / noKozai, x2o3);
    const double d1 = 0.75 * j2 * (3.0 * cosio2 - 1.0) / (rteosq * omeosq);
    double del = d1 / (ak * ak);
    const double adel = ak * (1.0 - del * del - del * (1.0 / 3.0 + 134.0 * del * del / 81.0));
    del = d1 / (adel * adel);
    c.noUnkozai = noKozai / (1.0 + del);
    const double no = c.noUnkozai;
    const double ao = std::pow(xke / no, x2o3);
    const double con41 = 3.0 * cosio2 - 1.0;
    const double x1mth2 = 1.0 - cosio2;
    c.gsto = gstime(c.epoch1950 + 2433281.5);

    // The near-Earth secular and drag coefficients.
    double sfour = 78.0 / radiusearthkm + 1.0;
    double qzms24 = std::pow((120.0 - 78.0) / radiusearthkm, 4.0);
    // Height of perigee in km above the equatorial radius; it selects the constants of the drag
    // model's density function.
    const double perige = (ao * (1.0 - c.ecco) - 1.0) * radiusearthkm;
    // Low perigees move the lower reference height down. A perigee of 130 km gives sfour = 52 and
    // (68 / 6378.135)^4; below 98 km it is held at 20. The values join up at both limits: 156 - 78
    // = 78 and 98 - 78 = 20.
    if (perige < 156.0) {
        sfour = perige - 78.0;
        if (perige < 98.0) sfour = 20.0;
        qzms24 = std::pow((120.0 - sfour) / radiusearthkm, 4.0);
        // Only now does sfour change from a height in km to a distance in Earth radii; the line
        // above still needs the km.
        sfour = sfour / radiusearthkm + 1.0;
    }
    const double pinvsq = 1.0 / (ao * ao * omeosq * omeosq);
    const double tsi = 1.0 / (ao - sfour);
    const double eta = ao * c.ecco * tsi;
    const double etasq = eta * eta;
    const double eeta = c.ecco * eta;
    // The absolute value keeps the power of 3.5 below real when eta is larger than 1.
    const double psisq = std::fabs(1.0 - etasq);
    const double coef = qzms24 * std::pow(tsi, 4.0);
    const double coef1 = coef / std::pow(psisq, 3.5);
    const double cc2 = coef1 * no *
                       (ao * (1.0 + 1.5 * etasq + eeta * (4.0 + etasq)) +
                        0.375 * j2 * tsi / psisq * con41 * (8.0 + 3.0 * etasq * (8.0 + etasq)));
    c.cc1 = c.bstar * cc2;
    // Unlike cc1 this has no bstar in it.
    c.cc4 = 2.0 * no * coef1 * ao * omeosq *
            (eta * (2.0 + 0.5 * etasq) + c.ecco * (0.5 + 2.0 * etasq) -
             j2 * tsi / (ao * psisq) *
                 (-3.0 * con41 * (1.0 - 2.0 * eeta + etasq * (1.5 - 0.5 * eeta)) +
                  0.75 * x1mth2 * (2.0 * etasq - eeta * (1.0 + etasq)) * std::cos(2.0 * c.argpo)));
    const double cosio4 = cosio2 * cosio2;
    const double temp1 = 1.5 * j2 * pinvsq * no;
    const double temp2 = 0.5 * temp1 * j2 * pinvsq;
    const double temp3 = -0.46875 * j4 * pinvsq * pinvsq * no;
    // mdot contains the mean motion itself, so mo + mdot * t is the whole secular mean anomaly and
    // not just a correction.
    c.mdot = no + 0.5 * temp1 * rteosq * con41 + 0.0625 * temp2 * rteosq * (13.0 - 78.0 * cosio2 + 137.0 * cosio4);
    c.argpdot = -0.5 * temp1 * (1.0 - 5.0 * cosio2) + 0.0625 * temp2 * (7.0 - 114.0 * cosio2 + 395.0 * cosio4) +
                temp3 * (3.0 - 36.0 * cosio2 + 49.0 * cosio4);
    const double xhdot1 = -temp1 * cosio;
    c.nodedot = xhdot1 + (0.5 * temp2 * (4.0 - 19.0 * cosio2) + 2.0 * temp3 * (3.0 - 7.0 * cosio2)) * cosio;
    // Rate of the longitude of perigee, which only the one-day resonance needs.
    const double xpidot = c.argpdot + c.nodedot;
    c.nodecf = 3.5 * omeosq * xhdot1 * c.cc1;
    c.t2cof = 1.5 * c.cc1;

    // Both calls read fields set above (noUnkozai, epoch1950, gsto, mdot, nodedot) and the second
    // also needs the first one's result, so they have to come last and in this order.
    const LunarSolarTerms ls = lunarSolarTerms(c);
    secularAndResonanceTerms(c, ls, xpidot);
    return c;
}

// The resonance rates at the integration's point (xli, xni), atime
// minutes from the epoch.
void resonanceRates(const Coefficients& c, double xli, double xni, double atime, double& xndt, double& xldot,
                    double& xnddt) {
    // Phase angles in radians of the resonance terms: the fasx values for the one-day case, the g
    // values for the half-day case.
    constexpr double fasx2 = 0.13130908, fasx4 = 2.8843198, fasx6 = 0.37448087;
    constexpr double g22 = 5.7686396, g32 = 0.95240898, g44 = 1.8014998, g52 = 1.0508330, g54 = 4.4108898;
    if (c.irez != 2) {
        xndt = c.del1 * std::sin(xli - fasx2) + c.del2 * std::sin(2.0 * (xli - fasx4)) +
               c.del3 * std::sin(3.0 * (xli - fasx6));
        // xfact completes the current mean motion to the full rate of the resonance angle.
        xldot = xni + c.xfact;
        // Derivative of xndt with respect to the angle, which is where the factors 2 and 3 come
        // from; multiplied by xldot it becomes the derivative in time.
        xnddt = c.del1 * std::cos(xli - fasx2) + 2.0 * c.del2 * std::cos(2.0 * (xli - fasx4)) +
                3.0 * c.del3 * std::cos(3.0 * (xli - fasx6));
        xnddt = xnddt * xldot;
        return;
    }
    // The half-day terms depend on the argument of perigee too, so it is carried to atime, the
    // integration's own time, and not to the t asked for.
    const double xomi = c.argpo + c.argpdot * atime;
    const double x2omi = xomi + xomi;
    const double x2li = xli + xli;
    xndt = c.d2201 * std::sin(x2omi + xli - g22) + c.d2211 * std::sin(xli - g22) +
           c.d3210 * std::sin(xomi + xli - g32) + c.d3222 * std::sin(-xomi + xli - g32) +
           c.d4410 * std::sin(x2omi + x2li - g44) + c.d4422 * std::sin(x2li - g44) +
           c.d5220 * std::sin(xomi + xli - g52) + c.d5232 * std::sin(-xomi + xli - g52) +
           c.d5421 * std::sin(xomi + x2li - g54) + c.d5433 * std::sin(-xomi + x2li - g54);
    xldot = xni + c.xfact;
    // Again the derivative by xli, with the terms in x2li gathered under one factor 2. The slow
    // motion of perigee is not counted in it.
    xnddt = c.d2201 * std::cos(x2omi + xli - g22) + c.d2211 * std::cos(xli - g22) +
            c.d3210 * std::cos(xomi + xli - g32) + c.d3222 * std::cos(-xomi + xli - g32) +
            c.d5220 * std::cos(xomi + xli - g52) + c.d5232 * std::cos(-xomi + xli - g52) +
            2.0 * (c.d4410 * std::cos(x2omi + x2li - g44) + c.d4422 * std::cos(x2li - g44) +
                   c.d5421 * std::cos(xomi + x2li - g54) + c.d5433 * std::cos(-xomi + x2li - g54));
    xnddt = xnddt * xldot;
}

}  // namespace

// Takes t in minutes from the epoch, negative before it, and keeps nothing between calls. The
// order is fixed: secular terms, resonance, drag, lunar-solar periodics, long-period terms,
// Kepler's equation, short-period terms, then the vectors in km and km/s. Each stage works on the
// elements the one before has changed.
Result deepSpace(const ElementSet& el, double t) {
    const Coefficients c = initialise(el);

    // Secular gravity and drag.
    const double xmdf = c.mo + c.mdot * t;
    const double argpdf = c.argpo + c.argpdot * t;
    const double nodedf = c.nodeo + c.nodedot * t;
    double argpm = argpdf;
    double mm = xmdf;
    const double t2 = t * t;
    double nodem = nodedf + c.nodecf * t2;
    // tempa scales the axis by its square further down, tempe is taken off the eccentricity, and
    // templ is still to be multiplied by the mean motion. With bstar zero they are 1, 0 and 0.
    const double tempa = 1.0 - c.cc1 * t;
    const double tempe = c.bstar * c.cc4 * t;
    const double templ = c.t2cof * t2;

    // Lunar-solar secular terms (dspace).
    double em = c.ecco + c.dedt * t;
    double inclm = c.inclo + c.didt * t;
    argpm = argpm + c.domdt * t;
    nodem = nodem + c.dnodt * t;
    mm = mm + c.dmdt * t;
    double nm = c.noUnkozai;

    // The resonance, integrated from the epoch in steps of 720 minutes.
    if (c.irez != 0) {
        // step2 is half of 720 squared, the factor of the second-order term. It is the same for
        // forward and backward steps because the sign drops out in the square.
        constexpr double stepp = 720.0, stepn = -720.0, step2 = 259200.0;
        // Sidereal angle at t, needed to turn the Earth-relative resonance angle back into a mean
        // anomaly.
        const double theta = std::fmod(c.gsto + t * rptim, twopi);
        // t = 0 picks the backward step, which has no effect since the loop then leaves before
        // stepping.
        const double delt = t > 0.0 ? stepp : stepn;
        double atime = 0.0, xni = c.noUnkozai, xli = c.xlamo;
        double xndt = 0, xldot = 0, xnddt = 0, ft = 0;
        for (;;) {
            // The rates are taken before the test for the end, so that the remainder below starts
            // from rates belonging to the last point reached.
            resonanceRates(c, xli, xni, atime, xndt, xldot, xnddt);
            // For t = 1500 the points are 0, 720 and 1440 and ft is 60; for t = -1000 they are 0
            // and -720 and ft is -280. At t = 720 exactly a whole step is made and ft is 0.
            if (std::fabs(t - atime) < stepp) {
                ft = t - atime;
                break;
            }
            xli = xli + xldot * delt + xndt * step2;
            xni = xni + xndt * delt + xnddt * step2;
            atime = atime + delt;
        }
        // The remainder is a second-order Taylor step with the signed ft, of the same form as the
        // full steps.
        nm = xni + xndt * ft + xnddt * ft * ft * 0.5;
        const double xl = xli + xldot * ft + xndt * ft * ft * 0.5;
        // Solves the definition of xlamo for the mean anomaly, with node and sidereal angle at t.
        // This replaces the mm built up above; the lunar-solar dmdt is not lost, as xfact contains
        // it.
        if (c.irez != 1) mm = xl - 2.0 * nodem + 2.0 * theta;
        else mm = xl - nodem - argpm + theta;
    }

    // Written as a negated comparison so that a NaN fails too. It has to stand before the
    // fractional power of xke / nm.
    if (!(nm > 0.0)) return failure("mean motion at or below zero");
    const double am = std::pow(xke / nm, x2o3) * tempa * tempa;
    // Drag has changed the axis, so the mean motion is computed again to match it.
    nm = xke / std::pow(am, 1.5);
    em = em - tempe;
    // A slightly negative value, down to -0.001, is let through and raised to 1e-6 on the next
    // line; 1 and above is refused, as is a NaN.
    if (!(em < 1.0 && em >= -0.001)) return failure("eccentricity out of range");
    if (em < 1.0e-6) em = 1.0e-6;
    mm = mm + c.noUnkozai * templ;
    // The mean longitude is summed from the unreduced angles. After each is brought within a turn,
    // mm is recovered as the difference, so that the three still add up to the same longitude.
    double xlm = mm + argpm + nodem;
    nodem = std::fmod(nodem, twopi);
    argpm = std::fmod(argpm, twopi);
    xlm = std::fmod(xlm, twopi);
    mm = std::fmod(xlm - argpm - nodem, twopi);

    // Lunar-solar periodics (dpper) with the Sun's and the Moon's mean
    // anomalies at t.
    double ep = em, xincp = inclm, argpp = argpm, nodep = nodem, mp = mm;
    {
        double zm = c.zmos + zns * t;
        // First-order step from mean to true anomaly, enough for the small eccentricities of the
        // Sun's and the Moon's orbits.
        double zf = zm + 2.0 * zes * std::sin(zm);
        double sinzf = std::sin(zf);
        // By the double-angle formulae f2 is -cos(2 zf) / 4 and f3 on the next line is -sin(2 zf)
        // / 4.
        double f2 = 0.5 * sinzf * sinzf - 0.25;
        double f3 = -0.5 * sinzf * std::cos(zf);
        const double ses = c.se2 * f2 + c.se3 * f3;
        const double sis = c.si2 * f2 + c.si3 * f3;
        const double sls = c.sl2 * f2 + c.sl3 * f3 + c.sl4 * sinzf;
        const double sghs = c.sgh2 * f2 + c.sgh3 * f3 + c.sgh4 * sinzf;
        const double shs = c.sh2 * f2 + c.sh3 * f3;
        // The same working variables now serve the Moon; the solar sums above must be finished by
        // this point.
        zm = c.zmol + znl * t;
        zf = zm + 2.0 * zel * std::sin(zm);
        sinzf = std::sin(zf);
        f2 = 0.5 * sinzf * sinzf - 0.25;
        f3 = -0.5 * sinzf * std::cos(zf);
        const double sel = c.ee2 * f2 + c.e3 * f3;
        const double sil = c.xi2 * f2 + c.xi3 * f3;
        const double sll = c.xl2 * f2 + c.xl3 * f3 + c.xl4 * sinzf;
        const double sghl = c.xgh2 * f2 + c.xgh3 * f3 + c.xgh4 * sinzf;
        const double shll = c.xh2 * f2 + c.xh3 * f3;
        // The sums are applied in full, without subtracting their values at the epoch, so the
        // elements are shifted at t = 0 as well.
        const double pe = ses + sel;
        const double pinc = sis + sil;
        const double pl = sls + sll;
        double pgh = sghs + sghl;
        double ph = shs + shll;

        // Inclination first: the sine, the cosine and the choice of branch below all use the
        // perturbed value.
        xincp = xincp + pinc;
        ep = ep + pe;
        const double sinip = std::sin(xincp);
        const double cosip = std::cos(xincp);
        // 0.2 radians is about 11.5 degrees. Above it, dividing by sin i is harmless; below it, or
        // for an inclination turned negative, the other branch avoids that division.
        if (xincp >= 0.2) {
            ph = ph / sinip;
            pgh = pgh - cosip * ph;
            argpp = argpp + pgh;
            nodep = nodep + ph;
            mp = mp + pl;
        } else {
            // Lyddane's modification.
            const double sinop = std::sin(nodep);
            const double cosop = std::cos(nodep);
            // sin i sin(node) and sin i cos(node) stay smooth as the inclination goes to zero,
            // where the node itself loses its meaning. The changes are added to these two, and the
            // node is read back from them.
            double alfdp = sinip * sinop;
            double betdp = sinip * cosop;
            const double dalf = ph * cosop + pinc * cosip * sinop;
            const double dbet = -ph * sinop + pinc * cosip * cosop;
            alfdp = alfdp + dalf;
            betdp = betdp + dbet;
            // The improved mode keeps the sign of the reduced node (the
            // original code adds a turn to a negative one): dls below
            // depends on the node itself, not only on its direction.
            nodep = std::fmod(nodep, twopi);
            // Needs the node from before the periodics, so it has to precede the atan2 below.
            double xls = mp + argpp + cosip * nodep;
            const double dls = pl + pgh - pinc * nodep * sinip;
            xls = xls + dls;
            const double xnoh = nodep;
            nodep = std::atan2(alfdp, betdp);
            // Example: with the old node at 3.5, atan2 may return -2.7; they differ by 6.2, more
            // than pi, so a turn is added and the node becomes 3.583.
            if (std::fabs(xnoh - nodep) > pi) nodep = nodep < xnoh ? nodep + twopi : nodep - twopi;
            mp = mp + pl;
            // The perigee takes up what is left, so that mp + argpp + cos i * node equals the
            // corrected sum xls with the new node.
            argpp = xls - mp - cosip * nodep;
        }
    }
    // A negative inclination describes the same plane as the positive one with the node half a
    // turn further on; perigee goes back by half a turn to leave the direction in space unchanged.
    if (xincp < 0.0) {
        xincp = -xincp;
        nodep = nodep + pi;
        argpp = argpp - pi;
    }
    if (!(ep >= 0.0 && ep <= 1.0)) return failure("eccentricity out of range");

    // Long-period periodics with the perturbed inclination.
    const double sinip = std::sin(xincp);
    const double cosip = std::cos(xincp);
    const double aycof = -0.5 * j3oj2 * sinip;
    // At 180 degrees 1 + cos i vanishes; the small constant takes its place as the divisor there.
    const double xlcof = std::fabs(cosip + 1.0) > 1.5e-12
                             ? -0.25 * j3oj2 * sinip * (3.0 + 5.0 * cosip) / (1.0 + cosip)
                             : -0.25 * j3oj2 * sinip * (3.0 + 5.0 * cosip) / 1.5e-12;
    // axnl and aynl are e cos(perigee) and e sin(perigee). Working with these components keeps
    // nearly circular orbits, where perigee is poorly defined, free of trouble.
    const double axnl = ep * std::cos(argpp);
    double temp = 1.0 / (am * (1.0 - ep * ep));
    const double aynl = ep * std::sin(argpp) + temp * aycof;
    const double xl = mp + argpp + nodep + temp * xlcof * axnl;

    // Kepler's equation by Newton's iteration.
    const double u = std::fmod(xl - nodep, twopi);
    // The unknown is the eccentric anomaly plus the argument of perigee, so the longitude without
    // the node is a close first guess.
    double eo1 = u;
    // Any value above the tolerance would do; it only makes the first pass happen.
    double tem5 = 9999.9;
    double sineo1 = 0, coseo1 = 0;
    for (int ktr = 1; std::fabs(tem5) >= 1.0e-12 && ktr <= 10; ++ktr) {
        sineo1 = std::sin(eo1);
        coseo1 = std::cos(eo1);
        tem5 = 1.0 - coseo1 * axnl - sineo1 * aynl;
        // First the slope, then the residual divided by it; tem5 is the Newton step, and its size
        // is what the loop condition tests.
        tem5 = (u - aynl * coseo1 + axnl * sineo1 - eo1) / tem5;
        if (std::fabs(tem5) >= 0.95) tem5 = tem5 > 0.0 ? 0.95 : -0.95;
        eo1 = eo1 + tem5;
    }

    // Short-period preliminaries.
    const double ecose = axnl * coseo1 + aynl * sineo1;
    const double esine = axnl * sineo1 - aynl * coseo1;
    const double el2 = axnl * axnl + aynl * aynl;
    const double pl = am * (1.0 - el2);
    // With el2 above 1 the semi-latus rectum is negative. This test comes before the square roots
    // of pl and of 1 - el2, which would otherwise give NaN.
    if (!(pl >= 0.0)) return failure("semi-latus rectum below zero");
    const double rl = am * (1.0 - ecose);
    const double rdotl = std::sqrt(am) * esine / rl;
    const double rvdotl = std::sqrt(pl) / rl;
    const double betal = std::sqrt(1.0 - el2);
    temp = esine / (1.0 + betal);
    // sinu and cosu belong to the argument of latitude, the angle from the node to the satellite,
    // before the short-period terms.
    const double sinu = am / rl * (sineo1 - aynl - axnl * temp);
    const double cosu = am / rl * (coseo1 - axnl + aynl * temp);
    double su = std::atan2(sinu, cosu);
    const double sin2u = (cosu + cosu) * sinu;
    const double cos2u = 1.0 - 2.0 * sinu * sinu;
    temp = 1.0 / pl;
    // temp1 and temp2 are J2 / 2 divided by the semi-latus rectum and by its square, the sizes of
    // the corrections that follow.
    const double temp1 = 0.5 * j2 * temp;
    const double temp2 = temp1 * temp;

    // Short-period periodics with the perturbed inclination.
    const double cosisq = cosip * cosip;
    const double con41 = 3.0 * cosisq - 1.0;
    const double x1mth2 = 1.0 - cosisq;
    const double x7thm1 = 7.0 * cosisq - 1.0;
    // Corrected radius, still in Earth radii. The uncorrected rl and sin2u, cos2u are used
    // throughout these lines, so no correction feeds into another.
    const double mrt = rl * (1.0 - 1.5 * temp2 * betal * con41) + 0.5 * temp1 * x1mth2 * cos2u;
    su = su - 0.25 * temp2 * x7thm1 * sin2u;
    const double xnode = nodep + 1.5 * temp2 * cosip * sin2u;
    const double xinc = xincp + 1.5 * temp2 * cosip * sinip * cos2u;
    // Radial velocity here and transverse velocity on the next line, both in units that vkmpersec
    // turns into km/s.
    const double mvt = rdotl - nm * temp1 * x1mth2 * sin2u / xke;
    const double rvdot = rvdotl + nm * temp1 * (x1mth2 * cos2u + 1.5 * con41) / xke;

    // Orientation vectors.
    const double sinsu = std::sin(su), cossu = std::cos(su);
    const double snod = std::sin(xnode), cnod = std::cos(xnode);
    const double sini = std::sin(xinc), cosi = std::cos(xinc);
    const double xmx = -snod * cosi;
    const double xmy = cnod * cosi;
    // u is the unit vector from the Earth's centre to the satellite, and v below is perpendicular
    // to it in the orbit plane, in the direction of motion.
    const double ux = xmx * sinsu + cnod * cossu;
    const double uy = xmy * sinsu + snod * cossu;
    const double uz = sini * sinsu;
    const double vx = xmx * cossu - cnod * sinsu;
    const double vy = xmy * cossu - snod * sinsu;
    const double vz = sini * cossu;
    Result out;
    out.positionKm = {mrt * ux * radiusearthkm, mrt * uy * radiusearthkm, mrt * uz * radiusearthkm};
    // Radial speed along u plus transverse speed along v.
    out.velocityKms = {(mvt * ux + rvdot * vx) * vkmpersec, (mvt * uy + rvdot * vy) * vkmpersec,
                       (mvt * uz + rvdot * vz) * vkmpersec};
    const Vector3& p = out.positionKm;
    const Vector3& v = out.velocityKms;
    // Catches a NaN or an overflow from any earlier stage before the radius is judged, so such a
    // case gets its own reason.
    for (double x : {p.x, p.y, p.z, v.x, v.y, v.z})
        if (!std::isfinite(x)) return failure("no finite position");
    if (!(mrt >= 1.0)) return failure("radius below the Earth's equatorial radius");
    return out;
}

}  // namespace zentrack::reference

/*
 * Walks a look-angle function forward in elapsed time and turns its elevation samples into passes,
 * opening one when a sample reaches the threshold and closing it when a later one falls below. One
 * Sampler per search makes the calls and holds the threshold, the bounds for long steps and the
 * count of evaluations. findPasses drives it, narrows rises, sets and peaks with it, and then
 * clips the passes to the window. A time without a computable orbit ends the walk but keeps the
 * passes already closed. passLighting works apart from the search: it samples a finished pass
 * again and bisects the changes between sunlight and shadow.
 */
#include "orbit/PassSearch.h"

#include <algorithm>
#include <cmath>

#include "orbit/sgp4/OrbitErrors.h"
#include "orbit/SunPosition.h"
#include "timekeeping/Calendar.h"

namespace zentrack {

namespace {

constexpr double Mu = Wgs72MuKm3PerS2;
constexpr double EarthRotation = 7.292115855e-5;  // rad/s
constexpr double Degree = angle::ExactRadiansPerDegree;
constexpr double CrossingTolerance = 0.01;  // seconds
constexpr double PeakTolerance = 2e-4;      // seconds

// Thrown by the sampler for a time whose orbit cannot be computed.
struct Uncomputable {
    // The time asked for when the failure came; findPasses bisects between it and the last good
    // sample.
    double t;
};

double norm(const Vector3& a) { return std::sqrt(dot(a, a)); }

// From the two apsides alone: radii of 7000 and 9000 km give 2000 / 16000 = 0.125.
double eccentricityOf(const OrbitExtent& o) {
    return (o.apogeeRadiusKm - o.perigeeRadiusKm) / (o.apogeeRadiusKm + o.perigeeRadiusKm);
}

// The vis-viva speed at perigee in km/s; a circular orbit of 7000 km radius gives sqrt(398600.8 /
// 7000), about 7.55.
double perigeeSpeed(const OrbitExtent& o) { return std::sqrt(Mu * (1.0 + eccentricityOf(o)) / o.perigeeRadiusKm); }

// The central angle from the site beyond which a satellite at radius r is
// below the elevation e (radians).
double horizonAngle(double r, double siteRadius, double e) {
    // In the triangle of Earth's centre, site and satellite, r * cos(angle + e) equals siteRadius
    // * cos(e). With r twice the site radius and e = 0, c is 0.5 and the angle 60 degrees.
    const double c = siteRadius * std::cos(e) / r;
    // An orbit radius this small has no such triangle; 0 keeps acos inside its domain.
    if (c >= 1.0) return 0.0;
    return std::acos(c) - e;
}

// Keeps a reference to the look function, which must outlive it, and changes its counter at each
// sample, so one object serves one search on one thread.
class Sampler {
public:
    Sampler(const PassSearchRequest& r, const LookFunction& look) : look_(look), threshold_(r.minElevationDeg) {
        const OrbitExtent& o = r.orbit;
        const double siteRadius = norm(r.siteEcefKm);
        siteUnit_ = {r.siteEcefKm.x / siteRadius, r.siteEcefKm.y / siteRadius, r.siteEcefKm.z / siteRadius};
        step = nearStepSeconds(o, siteRadius);
        // A margin on the extent and the threshold covers the perturbations
        // the bounds leave out and a horizon tilted by a geodetic vertical.
        bound_ = horizonAngle(o.apogeeRadiusKm * 1.01 + 30.0, siteRadius, (threshold_ - 0.5) * Degree);
        // The perigee is lowered so that the angular rate comes out too high rather than too low.
        // Earth's rotation is added because the angle is measured in the Earth-fixed frame, where
        // a retrograde orbit moves against it. A circular 7000 km orbit with factor 1 gives rp =
        // 6920 km and a rate of about 0.00122 rad/s.
        const double rp = o.perigeeRadiusKm * 0.99 - 10.0;
        rate_ = 1.05 * o.angularRateFactor * std::sqrt(Mu * (1.0 + eccentricityOf(o)) / (rp * rp * rp)) + EarthRotation;
    }

    double step = 0;
    int evaluations = 0;

    LookSample at(double t) {
        // Counted before the call, so failed evaluations are included.
        ++evaluations;
        try {
            LookSample s = look_(t);
            // Overwrites the time the look function filled in, since the searches below compare
            // and subtract these times.
            s.t = t;
            // A NaN elevation would fail every comparison with the threshold and pass for a
            // satellite below it.
            if (!std::isfinite(s.elevationDeg)) throw Uncomputable{t};
            return s;
        } catch (const OrbitDecayedError&) {
            throw Uncomputable{t};
        }
    }

    double above(const LookSample& s) const { return s.elevationDeg - threshold_; }

    // Seconds during which the satellite surely stays below the threshold.
    double safeGap(const LookSample& s) const {
        // The central angle between satellite and site, less the horizon angle, over the fastest
        // possible rate: 1.5 rad against a bound of 0.4 at 0.0011 rad/s gives 1000 s. The result
        // is negative inside the bound, where the caller falls back to its normal step. The clamp
        // keeps rounding from pushing the cosine past 1.
        const double r = norm(s.satelliteEcefKm);
        const double c = std::clamp(dot(s.satelliteEcefKm, siteUnit_) / r, -1.0, 1.0);
        return (std::acos(c) - bound_) / rate_;
    }

    // The threshold crossing between two samples on either side of it; the
    // result is the sample on the upper side within CrossingTolerance.
    LookSample crossing(LookSample a, LookSample b) {
        // The samples may come in either order of time, low then high for a rise or high then low
        // for a set, but they must lie on opposite sides of the threshold.
        double fa = above(a), fb = above(b);
        int side = 0;
        for (int i = 0; i < 80 && std::fabs(b.t - a.t) > CrossingTolerance; ++i) {
            // A secant step through both ends, with every fourth step a plain halving so that the
            // interval keeps shrinking on a strongly curved elevation.
            double t = (i % 4 == 3) ? 0.5 * (a.t + b.t) : (a.t * fb - b.t * fa) / (fb - fa);
            const double lo = std::min(a.t, b.t), hi = std::max(a.t, b.t);
            if (!(t > lo && t < hi)) t = 0.5 * (a.t + b.t);
            const LookSample c = at(t);
            const double fc = above(c);
            if ((fc >= 0) == (fb >= 0)) {
                b = c, fb = fc;
                // When the same end moves twice running, the value kept for the other end is
                // halved, which pulls the next secant towards it. With fa = -8 and fb = 2 the step
                // from b is 0.2 of the interval; with fa = -4 it is 0.33.
                if (side == 1) fa *= 0.5;
                side = 1;
            } else {
                a = c, fa = fc;
                if (side == -1) fb *= 0.5;
                side = -1;
            }
        }
        return fb >= 0 ? b : a;
    }

    // The highest elevation in [a, b], starting from a sample inside
    // (Brent's parabolic search with golden sections).
    LookSample peak(double a, const LookSample& start, double b) {
        constexpr double Golden = 0.3819660112501051;
        // x is the highest sample so far, w and v the earlier ones that serve as the other two
        // points of the parabola. The elevation is negated below because the method is written for
        // a minimum.
        LookSample x = start, w = start, v = start;
        double d = 0, e = 0;
        for (int i = 0; i < 100; ++i) {
            const double xm = 0.5 * (a + b);
            const double tol1 = PeakTolerance, tol2 = 2 * tol1;
            // True once both ends of the bracket lie within 2 * PeakTolerance of x, that is 0.0004
            // s.
            if (std::fabs(x.t - xm) <= tol2 - 0.5 * (b - a)) break;
            const double fx = -x.elevationDeg, fw = -w.elevationDeg, fv = -v.elevationDeg;
            bool golden = true;
            if (std::fabs(e) > tol1) {
                const double r = (x.t - w.t) * (fx - fv);
                double q = (x.t - v.t) * (fx - fw);
                double p = (x.t - v.t) * q - (x.t - w.t) * r;
                q = 2 * (q - r);
                if (q > 0) p = -p;
                q = std::fabs(q);
                const double previous = e;
                // The parabola's step counts only if it stays inside the bracket and is under half
                // the step before last; otherwise a golden section guarantees progress.
                if (!(std::fabs(p) >= std::fabs(0.5 * q * previous) || p <= q * (a - x.t) || p >= q * (b - x.t))) {
                    e = d;
                    d = p / q;
                    const double u = x.t + d;
                    if (u - a < tol2 || b - u < tol2) d = xm >= x.t ? tol1 : -tol1;
                    golden = false;
                }
            }
            if (golden) {
                // The golden step goes into the larger part: with a = 0, x = 10 and b = 60, e is
                // 50 and the next sample lies at about 29.1.
                e = x.t >= xm ? a - x.t : b - x.t;
                d = Golden * e;
            }
            // Samples closer to x than the tolerance would differ from it by little more than
            // rounding, so the step has a minimum length.
            const double ut = std::fabs(d) >= tol1 ? x.t + d : x.t + (d >= 0 ? tol1 : -tol1);
            const LookSample u = at(ut);
            // A new best makes the old x a bracket end; a worse sample becomes the end itself.
            // Either way the best sample stays inside, and the result is no lower than the start.
            if (u.elevationDeg >= x.elevationDeg) {
                if (u.t >= x.t) a = x.t;
                else b = x.t;
                v = w, w = x, x = u;
            } else {
                if (u.t < x.t) a = u.t;
                else b = u.t;
                if (u.elevationDeg >= w.elevationDeg || w.t == x.t) v = w, w = u;
                else if (u.elevationDeg >= v.elevationDeg || v.t == x.t || v.t == w.t) v = u;
            }
        }
        return x;
    }

private:
    const LookFunction& look_;
    double threshold_;
    Vector3 siteUnit_;
    double bound_ = 0, rate_ = 0;
};

// The culmination as the zero of the elevation's rate: a five-point
// difference at a step of a two-thousandth of the pass (0.05 to 10 s),
// whose error is far below 0.01 s, and whose zero is found by the
// Illinois method from a bracket around the highest elevation found. The
// pass keeps its culmination when no bracket turns up (a top flatter than
// the rounding, or a culmination at AOS or LOS) or the new one is lower.
void refineCulmination(Pass& p, Sampler& s) {
    // A pass of 600 s gives h = 0.3 s; one of 100 s or less gives the minimum of 0.05 s.
    const double h = std::clamp((p.los.t - p.aos.t) / 2000.0, 0.05, 10.0);
    auto rate = [&](double t) {
        // Degrees per second, at four evaluations a call. The weights cancel the cubic error term;
        // for an elevation rising by 1 degree per second they give (16h - 4h) / 12h = 1.
        return (8.0 * (s.at(t + h).elevationDeg - s.at(t - h).elevationDeg) -
                (s.at(t + 2 * h).elevationDeg - s.at(t - 2 * h).elevationDeg)) /
               (12.0 * h);
    };
    try {
        double width = std::max(1.0, 2.0 * h);
        double a = p.tca.t - width, b = p.tca.t + width;
        double fa = rate(a), fb = rate(b);
        // The rate must be positive before the top and negative after it. Starting from 1 s, the
        // half width grows to 4, 16, 64 and at most 256 s.
        for (int widen = 0; widen < 4 && !(fa > 0 && fb < 0); ++widen) {
            width *= 4.0;
            a = p.tca.t - width, b = p.tca.t + width;
            fa = rate(a), fb = rate(b);
        }
        if (!(fa > 0 && fb < 0) || a < p.aos.t || b > p.los.t) return;
        int side = 0;
        for (int i = 0; i < 60 && b - a > 1e-4; ++i) {
            double t = (a * fb - b * fa) / (fb - fa);
            // A rate of exactly 0 lands in b, after which the secant returns b itself; the test
            // then turns to halving.
            if (!(t > a && t < b)) t = 0.5 * (a + b);
            const double ft = rate(t);
            if (ft > 0) {
                a = t, fa = ft;
                if (side == 1) fb *= 0.5;
                side = 1;
            } else {
                b = t, fb = ft;
                if (side == -1) fa *= 0.5;
                side = -1;
            }
        }
        const LookSample top = s.at(0.5 * (a + b));
        // The pass changes only here, so a failed evaluation above leaves the earlier culmination
        // whole. The slack accepts a top that is equal but for rounding.
        if (top.elevationDeg >= p.tca.elevationDeg - 1e-9) p.tca = top;
    } catch (const Uncomputable&) {
    }
}

}  // namespace

double nearStepSeconds(const OrbitExtent& orbit, double siteRadiusKm) {
    // The floor of 50 km keeps the step positive for a perigee near or below the site's radius. A
    // perigee 400 km up at 7.67 km/s gives about 26 s.
    const double height = std::max(orbit.perigeeRadiusKm - siteRadiusKm, 50.0);
    const double h = 0.5 * height / perigeeSpeed(orbit);
    // The inner max keeps the upper limit from falling under 5, as std::clamp requires, for
    // periods below 120 s.
    return std::clamp(h, 5.0, std::max(5.0, orbit.periodSeconds / 24.0));
}

PassSearchResult findPasses(const PassSearchRequest& request, const LookFunction& look) {
    Sampler s(request, look);
    PassSearchResult out;
    const double T0 = request.startSeconds, T1 = request.endSeconds;
    const double h = s.step;
    // How far outside the window a rise or set is sought: one day, or two periods when these are
    // longer.
    const double reach = std::max(86400.0, 2.0 * request.orbit.periodSeconds);
    std::vector<Pass> found;

    LookSample cur;
    try {
        cur = s.at(T0);
    } catch (const Uncomputable&) {
        out.nothingComputable = true;
        out.failedFrom = T0;
        return out;
    }
    const LookSample first = cur;
    std::optional<LookSample> prev;
    try {
        // With a sample before the start, a peak at the start itself shows as a maximum of three.
        // Without one the search still runs.
        if (T0 - h >= request.earliestSeconds) prev = s.at(T0 - h);
    } catch (const Uncomputable&) {
    }

    // A pass under way at the start: its rise lies before the window. The
    // backward steps also look for its highest point there.
    auto riseBeforeStart = [&](Pass& pass) {
        // Runs backwards in time, so back[k + 1] is earlier than back[k]; the peak search below
        // therefore takes its left end from k + 1.
        std::vector<LookSample> back{first};
        LookSample rise = first;
        try {
            for (double t = T0 - h;; t -= h) {
                if (t < T0 - reach || back.back().t <= request.earliestSeconds) break;
                const LookSample q = s.at(std::max(t, request.earliestSeconds));
                back.push_back(q);
                if (s.above(q) < 0) {
                    rise = s.crossing(q, back[back.size() - 2]);
                    break;
                }
                // If no crossing turns up, the rise stays at the earliest sample still above the
                // threshold.
                rise = q;
            }
        } catch (const Uncomputable&) {
        }
        pass.aos = rise;
        for (std::size_t k = 1; k + 1 < back.size(); ++k) {
            if (back[k + 1].elevationDeg < back[k].elevationDeg && back[k].elevationDeg >= back[k - 1].elevationDeg) {
                const LookSample m = s.peak(back[k + 1].t, back[k], back[k - 1].t);
                if (m.elevationDeg > pass.tca.elevationDeg) pass.tca = m;
            }
        }
    };

    bool open = s.above(cur) >= 0;
    bool riseUnknown = open;
    Pass pass;
    if (open) pass.tca = cur;
    try {
        while (true) {
            // One step past the end is still examined, so that a peak near the end gets its
            // right-hand neighbour.
            if (!open && cur.t > T1 + h) break;
            if (open && riseUnknown && cur.t > T1) {
                // Up from the start to beyond the end: this is reported as a state, and no pass is
                // listed.
                out.steady = SteadyView::NeverSets;
                break;
            }
            if (open && cur.t > T1 + reach) {
                // A pass that rose in the window but has not set within reach is closed at the
                // current sample.
                pass.los = cur;
                found.push_back(pass);
                break;
            }
            double step = h;
            if (!open) step = std::max(h, s.safeGap(cur));
            const LookSample next = s.at(cur.t + step);

            // A highest sample: refine it; below the threshold it may still
            // hide a short pass between its neighbours.
            if (prev && prev->elevationDeg < cur.elevationDeg && cur.elevationDeg >= next.elevationDeg) {
                // After a long step the previous sample may lie far back, so a nearer left
                // neighbour is taken for the peak search.
                const LookSample left = cur.t - prev->t > 1.5 * h ? s.at(cur.t - h) : *prev;
                const LookSample m = s.peak(left.t, cur, next.t);
                if (open) {
                    if (m.elevationDeg > pass.tca.elevationDeg) pass.tca = m;
                } else if (s.above(m) >= 0 && s.above(left) < 0) {
                    // No pass is open, so cur is below the threshold, and next is no higher. Both
                    // crossings thus have ends on opposite sides.
                    Pass graze;
                    graze.aos = s.crossing(left, m);
                    graze.los = s.crossing(m, next);
                    graze.tca = m;
                    found.push_back(graze);
                }
            }
            if (!open && s.above(next) >= 0) {
                open = true;
                pass = Pass{};
                pass.aos = s.crossing(cur, next);
                pass.tca = next;
            } else if (open && s.above(next) < 0) {
                pass.los = s.crossing(cur, next);
                // The backward walk waits until the set is known, as a satellite that stays up
                // through the window needs no rise.
                if (riseUnknown) {
                    riseUnknown = false;
                    riseBeforeStart(pass);
                }
                found.push_back(pass);
                open = false;
            } else if (open && next.elevationDeg > pass.tca.elevationDeg) {
                pass.tca = next;
            }
            prev = cur;
            cur = next;
        }
    } catch (const Uncomputable& failure) {
        // The first second that cannot be computed, after the last known good time.
        double good = cur.t, bad = failure.t;
        // The failing time can precede cur, as when the nearer left neighbour fails; the halving
        // is then skipped and that time is reported.
        if (bad <= good) good = bad - 1.0;
        while (bad - good > 1.0) {
            const double mid = 0.5 * (good + bad);
            try {
                s.at(mid);
                good = mid;
            } catch (const Uncomputable&) {
                bad = mid;
            }
        }
        out.failedFrom = bad;
    }

    std::sort(found.begin(), found.end(), [](const Pass& a, const Pass& b) { return a.aos.t < b.aos.t; });
    for (Pass& p : found) {
        // A pass that merely touches the window stays. Clipping comes before the refinement, so
        // dropped passes cost no further evaluations.
        if (p.los.t < T0 || p.aos.t > T1) continue;
        if (request.culminationToHundredths) refineCulmination(p, s);
        p.startsBeforeWindow = p.aos.t < T0;
        p.endsAfterWindow = p.los.t > T1;
        out.passes.push_back(p);
    }
    // After a failure the view stays None, since the rest of the window was not searched.
    if (out.passes.empty() && out.steady == SteadyView::None && !out.failedFrom) out.steady = SteadyView::NeverRises;
    out.evaluations = s.evaluations;
    return out;
}

PassLighting passLighting(const Pass& pass, const LookFunction& look, const Vector3& up, double maxStepSeconds) {
    PassLighting l;
    // Positive in sunlight. The Sun's direction is taken anew at each sample's own instant.
    auto margin = [&](const LookSample& x) { return shadowMarginKm(x.satelliteEcefKm, sunDirectionEarthFixed(x.utc)); };
    const Vector3 sunAtTca = sunDirectionEarthFixed(pass.tca.utc);
    l.sunlitAtTca = margin(pass.tca) > 0;
    l.sunElevationDeg = std::asin(std::clamp(dot(sunAtTca, up), -1.0, 1.0)) / Degree;

    const double duration = pass.los.t - pass.aos.t;
    // A pass of 600 s gets ten intervals of 60 s, one of 50 s gets five of 10 s, and one of 8000 s
    // gets 14 under the default limit. A pass of no length still gets one.
    const int n = std::max(
        1, static_cast<int>(std::ceil(duration / std::clamp(duration / 10.0, 10.0, std::max(10.0, maxStepSeconds)))));
    auto sampleAt = [&](double t) {
        // The ends reuse the stored samples, so rounding in the division cannot ask for a time
        // outside the pass.
        if (t <= pass.aos.t) return pass.aos;
        if (t >= pass.los.t) return pass.los;
        LookSample x = look(t);
        x.t = t;
        return x;
    };
    // The sunlit state changes where the margin crosses 0 between samples.
    auto edge = [&](LookSample a, LookSample b) {
        // Point a keeps its first state throughout, so the final choice is the sunlit end of the
        // interval. A gap of 60 s takes 11 halvings.
        double fa = margin(a);
        while (b.t - a.t > 0.05) {
            const LookSample c = sampleAt(0.5 * (a.t + b.t));
            const double fc = margin(c);
            if ((fc > 0) == (fa > 0)) a = c, fa = fc;
            else b = c;
        }
        return fa > 0 ? a.t : b.t;
    };
    double stretchFrom = 0;  // the start of the sunlit stretch under way
    bool inStretch = false;
    try {
        LookSample a = pass.aos;
        bool litA = margin(a) > 0;
        if (litA) l.sunlitFrom = a.t, stretchFrom = a.t, inStretch = true;
        for (int k = 1; k <= n; ++k) {
            const LookSample b = sampleAt(pass.aos.t + duration * k / n);
            const bool litB = margin(b) > 0;
            if (litA != litB) {
                const double t = edge(a, b);
                // The first entry into sunlight is kept, while each later exit replaces sunlitTo.
                if (litB && !l.sunlitFrom) l.sunlitFrom = t;
                if (!litB) l.sunlitTo = t;
                if (litB) stretchFrom = t, inStretch = true;
                else if (inStretch) l.sunlit.push_back({stretchFrom, t}), inStretch = false;
            }
            // Still lit here, so an exit found earlier was not the last one.
            if (litB) l.sunlitTo.reset();
            a = b;
            litA = litB;
        }
        if (litA) l.sunlitTo = pass.los.t;
        if (litA && inStretch) l.sunlit.push_back({stretchFrom, pass.los.t});
    } catch (const OrbitDecayedError&) {
        // The stretches up to the last computable time stay; the first and
        // last sunlit moment keep their meaning of before.
    }
    return l;
}

}  // namespace zentrack

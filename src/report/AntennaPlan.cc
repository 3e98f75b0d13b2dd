#include "report/AntennaPlan.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace zentrack {

namespace {

// Above this highest elevation a rotator that can flip takes the flipped
// path: near the zenith the normal path swings round in azimuth faster
// than a rotator turns.
constexpr double FlipAboveElevationDeg = 75.0;
// Room for the last bits of a sum: an azimuth this close to a range's end
// is inside.
constexpr double EdgeDeg = 1e-9;

double wrap180(double d) {
    d = std::fmod(d, 360.0);
    if (d > 180.0) d -= 360.0;
    if (d <= -180.0) d += 360.0;
    return d;
}

double around360(double a) {
    a = std::fmod(a, 360.0);
    return a < 0 ? a + 360.0 : a;
}

bool inside(double a, const RotatorLimits& l) {
    return a >= l.azimuthMinDeg - EdgeDeg && a <= l.azimuthMaxDeg + EdgeDeg;
}

// The azimuths as one continuous track starting at the first of them.
std::vector<double> unwrapped(const std::vector<double>& az) {
    std::vector<double> u(az.size());
    for (std::size_t i = 0; i < az.size(); ++i) u[i] = i == 0 ? az[0] : u[i - 1] + wrap180(az[i] - az[i - 1]);
    return u;
}

// The whole turns that bring a value into the range, nearest 0 first.
std::vector<double> offsetsInside(double a, const RotatorLimits& l) {
    std::vector<double> offsets;
    const int lo = static_cast<int>(std::floor((l.azimuthMinDeg - a) / 360.0)) - 1;
    const int hi = static_cast<int>(std::ceil((l.azimuthMaxDeg - a) / 360.0)) + 1;
    for (int k = lo; k <= hi; ++k)
        if (inside(a + 360.0 * k, l)) offsets.push_back(360.0 * k);
    std::stable_sort(offsets.begin(), offsets.end(), [](double x, double y) {
        return std::fabs(x) < std::fabs(y) || (std::fabs(x) == std::fabs(y) && x > y);
    });
    return offsets;
}

// The branch of the whole track that stays inside the range: of several,
// the one starting nearest the rotator, else the one nearest the plain
// azimuths.
std::optional<double> wholeBranch(const std::vector<double>& u, const RotatorLimits& l, std::optional<double> from) {
    const auto [lo, hi] = std::minmax_element(u.begin(), u.end());
    std::optional<double> best;
    for (double off : offsetsInside(*lo, l)) {
        if (!inside(*hi + off, l)) continue;
        if (!best) best = off;
        else if (from && std::fabs(u.front() + off - *from) < std::fabs(u.front() + *best - *from)) best = off;
    }
    return best;
}

}  // namespace

AntennaPlan planPass(const std::vector<TrackAngles>& track, const RotatorLimits& limits,
                     std::optional<double> fromAzimuthDeg) {
    if (track.empty()) throw std::invalid_argument("a pass plan needs a track");
    if (limits.azimuthMaxDeg - limits.azimuthMinDeg < 360.0 - EdgeDeg)
        throw std::invalid_argument("the azimuth range must span a whole turn");
    AntennaPlan plan;
    std::vector<double> normal, flipped;
    for (const TrackAngles& s : track) {
        plan.times.push_back(s.t);
        plan.maxElevationDeg = std::max(plan.maxElevationDeg, s.elevationDeg);
        normal.push_back(around360(s.azimuthDeg));
        flipped.push_back(around360(s.azimuthDeg + 180.0));
    }
    const std::vector<double> un = unwrapped(normal), uf = unwrapped(flipped);
    const std::optional<double> normalBranch = wholeBranch(un, limits, fromAzimuthDeg);
    const bool canFlip = !limits.azimuthOnly && limits.elevationMaxDeg >= 180.0;
    if (canFlip && (!normalBranch || plan.maxElevationDeg > FlipAboveElevationDeg)) {
        if (const std::optional<double> off = wholeBranch(uf, limits, fromAzimuthDeg)) {
            plan.path = PathKind::Flipped;
            plan.branchOffsetDeg = *off;
            for (double a : uf) plan.azimuths.push_back(a + *off);
            return plan;
        }
    }
    if (normalBranch) {
        plan.branchOffsetDeg = *normalBranch;
        for (double a : un) plan.azimuths.push_back(a + *normalBranch);
        return plan;
    }
    // No branch holds the whole pass: each branch runs as long as it can,
    // and the rotator turns round where it ends.
    std::size_t i = 0;
    while (i < un.size()) {
        double best = 0;
        std::size_t bestEnd = i;
        for (double off : offsetsInside(un[i], limits)) {
            std::size_t end = i;
            while (end < un.size() && inside(un[end] + off, limits)) ++end;
            if (end > bestEnd) best = off, bestEnd = end;
        }
        if (i == 0) plan.branchOffsetDeg = best;
        else plan.crossings.push_back({track[i].t, normal[i]});
        for (; i < bestEnd; ++i) plan.azimuths.push_back(un[i] + best);
    }
    return plan;
}

Pointing pointingFor(const AntennaPlan& plan, const RotatorLimits& limits, double t, double azimuthDeg,
                     double elevationDeg) {
    const double el = std::max(elevationDeg, 0.0);
    const bool flip = plan.path == PathKind::Flipped;
    Pointing p;
    p.elevationDeg = limits.azimuthOnly ? 0.0 : std::clamp(flip ? 180.0 - el : el, 0.0, limits.elevationMaxDeg);
    const double a = around360(flip ? azimuthDeg + 180.0 : azimuthDeg);
    // The sample nearest in time gives the branch.
    const auto after = std::lower_bound(plan.times.begin(), plan.times.end(), t);
    std::size_t k = static_cast<std::size_t>(after - plan.times.begin());
    if (k == plan.times.size() || (k > 0 && t - plan.times[k - 1] <= plan.times[k] - t)) k = k > 0 ? k - 1 : 0;
    const double reference = plan.azimuths[k];
    p.azimuthDeg = std::clamp(reference + wrap180(a - reference), limits.azimuthMinDeg, limits.azimuthMaxDeg);
    return p;
}

double largestStepDeg(const AntennaPlan& plan) {
    double largest = 0;
    for (std::size_t i = 1; i < plan.azimuths.size(); ++i) {
        const bool crossing = std::any_of(plan.crossings.begin(), plan.crossings.end(),
                                          [&](const AntennaPlan::Crossing& c) { return c.t == plan.times[i]; });
        if (!crossing) largest = std::max(largest, std::fabs(plan.azimuths[i] - plan.azimuths[i - 1]));
    }
    return largest;
}

}  // namespace zentrack

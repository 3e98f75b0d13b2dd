// Passes of a satellite over a site: the intervals in which the elevation
// stays at or above a threshold, with the instants of rise (AOS), highest
// elevation (TCA) and set (LOS), found on any look-angle function.
//
// The search steps in elapsed time t (seconds, from the element epoch or
// from launch). Far from the site it takes long steps that a bound on the
// satellite's angular speed keeps safe; near the site it samples at a step
// that follows from the perigee height and speed, so that every local
// maximum of the elevation shows as a maximum of the samples, and refines
// each one. Passes that only graze the threshold between two samples are
// found that way too.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "core/ProgramState.h"

namespace zentrack {

// What a look-angle function gives for one elapsed time.
struct LookSample {
    double t = 0;
    double elevationDeg = 0, azimuthDeg = 0, rangeKm = 0;
    double orbitNumber = 0;
    JulianDay utc = 0;         // the real UT instant of t
    Vector3 satelliteEcefKm;  // Earth-fixed position of the satellite
};

// Throws OrbitDecayedError for a time at which the orbit cannot be computed.
using LookFunction = std::function<LookSample(double t)>;

// The extent of the orbit, for the step bounds: the smallest and largest
// distance from the Earth's centre and the period.
struct OrbitExtent {
    double perigeeRadiusKm = 0, apogeeRadiusKm = 0, periodSeconds = 0;
    // How much faster than a Keplerian orbit's angular speed the ground
    // track may move (the simple model's track is no great circle).
    double angularRateFactor = 1.0;
};

struct PassSearchRequest {
    double startSeconds = 0, endSeconds = 0;  // the window, elapsed time
    double minElevationDeg = 0;
    OrbitExtent orbit;
    Vector3 siteEcefKm;  // the site's Earth-fixed position
    // The earliest time the orbit exists (a launch): a pass under way then
    // rises at that time.
    double earliestSeconds = -1e300;
};

struct Pass {
    LookSample aos, tca, los;
    bool startsBeforeWindow = false;  // AOS before the window's start
    bool endsAfterWindow = false;     // LOS after the window's end
};

enum class SteadyView { None, NeverRises, NeverSets };

struct PassSearchResult {
    std::vector<Pass> passes;  // in order of AOS
    SteadyView steady = SteadyView::None;
    // The first time (within a second) from which the orbit cannot be
    // computed, when the search met one; passes after it are not listed.
    std::optional<double> failedFrom;
    bool nothingComputable = false;  // not even the window's start
    int evaluations = 0;
};

// The sampling step near the site: half the time the satellite needs at
// perigee speed to cover its smallest height above the site, held between
// 5 seconds and a 24th of the period.
double nearStepSeconds(const OrbitExtent& orbit, double siteRadiusKm);

PassSearchResult findPasses(const PassSearchRequest& request, const LookFunction& look);

// Sunlight during a pass (cylindrical shadow of the Earth's radius).
struct PassLighting {
    bool sunlitAtTca = false;
    double sunElevationDeg = 0;  // at the site, at TCA
    std::optional<double> sunlitFrom, sunlitTo;  // elapsed time; none when in shadow throughout
};

// upUnit is the site's local vertical (Earth-fixed).
PassLighting passLighting(const Pass& pass, const LookFunction& look, const Vector3& upUnit);

}  // namespace zentrack

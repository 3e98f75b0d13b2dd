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
    // The culmination refined to the zero of the elevation's rate (a
    // five-point difference of a look function smooth to its rounding),
    // within 0.01 s; otherwise the highest elevation found by a parabolic
    // search, within about 0.3 s where the elevation moves in steps.
    bool culminationToHundredths = false;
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
    // The first and last sunlit moment (elapsed time); none when in shadow
    // throughout.
    std::optional<double> sunlitFrom, sunlitTo;
    // Every sunlit stretch, in order, from..to in elapsed time.
    struct Interval {
        double from = 0, to = 0;
    };
    std::vector<Interval> sunlit;
};

// upUnit is the site's local vertical (Earth-fixed). The shadow is sampled
// at a tenth of the pass, at least every 10 s and at most every
// maxStepSeconds (600 s as the program has always sampled it; a shorter
// step finds shorter stays in the shadow or in sunlight), and every
// change between two samples is found to 0.05 s.
PassLighting passLighting(const Pass& pass, const LookFunction& look, const Vector3& upUnit,
                          double maxStepSeconds = 600.0);

}  // namespace zentrack

// The path an azimuth/elevation rotator takes through one pass, chosen
// once before AOS from the whole pass: the azimuth branch that keeps the
// pass inside the rotator's range without an end stop, the flipped path
// (azimuth + 180, elevation 180 - el) of a rotator whose elevation goes to
// 180 degrees, or, when neither fits, the normal path with the instants at
// which it crosses the end stop and the rotator turns round.
//
// The satellite's look angles (azimuth 0 <= az < 360 from north through
// east, elevation) become rotator coordinates by pointingFor(); they never
// leave the declared ranges, the elevation is never below 0 and an
// azimuth-only rotator gets elevation 0.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zentrack {

struct RotatorLimits {
    double azimuthMinDeg = 0, azimuthMaxDeg = 360;
    double elevationMaxDeg = 90;  // 90, or 180 for a rotator that can flip
    bool azimuthOnly = false;
};

// One sample of the satellite's track: elapsed time and look angles.
struct TrackAngles {
    double t = 0;
    double azimuthDeg = 0, elevationDeg = 0;
};

struct Pointing {
    double azimuthDeg = 0, elevationDeg = 0;
};

enum class PathKind { Normal, Flipped };

struct AntennaPlan {
    PathKind path = PathKind::Normal;
    // The azimuth track in rotator coordinates at the samples' times,
    // continuous except at the crossings.
    std::vector<double> times, azimuths;
    // Where the path crosses an end stop: the sample time from which the
    // rotator runs on the other branch, and the satellite's azimuth then.
    struct Crossing {
        double t = 0, azimuthDeg = 0;
    };
    std::vector<Crossing> crossings;
    double maxElevationDeg = 0;
    // The branch of the path without crossings: its offset from the look
    // azimuth (0, +-360, ...) at the first sample.
    double branchOffsetDeg = 0;
};

// Plans a pass from its track (in time order, at least one sample; the
// finer the samples, the finer the path between them: one second is right
// for a low orbit). Of several branches that hold the pass, the one that
// starts nearest fromAzimuthDeg (where the rotator stands) is taken, else
// the one nearest the plain azimuths. Throws std::invalid_argument for an
// empty track or a range narrower than 360 degrees.
AntennaPlan planPass(const std::vector<TrackAngles>& track, const RotatorLimits& limits,
                     std::optional<double> fromAzimuthDeg = std::nullopt);

// Rotator coordinates of look angles at elapsed time t on the plan: the
// representation of the azimuth nearest the plan's track at the closest
// sample, held inside the range.
Pointing pointingFor(const AntennaPlan& plan, const RotatorLimits& limits, double t, double azimuthDeg,
                     double elevationDeg);

// The largest step of the plan's azimuth between two neighbouring samples
// that is no crossing (for the checks of a plan).
double largestStepDeg(const AntennaPlan& plan);

}  // namespace zentrack

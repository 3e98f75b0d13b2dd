#include "orbit/SimpleOrbit.h"

#include <cmath>

#include "timekeeping/TimeDateText.h"
#include "timekeeping/Calendar.h"

namespace zentrack {

using namespace simple;

namespace {
constexpr double TwoPi = 6.28318530717958;
constexpr double HalfPi = 1.570796326794895;
constexpr double DegreesPerRadian = 57.29577951308238;
}  // namespace

double periodFromAltitude(double altitudeNm) {
    const double r = altitudeNm * MetresPerNauticalMile + EarthRadiusM;
    const double seconds = std::pow(r, 1.5) / std::sqrt(GravityM) * TwoPi;
    return seconds / 60.0;
}

double altitudeFromPeriod(double periodSeconds) {
    const double r = std::pow(periodSeconds * std::sqrt(GravityM) / TwoPi, TwoThirdsSingle);
    return (r - EarthRadiusM) * NauticalMilesPerKm / 1000.0;
}

SimpleOrbitSetUp setUpSimpleOrbit(const Mission& mission) {
    SimpleOrbitSetUp setUp;
    setUp.altitudeNm = altitudeFromPeriod(mission.periodSeconds);
    setUp.nodalRate = TwoPi / mission.periodSeconds;
    setUp.orbitRadiusKm = setUp.altitudeNm * KmPerNauticalMile + EarthRadiusKm;
    const double k = std::pow(setUp.orbitRadiusKm, -3.5) * std::sqrt(GravityKm) * EarthRadiusSquaredKm;
    setUp.nodalDriftDegPerSec = std::cos(mission.inclinationDeg * angle::ClassicRadiansPerDegree) * k * DriftFactor;
    return setUp;
}

bool startArgumentSearched(const MissionOrbit& orbit) {
    return orbit.inclinationDeg > orbit.simpleOrbit.launchSiteLatitude;
}

double findStartArgument(const MissionOrbit& orbit, Int16 displayKind) {
    if (!startArgumentSearched(orbit)) return HalfPi;
    const double step = (displayKind == Ega640x350 || displayKind == Vga640x480) ? SearchStepFine : SearchStepCoarse;
    const double siteLatitude = orbit.simpleOrbit.launchSiteLatitude;
    MissionOrbit trial = orbit;
    double& startArgument = trial.simpleOrbit.startArgument;
    double latitude = 0;
    startArgument = TwoPi;
    // From 2 pi downwards the argument passes the southern half of the
    // orbit and rises to the launch site's latitude between pi and pi / 2;
    // the loop ends one step past it. An inclination just above the site's
    // latitude may pass the top of the orbit between two steps without
    // reaching it; the start is then the top, the nearest point.
    while (latitude < siteLatitude) {
        latitude = simplePosition(trial, 0.0).latitudeDeg;
        if (latitude < siteLatitude && startArgument <= HalfPi) return HalfPi;
        startArgument -= step;
    }
    return startArgument;
}

SimplePoint simplePosition(const MissionOrbit& m, double t) {
    const SimpleOrbit& orbit = m.simpleOrbit;
    SimplePoint p;
    const double i = m.inclinationDeg;

    // 1. The time correction: none before 480 s, growing in linearly up to
    // 10000 s, in full after that. The three ranges exclude one another, so
    // a negative correction cannot move a time back into the middle range.
    if (t > 10000.0) {
        t = t + m.timeAdjustSeconds;
    } else if (t >= 480.0) {
        t = t + m.timeAdjustSeconds * t / 10000.0;
    }

    // 2. The ascent: a shaped time and a base longitude moving east from
    // the launch site during the first 480 s.
    double baseLongitude;
    if (t >= 480.0) {
        t = t - 240.0;
        baseLongitude = orbit.launchSiteLongitude - 5.0;
    } else {
        baseLongitude = orbit.launchSiteLongitude - t / 96.0;
        t = t - 240.0 * std::sin(t * HalfPi / 480.0);
    }

    // 3-4. Longitude from the orbit's motion, the Earth's rotation, the
    // user's correction and the nodal drift.
    const double a = -t * m.timing.nodalRate;
    double longitude = baseLongitude - a * DegreesPerRadian - (t - m.timeAdjustSeconds) * 15.0 / 3600.0 +
                       m.longitudeAdjustDeg + orbit.nodalDriftDegPerSec * t;
    longitude = wrapDegrees(longitude);
    if (longitude > 180.0) longitude -= 360.0;

    // 5-6. Orbit number and latitude. The orbit number is built from whole
    // hundredths, which are kept: the hundredth of the sum, a few ulps off,
    // could otherwise be cut one too low.
    const double hundredths = std::floor(-(a + orbit.startArgument) * 100.0 / TwoPi);
    p.orbitNumber = hundredths / 100.0 + 0.5;
    p.orbitHundredths = hundredths + 50.0;
    double latitude = std::sin(a + orbit.startArgument) * i;

    // 7. From the launch site's latitude into the orbit within 30 minutes.
    if (t < 1800.0 && i < orbit.launchSiteLatitude) {
        const float f = static_cast<float>(t / 1800.0);
        latitude = latitude + (1.0f - f) * (orbit.launchSiteLatitude - i);
    }
    p.latitudeDeg = latitude;
    p.longitudeDeg = longitude;
    p.instant = m.launchDateLocal + t / 86400.0;
    return p;
}

}  // namespace zentrack

#include "orbit/SimpleOrbit.h"

#include <cmath>

#include "timekeeping/Calendar.h"
#include "timekeeping/EntryFields.h"

namespace zentrack {

using namespace simple;

namespace {
constexpr double TwoPi = 6.28318530717958;
constexpr double HalfPi = 1.570796326794895;
constexpr double DegreesPerRadian = 57.29577951308238;
constexpr double RadiansPerDegree = 0.017453292519943278;
}  // namespace

double periodFromAltitude(ProgramState& state) {
    const double r = state.mission.altitudeNm * MetresPerNauticalMile + EarthRadiusM;
    state.position.orbitRadiusKm = r / 1000.0;
    const double seconds = std::pow(r, 1.5) / std::sqrt(GravityM) * TwoPi;
    return seconds / 60.0;
}

void altitudeFromPeriod(ProgramState& state) {
    const double r = std::pow(state.mission.periodSeconds * std::sqrt(GravityM) / TwoPi, TwoThirdsSingle);
    state.position.orbitRadiusKm = r / 1000.0;
    state.mission.altitudeNm = (r - EarthRadiusM) * NauticalMilesPerKm / 1000.0;
}

void setUpSimpleOrbit(ProgramState& state) {
    // The altitude follows from the period first; the radius and the drift
    // then rest on it rather than on whatever altitude the state held.
    altitudeFromPeriod(state);
    state.timing.nodalRate = TwoPi / state.mission.periodSeconds;
    const double radius = state.mission.altitudeNm * KmPerNauticalMile + EarthRadiusKm;
    state.position.orbitRadiusKm = radius;
    const double k = std::pow(radius, -3.5) * std::sqrt(GravityKm) * EarthRadiusSquaredKm;
    state.simpleOrbit.nodalDriftDegPerSec = std::cos(state.mission.inclinationDeg * RadiansPerDegree) * k * DriftFactor;
}

void findStartArgument(Context& ctx) {
    ProgramState& state = ctx.state;
    SimpleOrbit& orbit = state.simpleOrbit;
    if (!(state.mission.inclinationDeg > orbit.launchSiteLatitude)) {
        orbit.startArgument = HalfPi;
        return;
    }
    Screen& screen = ctx.platform.screen;
    screen.clearScreen();
    setColour(ctx, state.colours.LightGreen);
    centreText(ctx, "Calculating Initial Launch Trajectory", 5, 1, 80);
    setColour(ctx, state.colours.LightRed);
    centreText(ctx, "Please wait ...", 8, 1, 80);
    const Int16 kind = state.display.kind;
    const double step = (kind == Ega640x350 || kind == Vga640x480) ? SearchStepFine : SearchStepCoarse;
    double latitude = 0;
    orbit.startArgument = TwoPi;
    // From 2 pi downwards the argument passes the southern half of the
    // orbit and rises to the launch site's latitude between pi and pi / 2;
    // the loop ends one step past it. An inclination just above the site's
    // latitude may pass the top of the orbit between two steps without
    // reaching it; the start is then the top, the nearest point.
    while (latitude < orbit.launchSiteLatitude) {
        simplePosition(state, 0.0);
        latitude = state.position.subLatitude;
        if (latitude < orbit.launchSiteLatitude && orbit.startArgument <= HalfPi) {
            orbit.startArgument = HalfPi;
            break;
        }
        orbit.startArgument -= step;
    }
    screen.clearScreen();
}

double simplePosition(ProgramState& state, double t) {
    const Mission& m = state.mission;
    const SimpleOrbit& orbit = state.simpleOrbit;
    OrbitPosition& p = state.position;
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
    const double a = -t * state.timing.nodalRate;
    double longitude = baseLongitude - a * DegreesPerRadian - (t - m.timeAdjustSeconds) * 15.0 / 3600.0 +
                       m.longitudeAdjustDeg + orbit.nodalDriftDegPerSec * t;
    longitude = wrapDegrees(longitude);
    if (longitude > 180.0) longitude -= 360.0;

    // 5-6. Orbit number and latitude.
    p.orbitNumber = std::floor(-(a + orbit.startArgument) * 100.0 / TwoPi) / 100.0 + 0.5;
    double latitude = std::sin(a + orbit.startArgument) * i;

    // 7. From the launch site's latitude into the orbit within 30 minutes.
    if (t < 1800.0 && i < orbit.launchSiteLatitude) {
        const float f = static_cast<float>(t / 1800.0);
        latitude = latitude + (1.0f - f) * (orbit.launchSiteLatitude - i);
    }
    p.subLatitude = latitude;
    p.subLongitude = longitude;
    return m.launchDateLocal + t / 86400.0;
}

}  // namespace zentrack

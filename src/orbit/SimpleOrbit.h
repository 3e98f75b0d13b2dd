// The simple orbit model: a circular orbit from an inclination, a period
// and a launch time, with a shaped ascent from the launch site and the
// user's longitude and time corrections.
#pragma once

#include "core/Earth.h"
#include "core/ProgramState.h"
#include "orbit/MissionOrbit.h"

namespace zentrack {

namespace simple {
constexpr double EarthRadiusM = EarthRadiusKm * 1000.0;
constexpr double GravityM = 3.986012e14;  // m3/s2
constexpr double GravityKm = 398601.2;    // km3/s2
constexpr double MetresPerNauticalMile = 1853.2488547877933;
constexpr double KmPerNauticalMile = 1.8532488547877932;
constexpr double NauticalMilesPerKm = 0.539592941021677;
constexpr double EarthRadiusSquaredKm = EarthRadiusKm * EarthRadiusKm;
constexpr double DriftFactor = -0.09304399145000279;
constexpr double TwoThirdsSingle = 0.6666666865348816;
constexpr double SearchStepFine = 0.004999999888241291;   // display kinds 2 and 3
constexpr double SearchStepCoarse = 0.009999999776482582;  // the others
}  // namespace simple

// The period in minutes of a circular orbit at an altitude in nautical
// miles.
double periodFromAltitude(double altitudeNm);

// The altitude in nautical miles of a circular orbit of a period.
double altitudeFromPeriod(double periodSeconds);

// What the tracking display sets up for the simple model when it starts.
// The altitude is taken from the period first, so that the set-up depends
// on the period and the inclination alone.
struct SimpleOrbitSetUp {
    double altitudeNm = 0;
    double orbitRadiusKm = 0;
    double nodalRate = 0;  // the orbit's angular rate, radians per second
    double nodalDriftDegPerSec = 0;
};
SimpleOrbitSetUp setUpSimpleOrbit(const Mission& mission);

// True when the start argument must be searched for (the inclination lies
// above the launch site's latitude): the search takes a moment, and the
// tracking display says so on the screen meanwhile.
bool startArgumentSearched(const MissionOrbit& orbit);

// The orbit's argument at launch: the northernmost point for inclinations
// up to the launch site's latitude, else the point where the rising orbit
// passes the launch site's latitude, searched in steps that depend on the
// display kind. The orbit's own startArgument is not used.
double findStartArgument(const MissionOrbit& orbit, Int16 displayKind);

// Latitude, longitude and orbit number at t seconds since launch, and the
// instant that the observer geometry turns the Earth by.
struct SimplePoint {
    double latitudeDeg = 0;
    double longitudeDeg = 0;
    double orbitNumber = 0;
    double orbitHundredths = 0;  // the orbit number in whole hundredths
    JulianDay instant = 0;
};
SimplePoint simplePosition(const MissionOrbit& orbit, double t);

}  // namespace zentrack

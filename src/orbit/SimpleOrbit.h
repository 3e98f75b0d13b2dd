// The simple orbit model: a circular orbit from an inclination, a period
// and a launch time, with a shaped ascent from the launch site and the
// user's longitude and time corrections.
#pragma once

#include "core/Context.h"
#include "core/ProgramState.h"

namespace zentrack {

namespace simple {
constexpr double EarthRadiusM = 6378135.0;
constexpr double EarthRadiusKm = 6378.135;
constexpr double GravityM = 3.986012e14;  // m3/s2
constexpr double GravityKm = 398601.2;    // km3/s2
constexpr double MetresPerNauticalMile = 1853.2488547877933;
constexpr double KmPerNauticalMile = 1.8532488547877932;
constexpr double NauticalMilesPerKm = 0.539592941021677;
constexpr double EarthRadiusSquaredKm = 40680606.078225;
constexpr double DriftFactor = -0.09304399145000279;
constexpr double TwoThirdsSingle = 0.6666666865348816;
constexpr double SearchStepFine = 0.004999999888241291;   // display kinds 2 and 3
constexpr double SearchStepCoarse = 0.009999999776482582;  // the others
}  // namespace simple

// From the mission's altitudeNm: orbitRadiusKm, and the period in minutes.
double periodFromAltitude(ProgramState& state);

// From the mission's periodSeconds: altitudeNm and orbitRadiusKm.
void altitudeFromPeriod(ProgramState& state);

// Nodal rate, orbit radius and nodal drift when tracking starts. The
// altitude is taken from the period first, so that the set-up depends on
// the period and the inclination alone.
void setUpSimpleOrbit(ProgramState& state);

// The orbit's argument at launch: the northernmost point for inclinations
// up to the launch site's latitude, else the point where the rising orbit
// passes the launch site's latitude (with a message on the screen while
// the search runs).
void findStartArgument(Context& ctx);

// Latitude, longitude and orbit number at t seconds since launch. Returns
// the instant that the observer geometry turns the Earth by.
double simplePosition(ProgramState& state, double t);

}  // namespace zentrack

// Element sets and sites for the pass tests.
#pragma once

#include <cmath>
#include <string>

#include "core/ProgramState.h"
#include "orbit/ElementFile.h"

namespace zentrack::testing {

// An element set with the given mean elements at 2020-01-01 12:00 UTC.
inline ElementSet elementSet(double revPerDay, double eccentricity, double inclinationDeg, double raanDeg,
                             double argPerigeeDeg, double meanAnomalyDeg, double bstar = 1e-5) {
    ElementSet e;
    e.epochYear = 20;
    // Day 1.0 is 0h on January 1, so 1.5 is noon of that day.
    e.epochDay = 1.5;
    e.bstar = bstar;
    e.inclinationDeg = inclinationDeg;
    e.raanDeg = raanDeg;
    e.eccentricity = eccentricity;
    e.argPerigeeDeg = argPerigeeDeg;
    e.meanAnomalyDeg = meanAnomalyDeg;
    e.meanMotionRevDay = revPerDay;
    e.revolutionNumber = 1000;
    // Both conversions take the whole set, so they come after the raw fields above; a field
    // assigned below them would miss its conversion.
    convertEpoch(e);
    convertUnits(e);
    return e;
}

inline Site site(double latitudeDeg, double longitudeDeg, double elevationM) {
    Site s;
    s.siteName = "test";
    s.siteLatitudeDeg = latitudeDeg;
    s.siteLongitudeDeg = longitudeDeg;
    s.siteElevationM = elevationM;
    // The elevation is in metres and the radius in kilometres: 500 m gives 6378.635 km.
    s.siteRadiusKm = 6378.135 + elevationM / 1000.0;
    return s;
}

}  // namespace zentrack::testing

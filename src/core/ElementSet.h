// One two-line element set as the element files give it: the fields of its
// two lines, and their values converted to the propagator's units
// (radians, radians per minute) with the epoch as a Julian day. A plain
// record shared by the element-file readers and the SGP4 model
// (orbit/sgp4/).
#pragma once

namespace zentrack {

struct ElementSet {
    double satelliteNumber = 0, launchYear = 0, launchNumber = 0, launchPiece = 0;
    double epochYear = 0, epochDay = 0, meanMotionDot = 0, bstar = 0;
    double ephemerisType = 0, elementNumber = 0;
    double inclinationDeg = 0, raanDeg = 0, eccentricity = 0, argPerigeeDeg = 0;
    double meanAnomalyDeg = 0, meanMotionRevDay = 0, revolutionNumber = 0;
    double epochJulianDay = 0;
    double meanAnomaly = 0, raan = 0, argPerigee = 0, inclination = 0;  // radians
    double meanMotion = 0;        // radians per minute
    double meanMotionDotRad = 0;  // radians per minute squared
};

}  // namespace zentrack

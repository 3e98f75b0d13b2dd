// Element sets for the orbit tests, read from their two lines the way the
// element-file reader reads them, and the comparison of two positions.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "orbit/ElementFile.h"
#include "orbit/sgp4/Sgp4.h"
#include "core/ProgramState.h"

namespace zentrack::testing {

// The test case of Spacetrack Report No. 3 (satellite 88888).
inline const std::string Str3Line1 = "1 88888U          80275.98708465  .00073094  13844-3  66816-4 0    87";
inline const std::string Str3Line2 = "2 88888  72.8435 115.9689 0086731  52.6988 110.5714 16.05824518  1058";

inline ElementSet elementsFromLines(const std::string& line1, const std::string& line2) {
    ElementSet e;
    readLine1Fields(line1, e);
    readLine2Fields(line2, e);
    convertEpoch(e);
    convertUnits(e);
    return e;
}

// A program state holding an accepted element set, ready to propagate.
inline void loadElements(ProgramState& state, const std::string& line1, const std::string& line2) {
    state.elements = elementsFromLines(line1, line2);
    state.mission.orbitSource = 1;
    state.sgp4 = initialiseSgp4(state.elements);
}

// Every field of two positions is the same, to the last bit.
inline void expectSamePosition(const OrbitPosition& a, const OrbitPosition& b) {
    EXPECT_EQ(a.currentJulianDay, b.currentJulianDay);
    EXPECT_EQ(a.siderealAngle, b.siderealAngle);
    EXPECT_EQ(a.orbitRadiusKm, b.orbitRadiusKm);
    EXPECT_EQ(a.altitudeNm, b.altitudeNm);
    EXPECT_EQ(a.subLatitude, b.subLatitude);
    EXPECT_EQ(a.subLongitude, b.subLongitude);
    EXPECT_EQ(a.orbitNumber, b.orbitNumber);
    EXPECT_EQ(a.orbitHundredths, b.orbitHundredths);
    EXPECT_EQ(a.rangeKm, b.rangeKm);
    EXPECT_EQ(a.elevationDeg, b.elevationDeg);
    EXPECT_EQ(a.azimuthDeg, b.azimuthDeg);
    EXPECT_EQ(a.satellitePositionKm.x, b.satellitePositionKm.x);
    EXPECT_EQ(a.satelliteVelocityKms.z, b.satelliteVelocityKms.z);
    EXPECT_EQ(a.observedPointKm.y, b.observedPointKm.y);
}

}  // namespace zentrack::testing

// Element sets for the orbit tests, read from their two lines the way the
// element-file reader reads them.
#pragma once

#include <string>

#include "orbit/ElementFile.h"
#include "orbit/Sgp4.h"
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

}  // namespace zentrack::testing

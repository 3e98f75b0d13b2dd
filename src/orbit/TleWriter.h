// Writes an orbit mean-elements record as a three-line element set (name
// line, line 1 and line 2 of 69 characters with check digits), every field
// rounded as the two-line format holds it, the catalogue number in the
// Alpha-5 form above 99999.
#pragma once

#include <string>

#include "orbit/OmmReader.h"

namespace zentrack {

struct TleLines {
    std::string name, line1, line2;
};

// False with the reason when a value does not fit its field (a catalogue
// number above 339999, an eccentricity of 1 or more, a mean motion above
// 99.99999999, a BSTAR or second derivative beyond its field, an epoch
// outside 1957 to 2056, ...): such a set is never written rounded wrong.
bool writeTle(const OmmRecord& record, TleLines& lines, std::string& problem);

}  // namespace zentrack

// The observer-site dialog of the options menu: a search of the city file,
// three built-in sites by code, and a site typed in by hand that can be
// appended to the city file.
#pragma once

#include <string>

#include "core/Context.h"

namespace zentrack {

struct BuiltInSite {
    const char* code;
    Site site;
};

// Sites chosen by typing their code (in any case) instead of a search text.
inline const BuiltInSite builtInSites[3] = {
    {"KSH", Site{}},
    {"CAL", siteAt("Calaveras County, CA", -120.5666667, 38.15, 402)},
    {"JSC", siteAt("Johnson Space Center, TX", -95.35, 29.767, 0)},
};

// Metres in one foot, for elevations typed with an "F".
inline constexpr double MetresPerFoot = 0.3048006;

// Lets the user choose the site; changes state.site only when a site is
// accepted, and the city file only by the append of a typed site. Returns
// to the caller, which redraws its screen.
void cityDialog(Context& ctx, int textColour, int promptColour, int errorColour);

}  // namespace zentrack

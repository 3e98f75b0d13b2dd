// Finds a graphics mode that the display accepts, in the fixed order VGA,
// EGA, EGA low resolution, Hercules, CGA, honouring the /EGA and /CGA
// switches, and fills DisplayConfig from the accepted step.
#pragma once

#include "core/Context.h"

namespace zentrack {

// Returns false when no mode was accepted (the caller shows the
// unrecognised-display screen). Leaves the accepted graphics mode set.
bool detectDisplay(Context& ctx);

// "display KIND MODE COLOURON" as the text dump shows it.
std::string displayLine(const ProgramState& state);

}  // namespace zentrack

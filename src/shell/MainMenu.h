// The main menu: the hub every dialog and the tracking display return to.
#pragma once

#include "core/Context.h"

namespace zentrack {

// fromReturn: entered from the return-to-menu step, which first reads an
// element set that is still to be read again (orbitSource 2).
Next mainMenu(Context& ctx, bool fromReturn);

// "(" + title + ")" (or the last mission's title), with runs of blanks
// folded to one; keeps the previous text when there is neither.
void updateResumeText(ProgramState& state, std::string& resumeText);

}  // namespace zentrack

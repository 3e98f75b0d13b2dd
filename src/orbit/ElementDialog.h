// The element-file dialog: asks for the file and the satellite, searches
// the file, shows each matching element set for the user to accept or
// reject, and sets up the mission from the accepted one.
#pragma once

#include <string>

#include "core/Context.h"

namespace zentrack {

enum class ElementReadResult { elementsRead, readCancelled };

// The whole read of main menu F2 and of a mission that must be read again:
// the dialog, then the mission set-up and the orbit timing. A cancelled
// read leaves the Mission as it was.
ElementReadResult readElementSet(Context& ctx);

// The dialog, search, display and acceptance. On elementsRead the
// ElementSet holds the accepted record and the Mission its file and
// satellite name.
ElementReadResult elementFileDialog(Context& ctx, int promptColour, int infoColour);

// The Mission of an accepted element set, without the orbit timing:
// source, title, inclination, the epoch as launch instant, no corrections,
// and the SGP4 coefficients of the set.
void takeElementSetAsMission(ProgramState& state);

// The title of an element-set mission: the satellite name, blanks, and the
// file's base name in square brackets, 24 characters when they fit.
std::string elementMissionTitle(const std::string& satelliteName, const std::string& fileName);

}  // namespace zentrack

// The element-file dialog: asks for the file and the satellite, searches
// the file, shows each matching element set for the user to accept or
// reject, and sets up the mission from the accepted one.
#pragma once

#include <optional>
#include <string>

#include "core/Context.h"
#include "orbit/Geometry.h"

namespace zentrack {

enum class ElementReadResult { elementsRead, readCancelled };

// The whole read of main menu F2 and of a mission that must be read again:
// the dialog, then the SGP4 coefficients and the orbit timing, and only
// then the mission set-up. A cancelled read leaves the program state as it
// was (apart from the screen).
ElementReadResult readElementSet(Context& ctx);

// An element set the user accepted, converted to the propagator's units,
// with the file it came from and the satellite name of its record.
struct AcceptedElementSet {
    ElementSet elements;
    std::string fileName, satelliteName;
};

// The dialog, search, display and acceptance. The records are read into
// a set of the dialog's own; nothing of the program state changes.
// Nothing when the read was cancelled.
std::optional<AcceptedElementSet> elementFileDialog(Context& ctx, int promptColour, int infoColour);

// The current mission becomes the accepted element set: the set, its
// coefficients and timing, and the Mission's source, file, satellite,
// title, inclination, period, the epoch as launch instant and no
// corrections.
void takeElementSetAsMission(ProgramState& state, const AcceptedElementSet& accepted, const Sgp4State& sgp4,
                             const ElementSetTiming& timing);

// The title of an element-set mission: the satellite name, blanks, and the
// file's base name in square brackets, 24 characters when they fit.
std::string elementMissionTitle(const std::string& satelliteName, const std::string& fileName);

}  // namespace zentrack

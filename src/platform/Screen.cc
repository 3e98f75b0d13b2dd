// Sizes and names of the screen modes.

#include "platform/Screen.h"

namespace zentrack {

// Without a default case, a compiler can warn when a new mode has no name here; the last return
// serves values outside the enumeration.
std::string graphicsModeName(GraphicsMode mode) {
    switch (mode) {
        case GraphicsMode::Text80: return "TEXT80";
        case GraphicsMode::G640x480x16: return "640x480x16";
        case GraphicsMode::G640x350x16: return "640x350x16";
        case GraphicsMode::G640x200x16: return "640x200x16";
        case GraphicsMode::G720x348x2: return "720x348x2";
        case GraphicsMode::G640x200x2: return "640x200x2";
    }
    return "TEXT80";
}

int modeWidth(GraphicsMode mode) {
    return mode == GraphicsMode::G720x348x2 ? 720 : 640;
}

// Text mode has 25 rows of 16 pixels, hence 400; the graphics heights match the mode names.
int modeHeight(GraphicsMode mode) {
    switch (mode) {
        case GraphicsMode::Text80: return 400;
        case GraphicsMode::G640x480x16: return 480;
        case GraphicsMode::G640x350x16: return 350;
        case GraphicsMode::G640x200x16: return 200;
        case GraphicsMode::G720x348x2: return 348;
        case GraphicsMode::G640x200x2: return 200;
    }
    return 400;
}

int modeTextRows(GraphicsMode mode) {
    // With 16-pixel characters 480 / 16 gives 30 rows; 25 rows leave 14 pixels each at height 350
    // and 8 at 200.
    return mode == GraphicsMode::G640x480x16 ? 30 : 25;
}

bool modeIsTwoColour(GraphicsMode mode) {
    return mode == GraphicsMode::G720x348x2 || mode == GraphicsMode::G640x200x2;
}

}  // namespace zentrack

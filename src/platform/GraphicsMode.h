// The screen modes of the virtual display and their sizes, without the
// screen itself: the display configuration of the program state names its
// mode with them.
#pragma once

#include <string>

namespace zentrack {

// Screen modes. Text80 is the 80x25 text mode; the others are graphics modes
// named by their pixel size and colour count.
enum class GraphicsMode {
    Text80,
    G640x480x16,
    G640x350x16,
    G640x200x16,
    G720x348x2,
    G640x200x2,
};

// "TEXT80", "640x480x16", ... as used in text dumps and messages.
std::string graphicsModeName(GraphicsMode mode);
int modeWidth(GraphicsMode mode);   // 640 (720 for Hercules); 640 for Text80
int modeHeight(GraphicsMode mode);  // pixel rows; 400 for Text80 (8x16 cells)
int modeTextRows(GraphicsMode mode);  // 30 on 640x480, else 25
bool modeIsTwoColour(GraphicsMode mode);

}  // namespace zentrack

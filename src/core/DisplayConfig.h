// The display configuration of the program state: the display kind and
// graphics mode that display detection chose, the map's placement and the
// sixteen named colour slots. Plain records; the screen itself is the
// platform's (platform/Screen.h).
#pragma once

#include <cstdint>

#include "platform/GraphicsMode.h"

namespace zentrack {

using Int16 = std::int16_t;

enum DisplayKind : Int16 {
    NoDisplay = 0,
    LowRes640x200 = 1,
    Ega640x350 = 2,
    Vga640x480 = 3,
    Hercules720x348 = 4,
};

struct DisplayConfig {
    Int16 kind = NoDisplay;
    GraphicsMode graphicsMode = GraphicsMode::Text80;
    bool detected = false;  // false until display detection accepted a mode
    Int16 textRows = 25;
    Int16 colourOn = 0;
    float circleAspect = 1.0f;
    Int16 launchLeadSeconds = 30;
    Int16 panelRow = 21;
    Int16 symbolRowFirst = 0;
    Int16 symbolRowLast = 14;
    Int16 mapBaseY = 200;
    float mapScale = 5.0f;
    Int16 mapViewBottom = 397;
    Int16 mapColumnOffset = 160;
    double mapLongitudeOffset = -90.0;
};

// Sixteen named colour slots; see setUpColours.
struct ColourTable {
    Int16 Black = 0, Blue = 1, Green = 2, Cyan = 3, Red = 4, Magenta = 5, Brown = 6, White = 7;
    Int16 Grey = 8, LightBlue = 9, LightGreen = 10, LightCyan = 11, LightRed = 12,
          LightMagenta = 13, Yellow = 14, BrightWhite = 15;
};

}  // namespace zentrack

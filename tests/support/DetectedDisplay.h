// A fake platform on a detected display of one kind, as display detection
// leaves it (the kind's graphics mode, colour on only for the colour VGA
// and EGA), with the UTC offset set and a clock that moves only when a
// test moves it: the set-up of the map tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/FakePlatform.h"

namespace zentrack::testing {

struct DetectedDisplay {
    FakePlatform fp;
    explicit DetectedDisplay(Int16 kind = Vga640x480, const std::string& command = "") {
        DisplayConfig& display = fp.state.display;
        display.kind = kind;
        switch (kind) {
        case Vga640x480: display.graphicsMode = GraphicsMode::G640x480x16; break;
        case Ega640x350: display.graphicsMode = GraphicsMode::G640x350x16; break;
        case Hercules720x348: display.graphicsMode = GraphicsMode::G720x348x2; break;
        default: display.graphicsMode = GraphicsMode::G640x200x16; break;
        }
        display.colourOn = (kind == Vga640x480 || kind == Ega640x350) ? 1 : 0;
        fp.state.commandText = command;
        fp.state.clockSettings.utcOffsetHours = -8;
        fp.clock.tickPerRead = 0;
    }
    // Enter the display's graphics mode, as the tracking display does.
    void enterGraphics() { ASSERT_TRUE(fp.display.setMode(fp.state.display.graphicsMode)); }
};

}  // namespace zentrack::testing

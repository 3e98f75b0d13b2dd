// The options menu behind the main menu's F10: the display and report
// toggles, the observer's site, the map centre, the UTC offset, and the
// information screen.
#pragma once

#include "core/Context.h"

namespace zentrack {

// Shows the menu and handles its keys. Toggles take effect at once and
// redraw the menu over itself. Returns MainMenu for ENTER and any key
// without a function, LoadMap after the map-centre switch (the map is then
// read again for the new centre) and UtcOffsetDialog for F9.
Next optionsMenu(Context& ctx);

// A page about the program: what it does and how to start; waits for a
// key while the clock lines run, then returns.
void informationScreen(Context& ctx);

}  // namespace zentrack

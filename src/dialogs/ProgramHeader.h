// The header of every menu and dialog screen (name, subtitle, version and
// the two live clock lines) and the title screen shown while the map loads.
#pragma once

#include "core/Context.h"

namespace zentrack {

// The two lines of the maker's notice on the title screen; the information
// screen reuses the same wording.
inline constexpr const char* makersNoticeLines[2] = {
    "An interactive tracker for the Space Shuttle and other Earth satellites",
    "Free software: licence and data sources are listed in the README",
};

// Title lines on rows 2, 4 and 5, then a clock reading and a fresh
// utcTimeLine. Does not clear the screen.
void drawProgramHeader(Context& ctx);
// drawProgramHeader and the clock lines on rows 7 and 8.
void drawMenuHeader(Context& ctx);
// drawProgramHeader, the maker's notice on rows 6 and 7 and the clock lines
// on rows 9 and 10.
void drawTitleScreen(Context& ctx);

}  // namespace zentrack

// The ground track, the spacecraft symbol and the footprint of the
// tracking display. Everything is drawn incrementally and erased by putting
// back what was under it, so the map never has to be redrawn.
//
// The track is a ring of 360 points, one per track minute: the slot of the
// minute a minutes from the current one is (minuteCounter + a) mod 360, so
// the ring covers 89 minutes back to 270 minutes ahead. Each point is two
// pixels wide and keeps, pixel by pixel, the colour that lay under it.
#pragma once

#include "core/Context.h"

namespace zentrack {

inline constexpr int TrackRingSize = 360;
inline constexpr int FutureTrackMinutes = 270;
inline constexpr int PastTrackMinutes = 90;

// The work for one value of trackTime: the position, node crossings (only
// between two forward steps at most 120 s apart), every 10 track seconds
// the symbol and footprint, every track minute the ring, and the panel
// values. Throws OrbitDecayedError when the current position cannot be
// computed; a ring point whose time cannot be computed is left out.
void trackStep(Context& ctx);

// The initial track: n points (at most 90) up to the current minute in
// LightRed, or the 270 points after trackTime in LightGreen. Both poll the
// keyboard before each point and stop when ENTER was pressed, returning
// false; other keys typed meanwhile are discarded.
bool drawPastTrack(Context& ctx, int n);
bool drawFutureTrack(Context& ctx);

// The symbol (shuttle or satellite shape) in symbolColour around
// (symbolColumn, symbolRow), saving the colours under it; eraseSymbol puts
// them back and does nothing while symbolShown is 0.
void drawSymbol(Context& ctx);
void eraseSymbol(Context& ctx);

// The footprint circle in Grey around the symbol, on background pixels
// only, for shuttle missions on the EGA and VGA displays outside slow
// mode. eraseFootprint clears exactly the pixels drawFootprint set, where
// they still hold Grey.
void drawFootprint(Context& ctx);
void eraseFootprint(Context& ctx);

// True when the footprint is drawn for the current mission and display.
bool footprintShown(const ProgramState& state);

}  // namespace zentrack

// Relay satellite coverage for Space Shuttle missions: the TDRS status with
// its countdown to the next loss (LOS) or acquisition (AOS) of signal, and
// the coverage boundaries drawn on the map.
#pragma once

#include <functional>
#include <string>

#include "core/Context.h"
#include "orbit/Geometry.h"

namespace zentrack {

// True when the title's first three letters, in capitals, are "STS".
bool isShuttleTitle(const std::string& title);

// The sub-satellite point at an elapsed time (seconds since the orbit's
// reference instant). The relay search calls it for its trial times.
using PositionFunction = std::function<SubSatellitePoint(double)>;

// The LOS and AOS countdown searches give up after this many halvings of
// their 900-second window and then show "--:--".
inline constexpr int RelaySearchHalvings = 20;

// Writes the relay status at panel row +0, column 71, when its text
// changed: "TDRS-East", "LOS MM:SS", "AOS MM:SS", "TDRS-West" (or the slow
// computer's "TDRS-East" and "TDRS LOS " without searching). Only for
// shuttle titles at speed 1 and while a position is shown, from the
// position kept in ProgramState. positionAt defaults to the current
// mission's orbit; a trial time whose orbit cannot be computed counts as
// "boundary not reached".
void updateRelayStatus(Context& ctx, const PositionFunction& positionAt = {});

// The four Red coverage boundaries: arcs of radius 1200 pixels on the
// equator row through the columns of longitudes 89 and -138 (bending west)
// and 57 and -76 (bending east), with the display's default aspect.
void drawRelayBoundaries(Context& ctx);

}  // namespace zentrack

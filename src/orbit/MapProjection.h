// The map projection of the tracking display: a 640-column world map from
// the display's mapLongitudeOffset, rows from the equator row mapBaseY at
// mapScale / 2 rows per degree of latitude. The orbit code places positions
// with it and the display draws the map, markers and boundaries with it.
// Inline: it runs for every position computed.
#pragma once

#include "core/ProgramState.h"
#include "timekeeping/TimeDateText.h"
#include "timekeeping/NumberFormat.h"

namespace zentrack {

// Pixel column of a longitude (degrees, east positive): the longitude plus
// mapLongitudeOffset, reduced to 0..360, as a column of 640. A longitude
// just west of the right edge can round to 640, which lies off the map.
inline Int16 mapColumnForLongitude(const DisplayConfig& display, double longitudeDeg) {
    return roundToInt16(wrapDegrees(longitudeDeg + display.mapLongitudeOffset) * 640.0 / 360.0);
}

// Pixel row of a latitude (degrees, north positive).
inline Int16 mapRowForLatitude(const DisplayConfig& display, double latitudeDeg) {
    return roundToInt16(display.mapBaseY - static_cast<double>(display.mapScale) * latitudeDeg / 2.0);
}

}  // namespace zentrack

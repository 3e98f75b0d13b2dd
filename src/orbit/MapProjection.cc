/*
 * Turns degrees into map pixels: at offset 0, longitude 90 gives column 90 * 640 / 360 = 160, and
 * latitude 0 gives row mapBaseY.
 */
#include "orbit/MapProjection.h"

#include "timekeeping/EntryFields.h"
#include "timekeeping/NumberFormat.h"

namespace zentrack {

Int16 mapColumnForLongitude(const DisplayConfig& display, double longitudeDeg) {
    return roundToInt16(wrapDegrees(longitudeDeg + display.mapLongitudeOffset) * 640.0 / 360.0);
}

Int16 mapRowForLatitude(const DisplayConfig& display, double latitudeDeg) {
    return roundToInt16(display.mapBaseY - static_cast<double>(display.mapScale) * latitudeDeg / 2.0);
}

}  // namespace zentrack

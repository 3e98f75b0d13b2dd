// The relay satellite markers, the NASA tracking stations with their
// coverage circles and the observer's site marker on the map.
#pragma once

#include <array>

#include "core/Context.h"

namespace zentrack {

// A ground station: a three-letter code (kept with the table, not drawn)
// and its position in whole degrees, east and north positive.
struct GroundStation {
    const char* code;
    Int16 longitudeDeg;
    Int16 latitudeDeg;
};

inline constexpr std::array<GroundStation, 14> trackingStationTable{{
    {"MIL", -81, 28},  {"BDA", -64, 32},   {"DKR", -17, 14}, {"ACN", -14, -8},  {"MAX", -5, 41},
    {"IOS", 56, -5},   {"HAW", -156, 20},  {"GWM", 145, 14}, {"VAN", -122, 35}, {"YAR", 115, -29},
    {"CAN", 149, -36}, {"GDX", -116, 34},  {"CTS", -105, 38}, {"AGO", -71, -34},
}};

// The single-precision 1.4 that widens circleAspect for the station, site
// and footprint circles.
inline constexpr float StationAspectFactor = 1.4f;

// circleAspect x 1.4: the aspect of the station and site circles.
double stationCircleAspect(const DisplayConfig& display);

// A Yellow dot at the map column of the longitude on the given pixel row,
// ringed by a circle of radius 3 with the display's default aspect.
void drawRelayMarker(Context& ctx, Int16 longitudeDeg, int row);

// Every station of trackingStationTable: a Brown coverage circle of 17
// degrees of latitude, then its Yellow marker.
void drawTrackingStations(Context& ctx);

// The observer's site: a LightMagenta cross on the EGA and VGA displays and
// on every display a LightMagenta circle of the visibility radius.
void drawSiteMarker(Context& ctx);

}  // namespace zentrack

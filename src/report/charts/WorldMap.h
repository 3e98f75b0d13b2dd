// The world map picture: an equirectangular map that fills the whole
// image, width x width / 2, from 90 N at the top to 90 S at the bottom and
// from the centre longitude - 180 at the left edge, with a 30-degree grid,
// the coasts, the ground track (past and future in two colours, with
// direction arrows), the satellite with its footprint, the observer's site
// and, when asked, night and civil twilight. The map takes plain data,
// its texts already written.
#pragma once

#include <string>
#include <vector>

#include "report/charts/ChartCanvas.h"
#include "report/charts/SkyChart.h"

namespace zentrack {

struct GeoPoint {
    double latitudeDeg = 0, longitudeDeg = 0;
};

struct MapArrow {
    GeoPoint at, towards;  // the arrow points from at towards the second point
    bool past = false;     // on the past track (its colour), else on the future one
};

struct WorldMapData {
    double centreLongitudeDeg = 0;
    std::vector<std::vector<GeoPoint>> coasts;
    std::vector<GeoPoint> pastTrack, futureTrack;  // in time order; the future starts at the satellite
    std::vector<MapArrow> arrows;
    GeoPoint satellite;
    double footprintRadiusDeg = 0;  // angular radius of the footprint, 0 for none
    bool haveSite = true;
    GeoPoint site;
    bool terminator = false;
    GeoPoint subsolar;
    std::vector<std::string> title;   // top left, first line in bold
    std::vector<std::string> legend;  // bottom left, under the keys
    std::string creationDate;         // a PDF's date, YYYY-MM-DDTHH:MM:SS
};

// Position on a map of the width: x from 0 at centre - 180 degrees.
ChartXY worldMapPoint(const GeoPoint& p, double centreLongitudeDeg, double width);

// A circle on the sphere: the points at radiusDeg (0 to 90) from the
// centre, by bearings from the north, with longitudes made continuous.
// Returns the pole the circle encloses (+1 north, -1 south) or 0.
int sphericalCircle(const GeoPoint& centre, double radiusDeg, int steps, std::vector<GeoPoint>& points);

// The angular distance (degrees) between two points of the sphere.
double angularDistanceDeg(const GeoPoint& a, const GeoPoint& b);

// The colours by which the parts of the map can be told apart (in the SVG
// file each has its own).
namespace mapcolours {
inline constexpr ChartColour Sea{0.84, 0.9, 0.96};
inline constexpr ChartColour Coast{0.25, 0.35, 0.3};
inline constexpr ChartColour PastTrack{0.2, 0.35, 0.8};
inline constexpr ChartColour FutureTrack{0.85, 0.15, 0.1};
inline constexpr ChartColour Footprint{0.95, 0.55, 0};
inline constexpr ChartColour Satellite{0.9, 0.45, 0};
inline constexpr ChartColour Site{0.1, 0.5, 0.15};
inline constexpr ChartColour Twilight{0.05, 0.05, 0.2, 0.18};  // the Sun below the horizon
inline constexpr ChartColour Night{0.04, 0.04, 0.15, 0.3};     // the Sun 6 degrees below it and more
}  // namespace mapcolours

std::string drawWorldMap(const WorldMapData& map, ChartFormat format, int width);

}  // namespace zentrack

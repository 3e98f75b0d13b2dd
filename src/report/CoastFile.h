// The coastline file of the world map picture (data/ZENTRACK.CST, made by
// tools/make_coasts.py from Natural Earth): one point per line,
// "longitude latitude" in degrees, an empty line after each coastline,
// '#' lines as comments.
#pragma once

#include <string>
#include <vector>

#include "report/charts/WorldMap.h"

namespace zentrack {

// The coastlines of the text. A line that is not two numbers within the
// Earth's ranges ends the reading: false with its number in badLine, and
// the coastlines before it kept.
bool readCoastFile(const std::string& text, std::vector<std::vector<GeoPoint>>& coasts, int& badLine);

}  // namespace zentrack

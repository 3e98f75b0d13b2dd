// The world map of the tracking display: the records of "ZENTRACK.MAP"
// and their screen points, the map geometry of each display kind, the map
// projection, the colour table and the drawing of the outline, the frame
// with its grid and the node box.
#pragma once

#include <cstddef>
#include <string>

#include "core/Context.h"
#include "orbit/MapProjection.h"
#include "timekeeping/TimeDateText.h"
#include "timekeeping/NumberFormat.h"

namespace zentrack {

// One record of the map file: a column of a 640-column world map starting
// at longitude -180, and a row in half degrees from 87.5 degrees north
// (175 is the equator).
struct MapRecord {
    Int16 fileColumn = 0;
    Int16 fileRow = 0;
};

// The name of the map file, and the size of one record in bytes.
inline constexpr const char* MapFileName = "ZENTRACK.MAP";
inline constexpr int MapRecordBytes = 4;

// The number of whole records in the bytes of a map file: trailing bytes
// that do not make a whole record are no record.
std::size_t mapRecordCount(const std::string& bytes);
// Record `index` (counted from 0) of the bytes of a map file, two
// little-endian 16-bit words; index must be below mapRecordCount(bytes).
MapRecord mapRecordAt(const std::string& bytes, std::size_t index);

// True when the map is centred on Europe ("/EUR" in commandText).
bool mapCentredOnEurope(const ProgramState& state);

// mapBaseY, mapScale and mapViewBottom from the display kind.
void setMapGeometry(DisplayConfig& display);
// mapColumnOffset and mapLongitudeOffset from the map centre.
void setMapCentre(DisplayConfig& display, bool europe);

// The screen point of a file record for the current geometry and centre:
// the column keeps the sign of the file column (a negative file column
// stays off the map), the row is rounded half to even.
struct MapPoint {
    Int16 column = 0;
    Int16 row = 0;
};
MapPoint mapPointForRecord(const DisplayConfig& display, MapRecord record);

// Fills the colour table: the standard colours 0..15 with colour on, the
// monochrome values (0, seven times 7, eight times 15) with colour off.
// "/M" in commandText turns colour off first.
void setUpColours(ProgramState& state);

// The outline points as Cyan dots, skipping the frame's edges and beyond.
void drawMapOutline(Context& ctx);

// Frame, equator, meridians, the grid when gridLines is on, the relay
// satellite markers and, when trackingStations is 1, the tracking
// stations. Kind 1 gets only the frame, equator and meridians.
void drawMapFrame(Context& ctx);

// Height in pixel rows of the node data box for a display kind.
int nodeBoxHeight(Int16 kind);

// Clears and frames the node data box in the lower left corner of the map
// when nodeData is on. The frame's left and bottom edges stay standing.
void drawNodeBox(Context& ctx);

// Enters the tracking display's graphics mode again and gives the Grey
// slot its light blue, on the colour VGA and EGA displays.
void setTrackingPalette(Context& ctx);

}  // namespace zentrack

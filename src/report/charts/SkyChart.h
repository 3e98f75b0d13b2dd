// The sky chart of one pass: the sky over the site seen from below as a
// disc, zenith in the centre, the horizon as the rim, north at the top and
// azimuth clockwise, with the pass's track, its minute ticks, its AOS, TCA
// and LOS and which parts of it are sunlit. The chart takes plain data, its
// texts already written, so that it shows what the table prints.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "report/charts/ChartCanvas.h"

namespace zentrack {

// One point of a track: elapsed time (s) and look angles (degrees).
struct SkyPoint {
    double t = 0, azimuthDeg = 0, elevationDeg = 0;
};

// A marked instant with its label.
struct SkyMark {
    SkyPoint at;
    std::string label;
};

struct SkyChartData {
    // The track from AOS to LOS in time order. A segment between two
    // points is drawn as sunlit or in shadow by the state at its middle, so
    // the points include the edges of the sunlit intervals.
    std::vector<SkyPoint> track;
    std::vector<std::pair<double, double>> sunlit;  // elapsed-time intervals
    // The part of the track inside the search window; the rest is thin.
    double windowFrom = -1e300, windowTo = 1e300;
    SkyMark aos, tca, los;
    std::vector<SkyMark> ticks;   // the minute ticks, labelled with their times
    std::vector<double> ringsDeg = {30, 60};  // elevation rings besides the horizon
    std::vector<std::string> title;   // top left, first line in bold
    std::vector<std::string> footer;  // bottom left
    std::string creationDate;         // a PDF's date, YYYY-MM-DDTHH:MM:SS
};

// Position on a chart of side size: the horizon a circle of radius
// 0.45 x size about the centre, elevation linear in the radius.
struct ChartXY {
    double x = 0, y = 0;
};
ChartXY skyChartPoint(double azimuthDeg, double elevationDeg, double size);

// The colours by which the parts of the chart can be told apart (also in
// the SVG file, where each part's stroke or fill has its own colour).
namespace skycolours {
inline constexpr ChartColour Background{1, 1, 1};
inline constexpr ChartColour Sky{0.925, 0.945, 0.98};
inline constexpr ChartColour Sunlit{0.95, 0.55, 0};
inline constexpr ChartColour Shadow{0.3, 0.35, 0.55};
inline constexpr ChartColour Aos{0.1, 0.6, 0.2};
inline constexpr ChartColour Tca{0.85, 0.1, 0.1};
inline constexpr ChartColour Los{0.15, 0.3, 0.85};
}  // namespace skycolours

// The chart as the bytes of a file of the format, size pixels (points for
// PDF) on a side.
std::string drawSkyChart(const SkyChartData& chart, ChartFormat format, int size);

}  // namespace zentrack

/*
 * Projects longitudes and latitudes onto a flat map twice as wide as high and paints it with
 * cairo, layer upon layer, inside the callback handed to renderChart. A Frame turns degrees into
 * pixels; tracks and coasts are cut at the map's side edges, while circles and arrows are drawn
 * three times, one map width apart, so that what leaves one side shows on the other. Circles come
 * from sphericalCircle, whose continuous longitudes and pole result drawCircleRegion needs to
 * close the shape. The order of painting decides what covers what, with the title and legend
 * panels last.
 */
#include "report/charts/WorldMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "timekeeping/Calendar.h"

namespace zentrack {

namespace {

// Multiplying by this gives radians for the trigonometric functions; dividing by it gives degrees
// again.
constexpr double Degree = angle::ExactRadiansPerDegree;
constexpr ChartColour Ink{0.12, 0.12, 0.18};
constexpr ChartColour Grid{0.6, 0.68, 0.78};

// Brings an angle into -180 up to but not including 180, so a difference of longitudes becomes the
// shorter way round: 190 gives -170, -190 gives 170, and 180 itself gives -180. After fmod the
// value lies within one turn of zero, so a single correction is enough.
double wrap180(double d) {
    d = std::fmod(d, 360.0);
    if (d >= 180.0) d -= 360.0;
    if (d < -180.0) d += 360.0;
    return d;
}

// The map's pixel scale. With width 720 and centre 0, longitude 190 has x 740, beyond the right
// edge, but wrappedX 20. Use x for shapes that must stay in one piece and wrappedX for single
// points or the start of a line.
struct Frame {
    double width, height, centre;
    // x of a longitude without wrapping (longitudes continue past the edges).
    double x(double lon) const { return (lon - (centre - 180.0)) / 360.0 * width; }
    double y(double lat) const { return (90.0 - lat) / 180.0 * height; }
    // x of a longitude wrapped onto the map.
    double wrappedX(double lon) const {
        // fmod keeps the sign of its first argument, so a longitude west of the left edge leaves a
        // negative remainder, which the next line lifts by one turn.
        double d = std::fmod(lon - (centre - 180.0), 360.0);
        if (d < 0) d += 360.0;
        return d / 360.0 * width;
    }
};

// A line through points, broken where it crosses the map's edge: each
// piece continues past the edge (the surface clips it) and the next one
// starts as far past the other edge.
void addWrappedLine(cairo_t* cr, const Frame& f, const std::vector<GeoPoint>& points) {
    // The pieces are only added to the current path; the caller sets colour and width and strokes,
    // so many lines can share one stroke. Neighbouring points must lie less than 180 degrees apart
    // in longitude, since the step takes the shorter way.
    if (points.empty()) return;
    double x = f.wrappedX(points[0].longitudeDeg);
    cairo_move_to(cr, x, f.y(points[0].latitudeDeg));
    for (std::size_t k = 1; k < points.size(); ++k) {
        const double step = wrap180(points[k].longitudeDeg - points[k - 1].longitudeDeg) / 360.0 * f.width;
        const double next = x + step, y = f.y(points[k].latitudeDeg);
        cairo_line_to(cr, next, y);
        // With width 720 and centre 0, going from 179 to -179 starts at x 718 and steps 4 to 722.
        // The piece is then repeated from -2 to 2, and the line goes on from 2.
        if (next < 0 || next > f.width) {
            // Past an edge: the same step again from beyond the other edge.
            const double back = next < 0 ? f.width : -f.width;
            cairo_move_to(cr, x + back, f.y(points[k - 1].latitudeDeg));
            cairo_line_to(cr, next + back, y);
            x = next + back;
        } else {
            x = next;
        }
    }
}

// A region inside a circle on the sphere, filled (and stroked when asked)
// so that the parts beyond the date line show on the other side.
void drawCircleRegion(cairo_t* cr, const Frame& f, const GeoPoint& centre, double radiusDeg, const ChartColour& fill,
                      const ChartColour* stroke, double lineWidth) {
    std::vector<GeoPoint> ring;
    // A ring of 720 points has one every half degree of bearing. The result says whether the
    // outline must be led round a pole.
    const int pole = sphericalCircle(centre, radiusDeg, 720, ring);
    if (ring.empty()) return;
    // A whole number of map widths that brings the ring's first point onto the map. One shift
    // serves every point because the ring's longitudes are continuous: with width 720 and centre
    // 0, a first longitude of 350 has x 1060 and wrappedX 340, so the shift is -720.
    const double shift = f.wrappedX(ring[0].longitudeDeg) - f.x(ring[0].longitudeDeg);
    auto outline = [&](double offset) {
        cairo_move_to(cr, f.x(ring[0].longitudeDeg) + shift + offset, f.y(ring[0].latitudeDeg));
        for (std::size_t k = 1; k < ring.size(); ++k)
            cairo_line_to(cr, f.x(ring[k].longitudeDeg) + shift + offset, f.y(ring[k].latitudeDeg));
        // Round a pole the ring ends a full turn from its start, so closing it directly would draw
        // a line back across the map and leave out the polar area.
        if (pole != 0) {
            // Round the pole along the map's top or bottom edge.
            const double poleLat = pole > 0 ? 90.0 : -90.0;
            const double last = ring.back().longitudeDeg;
            // The first point's longitude, one turn on: with a first longitude of 10 and a last of
            // -349.5, closing is -350. The shape then spans exactly one map width and meets its
            // neighbouring copies without a gap.
            const double closing = last + wrap180(ring[0].longitudeDeg - last);
            cairo_line_to(cr, f.x(closing) + shift + offset, f.y(ring[0].latitudeDeg));
            cairo_line_to(cr, f.x(closing) + shift + offset, f.y(poleLat));
            cairo_line_to(cr, f.x(ring[0].longitudeDeg) + shift + offset, f.y(poleLat));
        }
        cairo_close_path(cr);
    };
    // The first point is on the map but the rest may reach past either side, so a copy one width
    // to the left and one to the right fill in what is cut off there.
    for (double offset : {-f.width, 0.0, f.width}) outline(offset);
    setColour(cr, fill);
    // The three copies form one path, filled once, so a translucent colour is laid on once. They
    // run in the same direction, so under the winding rule an overlap would stay filled, where the
    // even-odd rule would leave a hole.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
    if (!stroke) return;
    // The rim only: not the edges that round a pole.
    for (double offset : {-f.width, 0.0, f.width}) {
        // cairo_fill has used up the path, so the rim is traced again.
        cairo_move_to(cr, f.x(ring[0].longitudeDeg) + shift + offset, f.y(ring[0].latitudeDeg));
        for (std::size_t k = 1; k < ring.size(); ++k)
            cairo_line_to(cr, f.x(ring[k].longitudeDeg) + shift + offset, f.y(ring[k].latitudeDeg));
        // Round a pole the rim stays open, as closing it would stroke a line across the whole map.
        if (pole == 0) cairo_close_path(cr);
    }
    setColour(cr, *stroke);
    cairo_set_line_width(cr, lineWidth);
    cairo_stroke(cr);
}

// Fills a triangle pointing along the direction on the map, not the bearing on the sphere. It is
// drawn three times so that an arrow at a side edge shows on both sides.
void drawArrow(cairo_t* cr, const Frame& f, const MapArrow& a, double length) {
    const double x = f.wrappedX(a.at.longitudeDeg), y = f.y(a.at.latitudeDeg);
    const double dx = wrap180(a.towards.longitudeDeg - a.at.longitudeDeg) / 360.0 * f.width;
    const double dy = f.y(a.towards.latitudeDeg) - y;
    const double len = std::hypot(dx, dy);
    // Two coinciding points give no direction, and the division below would be by zero.
    if (len <= 0) return;
    const double ux = dx / len, uy = dy / len;
    for (double offset : {-f.width, 0.0, f.width}) {
        // The tip lies 0.6 of the length ahead of the point and the base 0.4 behind it. Heading
        // east with length 10 from x 100, the tip is at 106 and the base corners at 96, 5 above
        // and 5 below.
        const double tipX = x + offset + ux * length * 0.6, tipY = y + uy * length * 0.6;
        cairo_move_to(cr, tipX, tipY);
        cairo_line_to(cr, tipX - ux * length - uy * length * 0.5, tipY - uy * length + ux * length * 0.5);
        cairo_line_to(cr, tipX - ux * length + uy * length * 0.5, tipY - uy * length - ux * length * 0.5);
        cairo_close_path(cr);
    }
    setColour(cr, a.past ? mapcolours::PastTrack : mapcolours::FutureTrack);
    cairo_fill(cr);
}

// The sample is two font sizes wide and the text starts at 2.6; drawWorldMap uses the same 2.6 to
// size the legend panel, so the two must change together.
void drawLegendKey(cairo_t* cr, double x, double y, double font, const ChartColour& colour, const std::string& text,
                   bool filledDisc = false) {
    setColour(cr, colour);
    if (filledDisc) {
        cairo_arc(cr, x + font, y - font * 0.35, font * 0.4, 0, 2 * M_PI);
        cairo_fill(cr);
    } else {
        cairo_set_line_width(cr, font * 0.22);
        cairo_move_to(cr, x, y - font * 0.35);
        cairo_rel_line_to(cr, font * 2, 0);
        cairo_stroke(cr);
    }
    setColour(cr, Ink);
    drawText(cr, text, x + font * 2.6, y, font, TextAnchor::Left);
}

}  // namespace

// Uses the spherical law of cosines. The longitudes need no wrapping, because the cosine repeats
// every turn.
double angularDistanceDeg(const GeoPoint& a, const GeoPoint& b) {
    const double c = std::sin(a.latitudeDeg * Degree) * std::sin(b.latitudeDeg * Degree) +
                     std::cos(a.latitudeDeg * Degree) * std::cos(b.latitudeDeg * Degree) *
                         std::cos((a.longitudeDeg - b.longitudeDeg) * Degree);
    // Rounding can push the cosine of equal or opposite points just past 1 or -1, where acos gives
    // NaN.
    return std::acos(std::clamp(c, -1.0, 1.0)) / Degree;
}

// Walks the bearings clockwise and solves for the point at the given distance on each. Earlier
// contents of points are dropped, and steps of zero or less leaves it empty.
int sphericalCircle(const GeoPoint& centre, double radiusDeg, int steps, std::vector<GeoPoint>& points) {
    points.clear();
    const double lat1 = centre.latitudeDeg * Degree, d = radiusDeg * Degree;
    const double sinLat1 = std::sin(lat1), cosLat1 = std::cos(lat1), sinD = std::sin(d), cosD = std::cos(d);
    double previous = 0;
    for (int k = 0; k < steps; ++k) {
        // Bearings half a step off north and south, so that no point falls
        // on a pole, where the longitude has no value.
        const double bearing = (k + 0.5) * 2.0 * M_PI / steps;
        const double sinLat2 = std::clamp(sinLat1 * cosD + cosLat1 * sinD * std::cos(bearing), -1.0, 1.0);
        const double lat2 = std::asin(sinLat2);
        const double lon2 = centre.longitudeDeg +
                            std::atan2(std::sin(bearing) * sinD * cosLat1, cosD - sinLat1 * sinLat2) / Degree;
        // atan2 jumps by a full turn at 180 degrees, so each longitude is placed by its shorter
        // step from the previous one: after 179, a raw -179 becomes 181. The steps must be fine
        // enough that neighbours stay less than 180 degrees apart.
        const double lon = k == 0 ? lon2 : previous + wrap180(lon2 - previous);
        points.push_back({lat2 / Degree, lon});
        previous = lon;
    }
    // The circle encloses a pole when the pole is nearer to its centre than
    // its radius; the longitudes then run once round the Earth.
    if (90.0 - centre.latitudeDeg < radiusDeg) return 1;
    // A circle that just touches a pole does not enclose it. For a centre at latitude -3 the south
    // pole is 87 degrees away, so a radius of 90 gives -1 and a radius of 84 gives 0.
    if (90.0 + centre.latitudeDeg < radiusDeg) return -1;
    return 0;
}

ChartXY worldMapPoint(const GeoPoint& p, double centreLongitudeDeg, double width) {
    const Frame f{width, width / 2, centreLongitudeDeg};
    return {f.wrappedX(p.longitudeDeg), f.y(p.latitudeDeg)};
}

std::string drawWorldMap(const WorldMapData& map, ChartFormat format, int width) {
    const int height = width / 2;
    const Frame f{static_cast<double>(width), static_cast<double>(height), map.centreLongitudeDeg};
    const double w = width;
    return renderChart(format, width, height, map.creationDate, [&](cairo_t* cr) {
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        setColour(cr, mapcolours::Sea);
        cairo_paint(cr);

        // The grid every 30 degrees.
        setColour(cr, Grid);
        cairo_set_line_width(cr, std::max(0.5, w / 2400.0));
        // Stops short of 180, which is the same meridian as -180.
        for (int lon = -180; lon < 180; lon += 30) {
            const double x = f.wrappedX(lon);
            cairo_move_to(cr, x, 0);
            cairo_line_to(cr, x, f.height);
        }
        for (int lat = -60; lat <= 60; lat += 30) {
            cairo_move_to(cr, 0, f.y(lat));
            cairo_line_to(cr, f.width, f.y(lat));
        }
        cairo_stroke(cr);

        setColour(cr, mapcolours::Coast);
        cairo_set_line_width(cr, std::max(0.7, w / 1600.0));
        for (const auto& coast : map.coasts) addWrappedLine(cr, f, coast);
        cairo_stroke(cr);

        if (map.terminator) {
            // Night as seen from the Sun's opposite point: the Sun is below
            // the horizon within 90 degrees of it, 6 degrees below within 84.
            const GeoPoint antisolar{-map.subsolar.latitudeDeg, map.subsolar.longitudeDeg + 180.0};
            // The inner cap is painted over the outer one, so the darker area carries both
            // translucent tints. The centre's longitude may exceed 180; drawCircleRegion shifts it
            // onto the map.
            drawCircleRegion(cr, f, antisolar, 90.0, mapcolours::Twilight, nullptr, 0);
            drawCircleRegion(cr, f, antisolar, 84.0, mapcolours::Night, nullptr, 0);
            // The subsolar point.
            const ChartXY sun = worldMapPoint(map.subsolar, map.centreLongitudeDeg, w);
            cairo_arc(cr, sun.x, sun.y, w / 200.0, 0, 2 * M_PI);
            setColour(cr, ChartColour{1, 0.85, 0.1});
            // Keeps the path, so that the same disc can be outlined next.
            cairo_fill_preserve(cr);
            setColour(cr, Ink);
            cairo_set_line_width(cr, std::max(0.7, w / 2000.0));
            cairo_stroke(cr);
        }

        if (map.footprintRadiusDeg > 0) {
            // The footprint's colour at low opacity keeps the map visible beneath, while the rim
            // takes the colour unchanged.
            const ChartColour fill{mapcolours::Footprint.r, mapcolours::Footprint.g, mapcolours::Footprint.b, 0.15};
            drawCircleRegion(cr, f, map.satellite, map.footprintRadiusDeg, fill, &mapcolours::Footprint,
                             std::max(1.0, w / 900.0));
        }

        const double trackWidth = std::max(1.2, w / 700.0);
        cairo_set_line_width(cr, trackWidth);
        setColour(cr, mapcolours::PastTrack);
        addWrappedLine(cr, f, map.pastTrack);
        cairo_stroke(cr);
        cairo_set_line_width(cr, trackWidth);
        setColour(cr, mapcolours::FutureTrack);
        addWrappedLine(cr, f, map.futureTrack);
        cairo_stroke(cr);
        for (const MapArrow& a : map.arrows) drawArrow(cr, f, a, w / 110.0);

        if (map.haveSite) {
            const ChartXY s = worldMapPoint(map.site, map.centreLongitudeDeg, w);
            const double r = w / 220.0;
            cairo_rectangle(cr, s.x - r, s.y - r, 2 * r, 2 * r);
            setColour(cr, mapcolours::Site);
            cairo_fill(cr);
        }
        const ChartXY sat = worldMapPoint(map.satellite, map.centreLongitudeDeg, w);
        cairo_arc(cr, sat.x, sat.y, w / 170.0, 0, 2 * M_PI);
        setColour(cr, mapcolours::Satellite);
        cairo_fill_preserve(cr);
        setColour(cr, Ink);
        cairo_set_line_width(cr, std::max(1.0, w / 1400.0));
        cairo_stroke(cr);

        // The title in the top left corner, the legend in the bottom left
        // one, each on a pale panel.
        const double font = std::max(9.0, w / 110.0), line = font * 1.35;
        auto panel = [&](double x, double y, double pw, double ph) {
            cairo_rectangle(cr, x, y, pw, ph);
            setColour(cr, ChartColour{1, 1, 1, 0.78});
            cairo_fill(cr);
        };
        // The widths are measured with the same sizes and bold first line as the drawing below; if
        // these differ, the text no longer fits its panel.
        double titleWidth = 0;
        for (std::size_t i = 0; i < map.title.size(); ++i)
            titleWidth = std::max(titleWidth, textWidth(cr, map.title[i], i == 0 ? font * 1.15 : font, i == 0));
        if (!map.title.empty()) panel(font * 0.4, font * 0.4, titleWidth + font, line * static_cast<double>(map.title.size()) + font * 0.5);
        setColour(cr, Ink);
        for (std::size_t i = 0; i < map.title.size(); ++i)
            drawText(cr, map.title[i], font * 0.9, font * 0.6 + line * static_cast<double>(i + 1) - font * 0.25,
                     i == 0 ? font * 1.15 : font, TextAnchor::Left, false, i == 0);

        struct Key {
            ChartColour colour;
            std::string text;
            bool disc;
        };
        std::vector<Key> keys = {{mapcolours::PastTrack, "past orbit", false},
                                 {mapcolours::FutureTrack, "orbits ahead", false},
                                 {mapcolours::Satellite, "satellite, with its footprint", true}};
        if (map.haveSite) keys.push_back({mapcolours::Site, "observer's site", true});
        if (map.terminator) keys.push_back({ChartColour{0.3, 0.3, 0.45}, "night; civil twilight paler", true});
        double legendWidth = 0;
        for (const Key& k : keys) legendWidth = std::max(legendWidth, font * 2.6 + textWidth(cr, k.text, font));
        for (const std::string& l : map.legend) legendWidth = std::max(legendWidth, textWidth(cr, l, font));
        const double rows = static_cast<double>(keys.size() + map.legend.size());
        // Counted up from the bottom edge. With height 550, font 10 and four rows of 13.5, top is
        // 487 and the panel ends at 546, 4 above the edge.
        const double top = f.height - font * 0.4 - rows * line - font * 0.5;
        panel(font * 0.4, top, legendWidth + font, rows * line + font * 0.5);
        double y = top + line;
        for (const Key& k : keys) {
            drawLegendKey(cr, font * 0.9, y, font, k.colour, k.text, k.disc);
            y += line;
        }
        setColour(cr, Ink);
        // y carries on from the last key, so these lines follow the keys in the rows already
        // counted for the panel.
        for (const std::string& l : map.legend) {
            drawText(cr, l, font * 0.9, y, font, TextAnchor::Left);
            y += line;
        }
    });
}

}  // namespace zentrack

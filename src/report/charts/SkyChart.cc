/*
 * Draws a satellite pass as a polar sky chart, with the zenith at the centre and the horizon on a
 * circle of 0.45 times the picture's side. Track, ticks and marks are placed through one
 * projection, and lengths are mostly fractions of the side, so the layout scales with the picture.
 * The layers go down in a fixed order: frame, track, ticks, then marks. They share the Cairo
 * context, whose dash pattern persists between steps, so code that sets dashes must clear them
 * again.
 */
#include "report/charts/SkyChart.h"
#include "timekeeping/Calendar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zentrack {

namespace {

constexpr double Degree = angle::ExactRadiansPerDegree;
constexpr ChartColour Ink{0.15, 0.15, 0.2};
constexpr ChartColour Grid{0.62, 0.66, 0.74};

// Both ends of an interval count as sunlit; with no intervals the whole track is in shadow.
bool sunlitAt(const SkyChartData& c, double t) {
    return std::any_of(c.sunlit.begin(), c.sunlit.end(),
                       [t](const std::pair<double, double>& i) { return t >= i.first && t <= i.second; });
}

bool insideWindow(const SkyChartData& c, double t) { return t >= c.windowFrom && t <= c.windowTo; }

// The track as runs of segments of one kind, each run one path.
void drawTrack(cairo_t* cr, const SkyChartData& c, double size) {
    // At size 800 the track is about 3 wide inside the window and 1 outside it; the lower limits
    // keep it visible in small pictures.
    const double wide = std::max(2.0, size / 270.0), thin = std::max(1.0, size / 800.0);
    const double dash[] = {size / 110.0, size / 160.0};
    std::size_t k = 0;
    while (k + 1 < c.track.size()) {
        // A segment is judged by the time halfway between its two points, so one that crosses a
        // shadow or window boundary takes a single style for its whole length.
        const auto kindOf = [&](std::size_t i) {
            const double mid = 0.5 * (c.track[i].t + c.track[i + 1].t);
            return std::make_pair(sunlitAt(c, mid), insideWindow(c, mid));
        };
        const auto kind = kindOf(k);
        // With five points whose four segments are of kinds A, A, B, B, the first run covers
        // points 0 to 2 and the second 2 to 4. The shared point leaves no hole between the runs,
        // and one path per run lets the dashes continue across its points.
        std::size_t end = k + 1;
        while (end + 1 < c.track.size() && kindOf(end) == kind) ++end;
        const ChartXY first = skyChartPoint(c.track[k].azimuthDeg, c.track[k].elevationDeg, size);
        cairo_move_to(cr, first.x, first.y);
        for (std::size_t i = k + 1; i <= end; ++i) {
            const ChartXY p = skyChartPoint(c.track[i].azimuthDeg, c.track[i].elevationDeg, size);
            cairo_line_to(cr, p.x, p.y);
        }
        setColour(cr, kind.first ? skycolours::Sunlit : skycolours::Shadow);
        cairo_set_line_width(cr, kind.second ? wide : thin);
        // A dash count of 0 gives a solid line, so sunlit parts are solid and shadowed ones
        // dashed.
        cairo_set_dash(cr, dash, kind.first ? 0 : 2, 0);
        cairo_stroke(cr);
        k = end;
    }
    // The ticks and the open marks that follow would otherwise be dashed.
    cairo_set_dash(cr, nullptr, 0, 0);
}

// A short stroke across the track at a tick, with the time beside it on
// the outer side.
void drawTicks(cairo_t* cr, const SkyChartData& c, double size) {
    const double font = size / 70.0, half = size / 160.0;
    // A label that would crowd the one before it or a mark is left out;
    // its tick stays.
    std::vector<ChartXY> taken;
    // The three marks get labels of their own later, so their places are reserved before any tick
    // label is set.
    for (const SkyMark* m : {&c.aos, &c.tca, &c.los}) taken.push_back(skyChartPoint(m->at.azimuthDeg, m->at.elevationDeg, size));
    const ChartXY* lastLabel = nullptr;
    ChartXY last;
    for (const SkyMark& tick : c.ticks) {
        const ChartXY p = skyChartPoint(tick.at.azimuthDeg, tick.at.elevationDeg, size);
        // The direction of the track there, from the nearest points.
        auto after = std::lower_bound(c.track.begin(), c.track.end(), tick.at.t,
                                      [](const SkyPoint& a, double t) { return a.t < t; });
        if (after == c.track.end()) after = c.track.end() - 1;
        auto before = after == c.track.begin() ? after : after - 1;
        if (after == before && after + 1 != c.track.end()) ++after;
        const ChartXY a = skyChartPoint(before->azimuthDeg, before->elevationDeg, size);
        const ChartXY b = skyChartPoint(after->azimuthDeg, after->elevationDeg, size);
        double dx = b.x - a.x, dy = b.y - a.y;
        const double len = std::hypot(dx, dy);
        // Coinciding points give no direction, so a horizontal one is assumed instead of dividing
        // by zero.
        if (len > 0) dx /= len, dy /= len;
        else dx = 1, dy = 0;
        // The normal that points away from the centre.
        double nx = -dy, ny = dx;
        // A negative dot product with the vector from the centre means the normal points inwards,
        // so it is flipped.
        if (nx * (p.x - size / 2) + ny * (p.y - size / 2) < 0) nx = -nx, ny = -ny;
        setColour(cr, Ink);
        cairo_set_line_width(cr, std::max(1.0, size / 600.0));
        cairo_move_to(cr, p.x - nx * half, p.y - ny * half);
        cairo_line_to(cr, p.x + nx * half, p.y + ny * half);
        cairo_stroke(cr);
        const double lx = p.x + nx * (half + font * 0.4), ly = p.y + ny * (half + font * 0.4);
        // Distance is measured from the last tick that got a label, not from the last tick drawn.
        // At size 800 the font is about 11.4, so labels need some 37 between their ticks and 23
        // from a mark.
        bool crowded = lastLabel && std::hypot(p.x - last.x, p.y - last.y) < font * 3.2;
        for (const ChartXY& m : taken) crowded = crowded || std::hypot(p.x - m.x, p.y - m.y) < font * 2.0;
        if (crowded) continue;
        // The text extends away from the track: rightwards when the normal points right, leftwards
        // when it points left, centred when it is mostly vertical.
        const TextAnchor anchor = nx > 0.35 ? TextAnchor::Left : nx < -0.35 ? TextAnchor::Right : TextAnchor::Centre;
        drawText(cr, tick.label, lx, ly + ny * font * 0.3, font, anchor, true);
        last = p;
        lastLabel = &last;
    }
}

// Draws one of the three main points of the pass with its label. Of the slot values, 1 alone
// changes the placement, for the TCA.
void drawMark(cairo_t* cr, const SkyMark& m, const ChartColour& colour, double size, bool filled, int slot) {
    const ChartXY p = skyChartPoint(m.at.azimuthDeg, m.at.elevationDeg, size);
    const double r = size / 110.0;
    cairo_arc(cr, p.x, p.y, r, 0, 2 * M_PI);
    setColour(cr, colour);
    if (filled) {
        cairo_fill(cr);
    } else {
        cairo_set_line_width(cr, std::max(2.0, size / 300.0));
        cairo_stroke(cr);
    }
    // The label: beside the mark, on the side away from the centre, and
    // kept inside the picture.
    const double font = size / 58.0;
    const double w = textWidth(cr, m.label, font, true);
    double dx = p.x - size / 2, dy = p.y - size / 2;
    const double len = std::hypot(dx, dy);
    // Within 1 of the centre the outward direction is meaningless, so the label goes straight up.
    if (len > 1) dx /= len, dy /= len;
    else dx = 0, dy = -1;
    // The 0.365 is half the capital height in em, which turns a vertical middle into a baseline.
    double x = p.x + dx * (r + font * 0.6), y = p.y + dy * (r + font * 0.6) + font * 0.365;
    if (dx < 0) x -= w;
    else if (std::fabs(dx) < 0.3) x -= w / 2;
    if (dy > 0.3) y += font * 0.5;
    // TCA's label goes on its own line below the mark when it sits near
    // the zenith, where the label could hide the track.
    if (slot == 1 && len < size * 0.08) x = p.x - w / 2, y = p.y + r + font * 1.3;
    // The bounds are in order as long as the label is no wider than 0.98 of the picture.
    x = std::clamp(x, size * 0.01, size * 0.99 - w);
    y = std::clamp(y, font * 1.2, size - font * 0.4);
    // A translucent white plate keeps the label readable over the track and grid.
    cairo_rectangle(cr, x - 2, y - font * 0.95, w + 4, font * 1.2);
    setColour(cr, ChartColour{1, 1, 1, 0.8});
    cairo_fill(cr);
    setColour(cr, colour);
    drawText(cr, m.label, x, y, font, TextAnchor::Left, false, true);
}

void drawFrame(cairo_t* cr, const SkyChartData& c, double size) {
    // This radius must equal the one in skyChartPoint, or the rings and rim would no longer match
    // the track.
    const double cx = size / 2, cy = size / 2, radius = 0.45 * size;
    setColour(cr, skycolours::Background);
    cairo_paint(cr);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    setColour(cr, skycolours::Sky);
    cairo_fill(cr);

    // Azimuth spokes every 30 degrees, rings, the horizon.
    setColour(cr, Grid);
    cairo_set_line_width(cr, std::max(1.0, size / 900.0));
    for (int az = 0; az < 360; az += 30) {
        const ChartXY p = skyChartPoint(az, 0, size);
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, p.x, p.y);
    }
    cairo_stroke(cr);
    const double font = size / 62.0;
    for (double ring : c.ringsDeg) {
        // At size 800 a ring for 30 degrees of elevation has a radius of 360 * 60 / 90 = 240.
        const double r = radius * (90.0 - ring) / 90.0;
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
        cairo_stroke(cr);
    }
    for (double ring : c.ringsDeg) {
        char text[16];
        std::snprintf(text, sizeof text, "%g\xC2\xB0", ring);
        // Azimuth 45 lies midway between the spokes at 30 and 60, so the ring labels stay clear of
        // both.
        const ChartXY p = skyChartPoint(45, ring, size);
        setColour(cr, Grid);
        drawText(cr, text, p.x + font * 0.3, p.y, font * 0.85, TextAnchor::Left, true);
    }
    // The horizon is drawn after the grid so that its darker line covers the spoke ends.
    setColour(cr, Ink);
    cairo_set_line_width(cr, std::max(1.5, size / 500.0));
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_stroke(cr);

    // The compass points outside the rim.
    static const char* const points[] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
    // Even k are the four cardinal points, set larger and bold.
    for (int k = 0; k < 8; ++k) {
        const double az = 45.0 * k;
        const double r = radius + font * 1.1;
        const double x = cx + r * std::sin(az * Degree), y = cy - r * std::cos(az * Degree);
        drawText(cr, points[k], x, y, k % 2 == 0 ? font * 1.2 : font * 0.9, TextAnchor::Centre, true, k % 2 == 0);
    }

    // The title in the top left corner, the footer in the bottom left one,
    // the key to the track in the top right one.
    const double line = font * 1.3;
    for (std::size_t i = 0; i < c.title.size(); ++i)
        drawText(cr, c.title[i], size * 0.015, font * 1.3 + line * static_cast<double>(i), i == 0 ? font * 1.15 : font,
                 TextAnchor::Left, false, i == 0);
    // The footer is counted up from the bottom edge: its last line stays at a fixed height and
    // additional lines push the earlier ones up.
    for (std::size_t i = 0; i < c.footer.size(); ++i)
        drawText(cr, c.footer[i], size * 0.015,
                 size - font * 0.6 - line * static_cast<double>(c.footer.size() - 1 - i), font, TextAnchor::Left);
    const double keyX = size * 0.985, keyY = font * 1.3;
    // The key repeats the dash lengths and the wide line of drawTrack; a change there must be made
    // here too.
    const double dash[] = {size / 110.0, size / 160.0};
    const double sample = size * 0.05;
    // Both widths are measured because the texts are right-aligned and each line sample ends just
    // left of its text.
    const double sunlitWidth = textWidth(cr, "sunlit", font), shadowWidth = textWidth(cr, "in shadow", font);
    setColour(cr, Ink);
    drawText(cr, "sunlit", keyX, keyY, font, TextAnchor::Right);
    drawText(cr, "in shadow", keyX, keyY + line, font, TextAnchor::Right);
    cairo_set_line_width(cr, std::max(2.0, size / 270.0));
    setColour(cr, skycolours::Sunlit);
    cairo_move_to(cr, keyX - sunlitWidth - font * 0.5 - sample, keyY - font * 0.35);
    cairo_rel_line_to(cr, sample, 0);
    cairo_stroke(cr);
    setColour(cr, skycolours::Shadow);
    cairo_set_dash(cr, dash, 2, 0);
    cairo_move_to(cr, keyX - shadowWidth - font * 0.5 - sample, keyY + line - font * 0.35);
    cairo_rel_line_to(cr, sample, 0);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
}

}  // namespace

// Elevation maps linearly to the distance from the centre, and azimuth runs clockwise from the
// top, with east on the right as on a map. At size 800, azimuth 90 and elevation 45 give r = 180
// and the point (580, 400). A negative elevation falls outside the rim.
ChartXY skyChartPoint(double azimuthDeg, double elevationDeg, double size) {
    const double r = 0.45 * size * (90.0 - elevationDeg) / 90.0;
    const double a = azimuthDeg * Degree;
    return {size / 2 + r * std::sin(a), size / 2 - r * std::cos(a)};
}

std::string drawSkyChart(const SkyChartData& chart, ChartFormat format, int size) {
    const double s = size;
    return renderChart(format, size, size, chart.creationDate, [&](cairo_t* cr) {
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // The frame must come first because it paints over the whole picture.
        drawFrame(cr, chart, s);
        drawTrack(cr, chart, s);
        drawTicks(cr, chart, s);
        drawMark(cr, chart.aos, skycolours::Aos, s, false, 0);
        drawMark(cr, chart.los, skycolours::Los, s, false, 2);
        // The TCA is drawn last, so its filled mark and label stay on top where marks crowd
        // together on a short pass.
        drawMark(cr, chart.tca, skycolours::Tca, s, true, 1);
    });
}

}  // namespace zentrack

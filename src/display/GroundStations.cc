/*
 * Draws the fixed markers of the tracking map straight to the screen, keeping nothing for a later
 * erase. Positions in degrees become pixels through the map functions and the scale and centre
 * held in DisplayConfig, so both must be set first; drawMapFrame sets the centre just before it
 * calls in here. Relay satellites and stations share one marker, while the observer's site has its
 * own shape.
 */
#include "display/GroundStations.h"

#include "display/MapData.h"

namespace zentrack {

namespace {

constexpr double MarkerRadius = 3.0;

// The dot and its small ring; both markers use the display's own aspect.
void drawMarker(Context& ctx, int x, int y) {
    const int colour = ctx.state.colours.Yellow;
    ctx.platform.screen.setPixel(x, y, colour);
    ctx.platform.screen.drawCircle(x, y, MarkerRadius, colour, 0.0);
}

}  // namespace

double stationCircleAspect(const DisplayConfig& display) {
    return static_cast<double>(display.circleAspect) * static_cast<double>(StationAspectFactor);
}

// Only the column is computed; drawMapFrame passes mapBaseY, the equator's row.
void drawRelayMarker(Context& ctx, Int16 longitudeDeg, int row) {
    drawMarker(ctx, mapColumnForLongitude(ctx.state.display, longitudeDeg), row);
}

void drawTrackingStations(Context& ctx) {
    const DisplayConfig& display = ctx.state.display;
    // A latitude degree is mapScale / 2 rows, so this radius is 17 degrees
    // of latitude vertically (the aspect is above 1 on these displays).
    const double radius = static_cast<double>(display.mapScale) * 17.0 / 2.0;
    // One radius and aspect serve every station: at mapScale 5 the radius is 42.5 pixels.
    const double aspect = stationCircleAspect(display);
    for (const GroundStation& station : trackingStationTable) {
        const int x = mapColumnForLongitude(display, station.longitudeDeg);
        const int y = mapRowForLatitude(display, station.latitudeDeg);
        ctx.platform.screen.drawCircle(x, y, radius, ctx.state.colours.Brown, aspect);
        drawMarker(ctx, x, y);
    }
}

void drawSiteMarker(Context& ctx) {
    const ProgramState& state = ctx.state;
    const DisplayConfig& display = state.display;
    Screen& screen = ctx.platform.screen;
    const int colour = state.colours.LightMagenta;
    const int x = mapColumnForLongitude(display, state.site.siteLongitudeDeg);
    const int y = mapRowForLatitude(display, state.site.siteLatitudeDeg);
    if (display.kind == Ega640x350 || display.kind == Vga640x480) {
        screen.drawLine(x, y - 4, x, y + 4, colour);
        screen.drawLine(x + 4, y, x - 4, y, colour);
    }
    // Degrees become pixels at 640 columns to 360 degrees, whatever the mapScale: 18 degrees give
    // 32 pixels.
    const double radius = state.visibility.visibilityRadiusDeg * 640.0 / 360.0;
    screen.drawCircle(x, y, radius, colour, stationCircleAspect(display));
}

}  // namespace zentrack

// The TDRS relay status and the coverage boundaries on the map.
#include "display/RelayCoverage.h"

#include <cmath>

#include "display/MapData.h"
#include "orbit/MissionOrbit.h"
#include "orbit/sgp4/OrbitErrors.h"
#include "platform/UpperCase.h"
#include "timekeeping/EntryFields.h"
#include "timekeeping/Calendar.h"

namespace zentrack {

namespace {

// Single-precision constants of the coverage model.
constexpr double LatitudeBend = 4.67f;      // boundary shift at the poles, degrees
constexpr double SearchTolerance = 0.01f;   // accepted overshoot past a boundary
constexpr double SearchWindowSeconds = 900.0;
constexpr double EastEndOfPlainRegion = 38.0;
constexpr double LosBase = 57.0;
constexpr double AosBase = 89.0;
constexpr double WestBase = -138.0;

double bend(double latitudeDeg) { return LatitudeBend * std::fabs(std::sin(latitudeDeg * angle::ClassicRadiansPerDegree)); }

// Seconds (whole, as "MM:SS") until the sub-satellite longitude reaches the
// boundary base + sign x bend(latitude), found by halving the 900-second
// window; "--:--" when the orbit does not reach it within the window.
std::string countdown(double now, const PositionFunction& positionAt, double base, double sign) {
    double low = 0.0, high = SearchWindowSeconds, mid = 0.0;
    bool found = false;
    for (int i = 0; i < RelaySearchHalvings && !found; ++i) {
        mid = (low + high) / 2.0;
        SubSatellitePoint trial;
        try {
            trial = positionAt(now + mid);
        } catch (const OrbitDecayedError&) {
            low = mid;  // no position at this time: the boundary is not reached
            continue;
        }
        const double boundary = base + sign * bend(trial.latitudeDeg);
        const double longitude = trial.longitudeDeg;
        if (longitude > boundary + SearchTolerance) {
            high = mid;
        } else if (longitude < boundary) {
            low = mid;
        } else {
            found = true;
        }
    }
    if (!found) return "--:--";
    const std::string text = formatTime(std::floor(mid + 0.5), 0, 1, ' ');
    return text.substr(text.size() - 5);
}

}  // namespace

bool isShuttleTitle(const std::string& title) {
    return upper(title.substr(0, 3)) == "STS";
}

void updateRelayStatus(Context& ctx, const PositionFunction& positionAt) {
    ProgramState& s = ctx.state;
    if (!isShuttleTitle(s.mission.title) || s.track.speedFactor != 1) return;
    // No position is shown during set-up and the countdown: the place
    // stays blank.
    if (s.track.noPosition == 1) return;
    auto search = [&](double base, double sign) {
        if (positionAt) return countdown(s.track.trackTime, positionAt, base, sign);
        return countdown(s.track.trackTime, [&s](double t) { return subSatellitePointAt(s.orbit, t); }, base, sign);
    };

    const ColourTable& c = s.colours;
    const double longitude = s.position.subLongitude;
    const double d = bend(s.position.subLatitude);
    const double westLimit = WestBase - d;
    const double losLimit = LosBase + d;
    const double aosLimit = AosBase - d;
    const bool slow = s.options.slowComputer == 1;

    int colour = c.Magenta;
    std::string text;
    if (westLimit <= longitude && longitude <= EastEndOfPlainRegion) {
        text = "TDRS-East";
    } else if (EastEndOfPlainRegion < longitude && longitude <= losLimit) {
        colour = c.Yellow;
        text = slow ? "TDRS-East" : "LOS " + search(LosBase, 1.0);
    } else if (losLimit < longitude && longitude <= aosLimit) {
        colour = c.LightRed;
        text = slow ? "TDRS LOS " : "AOS " + search(AosBase, -1.0);
    } else if ((aosLimit <= longitude && longitude <= 180.0) || (-180.0 <= longitude && longitude <= westLimit)) {
        text = "TDRS-West";
    } else {
        text = std::string(9, ' ');
    }

    if (text == s.track.relayStatusText) return;
    printAt(ctx, s.display.panelRow, 71, colour, text);
    s.track.relayStatusText = text;
}

void drawRelayBoundaries(Context& ctx) {
    const DisplayConfig& display = ctx.state.display;
    const int red = ctx.state.colours.Red;
    setColour(ctx, red);
    constexpr double radius = 1200.0;
    // Single-precision arc angles, 8.4 degrees either side of the horizontal.
    constexpr double westEnd = 0.1466076523065567;
    constexpr double westStart = 6.136577606201172;
    constexpr double eastStart = 2.9949851036071777;
    constexpr double eastEnd = 3.2882001399993896;
    Screen& screen = ctx.platform.screen;
    const int row = display.mapBaseY;
    for (double base : {AosBase, WestBase}) {
        const int centre = mapColumnForLongitude(display, base) - static_cast<int>(radius);
        screen.drawCircle(centre, row, radius, red, 0.0, 0.0, westEnd);
        screen.drawCircle(centre, row, radius, red, 0.0, westStart, 0.0);
    }
    for (double base : {LosBase, -76.0}) {
        const int centre = mapColumnForLongitude(display, base) + static_cast<int>(radius);
        screen.drawCircle(centre, row, radius, red, 0.0, eastStart, eastEnd);
    }
}

}  // namespace zentrack

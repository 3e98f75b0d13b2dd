// The status panel: where each label and value stands, its picture and
// colour. Every value has a fixed width, so rewriting it in place never
// leaves characters of a longer old value behind.
#include "display/StatusPanel.h"

#include <cmath>

#include "display/RelayCoverage.h"
#include "orbit/Geometry.h"
#include "orbit/MissionOrbit.h"
#include "timekeeping/EntryFields.h"
#include "timekeeping/NumberFormat.h"
#include "timekeeping/ProgramClock.h"

namespace zentrack {

namespace {

const std::string Degree = "\xF8";

void writeAt(Context& ctx, int rowOffset, int column, int colour, const std::string& text) {
    printAt(ctx, ctx.state.display.panelRow + rowOffset, column, colour, text);
}

// A text cut or padded with blanks to a width.
std::string fitted(const std::string& text, std::size_t width) {
    std::string out = text.substr(0, width);
    out.resize(width, ' ');
    return out;
}

void writeLocation(Context& ctx) {
    const ProgramState& s = ctx.state;
    writeAt(ctx, 4, 42, s.colours.Cyan, "Location:   ");
    setColour(ctx, s.colours.LightGreen);
    ctx.platform.screen.print(fitted(s.site.siteName, PanelSiteNameWidth));
}

void writeSlowMarker(Context& ctx) {
    writeAt(ctx, 4, 77, ctx.state.colours.LightMagenta, ctx.state.options.slowComputer == 1 ? "SLO" : "   ");
}

// The elapsed-time field: days with "####/" and the time of day, in
// LightGreen; before launch in LightRed with the time still to go within
// the day ("  -0/" in the last day). The value is taken in whole seconds.
void writeElapsedTime(Context& ctx) {
    const ProgramState& s = ctx.state;
    const double seconds = roundHalfEven(s.track.panelTime);
    const double days = std::trunc(seconds / 86400.0);
    std::string text;
    int colour;
    if (seconds >= 0) {
        colour = s.colours.LightGreen;
        text = formatPicture("####/", days) + formatTime(seconds - days * 86400.0, 0, 1, '0');
    } else {
        colour = s.colours.LightRed;
        const double toGo = std::fmod(-seconds, 86400.0);
        text = (days != 0 ? formatPicture("####/", days) : std::string("  -0/")) + formatTime(toGo, 0, 1, '0');
    }
    writeAt(ctx, 0, 51, colour, text);
}

// A latitude or longitude as printed, with the letter of its hemisphere:
// the letter follows the printed value, so one that prints as 0.00 takes
// the northern (eastern) letter whatever its sign was.
std::string withHemisphere(const std::string& printed, const char* positive, const char* negative) {
    return printed + (printed.find('-') == std::string::npos ? positive : negative);
}

// An azimuth of 0 to 360 degrees as printed: one that rounds to 360.00 is
// north, 0.00.
std::string azimuthText(double azimuthDeg) {
    static const std::string picture = "###.##" + Degree;
    static const std::string full = formatPicture(picture, 360.0), north = formatPicture(picture, 0.0);
    const std::string text = formatPicture(picture, azimuthDeg);
    return text == full ? north : text;
}

}  // namespace

void drawPanelLabels(Context& ctx) {
    ProgramState& s = ctx.state;
    const ColourTable& c = s.colours;
    const bool met = isMetMode(s);
    s.track.panelFixedShown = false;

    writeAt(ctx, 0, 1, c.Cyan, met ? " Mission:  " : " Satellite:");
    writeAt(ctx, 1, 1, c.Cyan, " Orbit:");
    writeAt(ctx, 2, 1, c.Cyan, met ? " Launch:" : " Epoch: ");
    writeAt(ctx, 3, 1, c.Cyan, " Simulation:");
    writeAt(ctx, 4, 1, c.Cyan, " Local:");
    updateZoneLabel(s);
    writeAt(ctx, 4, 36, c.Yellow, s.clockSettings.zoneLabel);
    writeAt(ctx, 0, 42, c.Cyan, met ? "MET:    " : "T+Epoch:");
    writeLocation(ctx);
    if (s.track.noPosition == 1) return;

    writeAt(ctx, 1, 42, c.Cyan, "Orbit #:");
    writeAt(ctx, 2, 42, c.Cyan, "Latitude:");
    writeAt(ctx, 3, 42, c.Cyan, "Longitude:");
    if (isShuttleTitle(s.mission.title)) writeAt(ctx, 0, 66, c.Cyan, "Com:");
    writeAt(ctx, 1, 66, c.Cyan, "Rng:");
    writeAt(ctx, 2, 66, c.Cyan, "Alt:");
    writeAt(ctx, 3, 66, c.Cyan, "Azm:");
    writeSlowMarker(ctx);
    showLogMarker(ctx);
}

void showPanelValues(Context& ctx) {
    ProgramState& s = ctx.state;
    const ColourTable& c = s.colours;
    const Mission& m = s.mission;

    if (!s.track.panelFixedShown) {
        writeAt(ctx, 0, 16, c.Yellow, fitted(m.title, PanelTitleWidth));
        writeAt(ctx, 1, 15, c.Yellow,
                formatPicture("###.####" + Degree + " ", m.inclinationDeg) + formatPicture("   #####.## nm", shownAltitudeNm(s)));
        writeAt(ctx, 2, 16, c.Yellow, s.launch.launchDateText + "  " + s.launch.launchTimeText);
        s.track.panelFixedShown = true;
    }

    const UtcInstantTexts utc = simulationInstantUtc(s);
    if (utc.dateText != s.track.shownSimulationDate) {
        writeAt(ctx, 3, 16, c.LightGreen, utc.dateText);
        s.track.shownSimulationDate = utc.dateText;
    }
    writeAt(ctx, 3, 28, s.track.catchingUp == 1 ? c.LightRed : c.LightGreen, utc.timeText + s.clockSettings.utcLabel);

    // The altitude of an element set changes along the orbit.
    if (m.orbitSource > 0) writeAt(ctx, 1, 28, c.Yellow, formatPicture("#####.## nm", shownAltitudeNm(s)));

    showLocalTime(ctx);
    writeElapsedTime(ctx);
    updateRelayStatus(ctx);
    if (s.track.noPosition == 1) return;

    const OrbitPosition& p = s.position;
    // The orbit number is cut (not rounded) to hundredths.
    writeAt(ctx, 1, 53, c.Yellow, formatPicture("#####.##", p.orbitHundredths / 100.0));
    writeAt(ctx, 2, 53, c.Yellow, withHemisphere(formatPicture("#####.##" + Degree, p.subLatitude), "N", "S"));
    writeAt(ctx, 3, 53, c.Yellow, withHemisphere(formatPicture("#####.##" + Degree, p.subLongitude), "E", "W"));
    writeAt(ctx, 1, 71, c.Yellow, formatPicture("###### nm", p.rangeKm * geometry::NauticalMilesPerKm));
    writeAt(ctx, 2, 71, c.Yellow, formatPicture("###.##" + Degree, p.elevationDeg));
    writeAt(ctx, 3, 71, c.Yellow, azimuthText(p.azimuthDeg));

    showNodeReport(ctx);
}

void showLocalTime(Context& ctx) {
    ProgramState& s = ctx.state;
    if (s.clock.localDateText != s.track.shownLocalDate) {
        writeAt(ctx, 4, 16, s.colours.Yellow, s.clock.localDateText);
        s.track.shownLocalDate = s.clock.localDateText;
    }
    writeAt(ctx, 4, 28, s.colours.Yellow, s.clock.localTimeText);
}

void updateLaunchTexts(ProgramState& state) {
    const Mission& m = state.mission;
    LaunchTexts& t = state.launch;
    const std::string& label = state.clockSettings.utcLabel;
    if (m.orbitSource != 0 && isMetMode(state)) {
        t.metAtEpochSeconds = (state.elements.epochJulianDay - m.metLaunchDate - m.metLaunchTime / 86400.0) * 86400.0;
        t.launchDateText = calendarDateFromJulianDay(m.metLaunchDate).text;
        t.launchTimeText = formatTime(m.metLaunchTime, 0, 1, '0') + label;
    } else {
        t.metAtEpochSeconds = 0;
        t.launchDateText = calendarDateFromJulianDay(m.launchDateUtc).text;
        t.launchTimeText = formatTime(m.launchTimeUtc, 0, 1, '0') + label;
    }
}

void showPauseLine(Context& ctx) {
    writeAt(ctx, 4, 42, ctx.state.colours.LightMagenta, ">> PAUSE: Press any key ...  <<        ");
}

void restorePauseLine(Context& ctx) {
    writeLocation(ctx);
    writeSlowMarker(ctx);
    showLogMarker(ctx);
}

}  // namespace zentrack

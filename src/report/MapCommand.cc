/*
 * Turns the arguments of the map command into a picture file. The argc/argv form of runMap parses
 * the arguments into a MapRequest, splits --out into a directory and a plain name, and opens the
 * file systems; the other runMap loads the settings, picks site and satellite, fills a
 * WorldMapData and hands it to drawWorldMap. Values are checked while parsing, before settings are
 * read, so what depends on the settings, such as the UTC offset or a city's position, is resolved
 * only in the second step. Wrong arguments end with status 2, failures after that with 1.
 */
#include "report/MapCommand.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <ostream>

#include "files/CityFile.h"
#include "orbit/sgp4/OrbitErrors.h"
#include "orbit/SunPosition.h"
#include "platform/HostFileSystem.h"
#include "platform/ProgramEnd.h"
#include "platform/Trimmed.h"
#include "platform/VisibleText.h"
#include "report/BatchCommand.h"
#include "report/BatchOutput.h"
#include "report/CoastFile.h"
#include "report/PassOrbit.h"
#include "report/PassesCommand.h"
#include "report/charts/WorldMap.h"
#include "timekeeping/Calendar.h"
#include "timekeeping/NumberFormat.h"
#include "timekeeping/ProgramClock.h"

namespace zentrack {

namespace {

// The Julian Day of 1970-01-01 00:00 UTC; it ends in .5 because Julian Days begin at noon.
constexpr double UnixEpochJulianDay = 2440587.5;
constexpr double Degree = angle::ExactRadiansPerDegree;
constexpr const char* CoastFileName = "ZENTRACK.CST";

void report(std::ostream& err, const std::string& text) { reportError(err, "map", text); }

// Rounds to whole seconds before converting. A Julian Day in a double is only good to some 40
// microseconds, so 12:00:00 may arrive slightly low, and cutting off the fraction would then show
// 11:59:59.
CivilDateTime civilOf(JulianDay jd) {
    const double seconds = std::round((jd - UnixEpochJulianDay) * 86400.0);
    return fromCivilMicros(static_cast<CivilMicros>(seconds) * 1000000);
}

std::string dateTimeText(const CivilDateTime& c, char between = ' ') {
    return zeroPadded(c.year, 4) + "-" + zeroPadded(c.month, 2) + "-" + zeroPadded(c.day, 2) + between + zeroPadded(c.hour, 2) + ":" +
           zeroPadded(c.minute, 2) + ":" + zeroPadded(c.second, 2);
}

// The letter comes from the sign of the unrounded value, so -0.001 is shown as 0.00 S.
std::string latitudeText(double lat) { return formatFixed(std::fabs(lat), 2) + (lat >= 0 ? " N" : " S"); }
std::string longitudeText(double lon) { return formatFixed(std::fabs(lon), 2) + (lon >= 0 ? " E" : " W"); }

// Latitude and longitude in degrees of the point under an Earth-fixed vector. The latitude is
// geocentric, the angle at the Earth's centre. Only the direction counts, so it serves a position
// in km as well as the Sun's direction. Example: (0, 7000, 0) gives latitude 0, longitude 90.
GeoPoint subPoint(const Vector3& p) {
    return {std::atan2(p.z, std::hypot(p.x, p.y)) / Degree, std::atan2(p.y, p.x) / Degree};
}

double radiusOf(const Vector3& p) { return std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z); }

// Takes the text after the last dot, in lower case: track.PNG gives png. A dot in a directory name
// alone, as in out.d/map, leaves "d/map", which is no format. On false, format keeps its old
// value.
bool formatFromName(const std::string& name, std::string& format) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    std::string ext = name.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    ChartFormat f;
    if (!parseChartFormat(ext, f)) return false;
    format = ext;
    return true;
}

}  // namespace

// The defaults and limits quoted here repeat those of MapRequest and parseMapArguments; change
// them together.
std::string mapUsage() {
    return "Usage:\n"
           "  zentrack map [--elements FILE --satellite NAME] [--site LAT,LON[,ELEV_M] | --site CITY]\n"
           "               [--geodetic] [--time YYYY-MM-DDTHH:MM:SS[Z]] [--orbits N] [--terminator]\n"
           "               [--format png|svg|pdf] --out FILE [--width PIXELS] [--centre LON]\n"
           "               [--adapter KIND] [--classic]\n"
           "\n"
           "Draws a world map (equirectangular, 90 N at the top, the centre longitude\n"
           "in the middle) with the satellite's ground track from one orbit before the\n"
           "time to N orbits after it, the satellite at the time with its footprint\n"
           "(where it stands above the horizon), the observer's site and, with\n"
           "--terminator, night and civil twilight.\n"
           "\n"
           "Without --elements the mission saved in ZENTRACK.INI in the working directory\n"
           "is used, as by zentrack passes (a simple-model mission too).\n"
           "\n"
           "  --site LAT,LON[,ELEV_M] degrees north and east, metres (0 when left out)\n"
           "  --site CITY            the first city of ZENTRACK.CTY whose name contains\n"
           "                         CITY (default: the site of ZENTRACK.INI)\n"
           "  --geodetic             the site's latitude is geodetic (WGS-72)\n"
           "  --time TIME            local time of ZENTRACK.INI's UTC offset, or UTC with\n"
           "                         a trailing Z (default: now)\n"
           "  --orbits N             the track ahead, more than 0 and at most 20 orbits\n"
           "                         (default 1)\n"
           "  --terminator           night shaded, civil twilight (the Sun up to 6 degrees\n"
           "                         below the horizon) as a paler band\n"
           "  --format FORMAT        png, svg or pdf (default: from the extension of\n"
           "                         --out, else png)\n"
           "  --out FILE             the picture's file (replaced when it exists)\n"
           "  --width PIXELS         360 to 8000 (default 1440; points for pdf); the\n"
           "                         height is half the width\n"
           "  --centre LON           the longitude in the middle, -180 to 180 (default 0)\n"
           "  --adapter KIND         the simple model's display kind (vga, ega, ega200,\n"
           "                         hercules, cga; default vga)\n"
           "  --classic              the classic SGP4 model of the tracking display (near-\n"
           "                         Earth equations for every set); by default the revised\n"
           "                         model, as for zentrack passes (--deep-space is\n"
           "                         accepted and means the revised model)\n"
           "\n"
           "Exit status 0 on success; 1 when the satellite cannot be had, its orbit not\n"
           "computed at the time, or the file not written; 2 for wrong arguments.\n";
}

// Fills r option by option and stops at the first bad value, with the reason in error; r may then
// be partly filled and must not be run. Rules that involve several options are checked after the
// loop, so the order of the arguments does not matter to them.
bool parseMapArguments(const std::vector<std::string>& args, MapRequest& r, std::string& error) {
    std::vector<BatchOption> options;
    bool haveSatellite = false;
    // The first list holds the switches without a value, the second the options that take one.
    if (!readBatchOptions(args, {"--geodetic", "--terminator", "--deep-space", "--classic"},
                          {"--elements", "--satellite", "--site", "--time", "--orbits", "--format", "--out", "--width",
                           "--centre", "--adapter"},
                          options, r.help, error))
        return false;
    // Help leaves before the checks below, so it works without --out.
    if (r.help) return true;
    if (!readModelOption(options, r.model, error)) return false;
    for (const BatchOption& o : options) {
        const std::string& option = o.name;
        const std::string& value = o.value;
        if (option == "--geodetic") r.geodetic = true;
        if (option == "--terminator") r.terminator = true;
        bool ok = true;
        std::string range;
        // The comma joins two assignments: ok keeps the result of the test, and the value is
        // stored either way. An empty name must be refused, because an empty elementFile later
        // means the mission of ZENTRACK.INI.
        if (option == "--elements") ok = !value.empty(), r.elementFile = value;
        else if (option == "--satellite") ok = !value.empty(), r.satellite = value, haveSatellite = true;
        else if (option == "--adapter") r.adapter = value;
        else if (option == "--out") ok = !value.empty(), r.out = value;
        else if (option == "--site") {
            // A trial run without the city list: only malformed coordinates are refused here. A
            // city name cannot be looked up yet, so any message about it is dropped and the text
            // is kept for runMap, which chooses the site again with the list at hand.
            Site checked;
            if (chooseSite(value, std::nullopt, checked, error) == SiteChoice::Invalid) return false;
            error.clear();
            r.siteText = value;
            r.haveSite = true;
        } else if (option == "--time") {
            // The time is stored as typed. Local time becomes UTC in runMap, once the offset from
            // the settings is known.
            ok = parseStartTime(value, r.time, r.timeIsUtc);
            r.haveTime = true;
            range = " (YYYY-MM-DDTHH:MM:SS, local time, or UTC with a trailing Z; years 1900 to 2099)";
        } else if (option == "--orbits") {
            ok = parseNumber(value, r.orbits) && r.orbits > 0 && r.orbits <= 20;
            range = " (more than 0, at most 20)";
        } else if (option == "--format") {
            ChartFormat f;
            ok = parseChartFormat(value, f), r.format = value;
            range = " (png, svg or pdf)";
        } else if (option == "--width") {
            double width = 0;
            ok = parseNumber(value, width) && width >= 360 && width <= 8000 && width == std::floor(width);
            r.width = static_cast<int>(width);
            range = " (a whole number of pixels, 360 to 8000)";
        } else if (option == "--centre") {
            ok = parseNumber(value, r.centreLongitudeDeg) && std::fabs(r.centreLongitudeDeg) <= 180;
            range = " (-180 to 180 degrees)";
        }
        // range ends the message with the accepted values; it stays empty for options whose only
        // rule is a value that is not empty.
        if (!ok) {
            error = "invalid value '" + value + "' for " + option + range;
            return false;
        }
    }
    // Only the check matters here; the parsed kind is dropped, since BatchSession takes the text.
    AdapterKind adapter;
    if (!parseAdapterOption(r.adapter, adapter)) {
        error = "unknown display kind '" + r.adapter + "' for --adapter (vga, ega, ega200, hercules, cga)";
        return false;
    }
    if (r.out.empty()) {
        error = "--out FILE is needed";
        return false;
    }
    if (r.elementFile.empty() && haveSatellite) {
        error = "--satellite needs --elements FILE";
        return false;
    }
    if (!r.elementFile.empty() && !haveSatellite) {
        error = "--elements needs --satellite NAME";
        return false;
    }
    // An explicit --format wins over the extension: --out map.svg --format pdf writes PDF data
    // into map.svg.
    if (r.format.empty() && !formatFromName(r.out, r.format)) r.format = "png";
    return true;
}

// Works in this order: settings, site, satellite, UTC time, orbit and tracks, labels, coastlines,
// drawing. The orbit is built from state.site, so the site must be settled first. A missing coast
// file or a track that breaks off is reported and the map is still drawn.
int runMap(const MapRequest& r, FileSystem& settingsFiles, FileSystem& elementFiles, FileSystem& dataFiles,
           FileSystem& outputFiles, const std::string& outName, const MapIo& io) {
    BatchSession session(r.adapter, settingsFiles);
    ProgramState& state = session.state;
    if (r.haveSite) {
        std::string message;
        // The site goes straight into state.site. A message can come with a usable site too, so it
        // is reported in every case, but only an unknown city ends the command.
        const SiteChoice site = chooseSite(r.siteText, readCityFile(settingsFiles), state.site, message);
        if (!message.empty()) report(io.err, message);
        if (site == SiteChoice::CityNotFound) return 1;
    }
    updateZoneLabel(state);
    CommandSatellite satellite;
    if (!chooseCommandSatellite(state, settingsFiles, elementFiles, r.elementFile, r.satellite, "map", satellite, io.err))
        return 1;

    const double offset = state.clockSettings.totalOffsetSeconds;
    const CivilMicros given = r.haveTime ? r.time : io.nowLocal;
    const bool local = !(r.haveTime && r.timeIsUtc);
    // The offset is local minus UTC, so it is subtracted: 12:00 local at -18000 s is 17:00 UTC.
    // The clock's time is local as well; only a time given with a trailing Z is left alone.
    const CivilMicros utcMicros = given - (local ? static_cast<CivilMicros>(std::llround(offset * 1e6)) : 0);
    // 86400e6 is the number of microseconds in a day; 43,200,000,000 of them add 0.5 and give
    // 2440588.0.
    const JulianDay utc = UnixEpochJulianDay + static_cast<double>(utcMicros) / 86400e6;
    const SiteModel model = r.geodetic ? SiteModel::Geodetic : SiteModel::Spherical;

    WorldMapData map;
    map.centreLongitudeDeg = r.centreLongitudeDeg;
    // Failures along the tracks are caught further in. An OrbitDecayedError that reaches the outer
    // handler, as from the look at the map's own time, leaves no satellite to draw and ends with
    // status 1.
    try {
        std::optional<PassOrbit> orbit;
        if (satellite.elementSet)
            orbit = PassOrbit::elementSet(satellite.elements, state.site, model, r.model);
        else
            orbit = PassOrbit::simpleModel(state.mission, state.site, state.display.kind, model);
        const double now = orbit->elapsedAt(utc);
        // A simple model counts from launch, so a negative time is before it: now = -3600 puts the
        // launch one hour after utc. Element sets may be computed on either side of their epoch.
        if (!satellite.elementSet && now < 0) {
            report(io.err, satellite.name + " is launched at " + dateTimeText(civilOf(utc - now / 86400.0), 'T') +
                               "Z, after the time of the map");
            return 1;
        }
        const double period = orbit->extent().periodSeconds;
        // 720 steps an orbit; a period of 5400 s gives a point every 7.5 s.
        const double step = period / 720.0;
        // This one look gives the sub-point, the footprint and the height. The footprint radius is
        // the arc from the sub-point to where the satellite is on the horizon: at two Earth radii
        // from the centre, acos(0.5) = 60 degrees. The limit of 1.0 keeps acos defined for a
        // position below EarthRadiusKm.
        const LookSample at = orbit->look(now);
        map.satellite = subPoint(at.satelliteEcefKm);
        // The footprint: where the satellite stands above the horizon of a
        // point on the Earth's surface.
        map.footprintRadiusDeg = std::acos(std::min(1.0, EarthRadiusKm / radiusOf(at.satelliteEcefKm))) / Degree;

        // The track: one orbit back (not before a simple model's launch),
        // N ahead, ending where the orbit cannot be computed.
        const double from = satellite.elementSet ? now - period : std::max(0.0, now - period);
        // (now - from) / step is 720 give or take a rounding.
        const int back = static_cast<int>(std::ceil((now - from) / step - 1e-6));
        // Runs from the oldest point to the newest, so the track is in time order and its arrows
        // point the way the satellite moves.
        for (int k = back; k >= 1; --k) {
            try {
                map.pastTrack.push_back(subPoint(orbit->look(now - k * step).satelliteEcefKm));
            } catch (const OrbitDecayedError&) {
                map.pastTrack.clear();  // the track starts after the last time that fails
            }
        }
        // The satellite's own point ends the past track and begins the future one, so the two join
        // without a gap.
        map.pastTrack.push_back(map.satellite);
        // Rounded up, so a part step still gets a point; the std::min below moves that last point
        // back to the end. With 1.001 orbits, 720.72 becomes 721 steps and the last one lies at
        // 1.001 periods.
        const int ahead = static_cast<int>(std::ceil(r.orbits * 720.0));
        map.futureTrack.push_back(map.satellite);
        // The try encloses the whole loop, unlike the one for the past: the first failure ends the
        // track and the points before it are kept.
        try {
            for (int k = 1; k <= ahead; ++k) {
                map.futureTrack.push_back(subPoint(orbit->look(now + std::min(k * step, r.orbits * period)).satelliteEcefKm));
            }
        } catch (const OrbitDecayedError&) {
            // One less than the size, because the first point is the satellite itself and not a
            // step.
            report(io.err, satellite.name + ": orbit cannot be computed after " +
                               std::to_string(map.futureTrack.size() - 1) + " steps of the track");
        }
        // Arrows every quarter orbit along both tracks.
        for (std::size_t k = 180; k + 1 < map.futureTrack.size(); k += 180)
            map.arrows.push_back({map.futureTrack[k], map.futureTrack[k + 1]});
        // 180 points are a quarter of 720, counted from the oldest point. An arrow needs a
        // following point for its direction, so a full track of 721 points gets arrows at 180, 360
        // and 540, but none at 720.
        for (std::size_t k = 180; k + 1 < map.pastTrack.size(); k += 180)
            map.arrows.push_back({map.pastTrack[k], map.pastTrack[k + 1], true});
        map.title.push_back(satellite.elementSet ? satellite.name + "  " +
                                                       std::to_string(static_cast<long>(satellite.elements.satelliteNumber))
                                                 : satellite.name);
        // Height above a sphere of EarthRadiusKm, with --geodetic too.
        const double height = radiusOf(at.satelliteEcefKm) - EarthRadiusKm;
        std::string when = dateTimeText(civilOf(utc)) + " UTC";
        const std::string zone = trimmed(state.clockSettings.zoneLabel);
        // Local time is added only when it differs from UTC and has a label to name it.
        if (offset != 0.0 && !zone.empty()) when += ", " + dateTimeText(civilOf(utc + offset / 86400.0)) + " " + zone;
        map.title.push_back(when);
        map.title.push_back("Below the satellite " + latitudeText(map.satellite.latitudeDeg) + "  " +
                            longitudeText(map.satellite.longitudeDeg) + ", height " + formatFixed(height, 0) + " km");
    } catch (const OrbitDecayedError&) {
        report(io.err, satellite.name + ": orbit cannot be computed at " + dateTimeText(civilOf(utc), 'T') + "Z");
        return 1;
    }
    map.site = {state.site.siteLatitudeDeg, state.site.siteLongitudeDeg};
    if (r.terminator) {
        // subPoint ignores the vector's length, so the Sun's direction gives the place where it is
        // overhead.
        const Vector3 sun = sunDirectionEarthFixed(utc);
        map.terminator = true;
        map.subsolar = subPoint(sun);
        map.legend.push_back("Sun overhead at " + latitudeText(map.subsolar.latitudeDeg) + "  " +
                             longitudeText(map.subsolar.longitudeDeg));
    }
    // The two escaped bytes are the degree sign in UTF-8. A hex digit placed right after them
    // would be read as part of the escape.
    map.legend.push_back("Footprint: elevation 0\xC2\xB0, radius " + formatFixed(map.footprintRadiusDeg, 2) + "\xC2\xB0");
    // A site named "--site" has no place name to show, so only its coordinates are printed.
    map.legend.push_back("Site: " + (state.site.siteName == "--site" ? std::string() : trimmed(state.site.siteName) + ", ") +
                         latitudeText(map.site.latitudeDeg) + "  " + longitudeText(map.site.longitudeDeg));

    if (const std::optional<std::string> coasts = dataFiles.readDataFile(CoastFileName)) {
        int badLine = 0;
        if (!readCoastFile(*coasts, map.coasts, badLine))
            report(io.err, std::string("Problems with data in file ") + CoastFileName + " (line " +
                               std::to_string(badLine) + "); the coasts after it are left out");
    } else {
        report(io.err, std::string("File ") + CoastFileName + " not found; the map has no coasts");
    }
    const CivilDateTime c = civilOf(utc);
    // The date put in the picture is the map's time, not the moment of drawing, so a repeated run
    // with the same --time carries the same date.
    map.creationDate = dateTimeText(c, 'T');

    ChartFormat format = ChartFormat::Png;
    // The result can be ignored: parseMapArguments has already accepted the text or set it to png.
    parseChartFormat(r.format, format);
    try {
        // The picture is drawn completely before write is called, so a failure while drawing
        // leaves an existing file untouched.
        outputFiles.write(outName, drawWorldMap(map, format, r.width));
    } catch (const FileError& e) {
        report(io.err, std::string("cannot write ") + r.out + ": " + e.what());
        return 1;
    } catch (const std::exception& e) {
        report(io.err, std::string("cannot draw the map: ") + e.what());
        return 1;
    }
    // Success is reported on err like the other messages; this function writes nothing to io.out.
    report(io.err, "wrote " + plainFileName(r.out) + " in " + outputFiles.currentDirectory());
    return 0;
}

int runMap(int argc, char** argv, std::ostream& out, std::ostream& err) {
    const std::vector<std::string> args = commandArguments(argc, argv);
    MapRequest request;
    std::string error;
    if (!parseMapArguments(args, request, error)) {
        err << "zentrack map: " << visibleText(error) << "\n" << "Try 'zentrack map --help'.\n";
        return 2;
    }
    if (request.help) {
        out << mapUsage();
        // Help that could not be written out counts as a failure.
        return finishOutput(out, err, "map") ? 0 : 1;
    }
    namespace fs = std::filesystem;
    // For maps/track.png the output is opened on maps and outName is track.png. A path ending in a
    // slash has no file name and is refused.
    const std::string outName = fs::path(request.out).filename().string();
    if (outName.empty() || !isPlainFileName(outName)) {
        err << "zentrack map: --out must name a file, not '" << visibleText(request.out) << "'\n";
        return 2;
    }
    const fs::path parent = fs::path(request.out).parent_path();
    CommandFiles files(request.elementFile, argv[0]);
    HostFileSystem data(fs::current_path().string(), defaultDataDirs(CommandLineOptions{}, argv[0]));
    // A bare file name has an empty parent, which stands for the current directory.
    HostFileSystem output(parent.empty() ? fs::current_path().string() : parent.string(), {});
    // The clock is read once here and passed in, so the run itself depends on no clock.
    MapIo io{out, err, hostLocalNow()};
    return runMap(request, files.settings, files.elements, data, output, outName, io);
}

}  // namespace zentrack

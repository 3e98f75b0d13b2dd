/*
 * Turns a command line into a table of orbit positions over time, written as CSV. The arguments
 * become one request; the run then settles the site, the instant from which seconds count, the
 * number of rows and the orbit, in that order, since each step uses what the earlier ones found.
 * The orbit comes either from an element set looked up in a file or from a circular launch model,
 * and both feed the same row writer. Rows are computed by several threads in blocks but written in
 * time order, and the first time that cannot be computed ends the output. Messages go to the error
 * stream, so the CSV stays free of them.
 */
#include "report/EphemerisCommand.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <vector>

#include "files/CityFile.h"
#include "files/ValueRanges.h"
#include "orbit/ElementFile.h"
#include "orbit/MissionOrbit.h"
#include "orbit/sgp4/OrbitErrors.h"
#include "orbit/PropagationBatch.h"
#include "platform/HostFileSystem.h"
#include "report/BatchCommand.h"
#include "platform/VirtualDisplay.h"
#include "platform/VisibleText.h"
#include "report/BatchOutput.h"
#include "timekeeping/Calendar.h"
#include "timekeeping/NumberFormat.h"

namespace zentrack {

namespace {

// Fifteen columns whose order appendRow repeats by hand: fourteen numbers and then utc. A column
// added here also needs its value there, room in that function's line buffer and a mention in the
// usage text.
const char* const Header =
    "seconds,x_km,y_km,z_km,vx_km_s,vy_km_s,vz_km_s,latitude_deg,longitude_deg,altitude_nm,orbit_number,range_km,"
    "azimuth_deg,elevation_deg,utc";

// The Julian day of 1970-01-01 0h UTC; the half is there because Julian days begin at noon.
// Subtracting it and multiplying by 86400 gives Unix seconds.
constexpr double UnixEpochJulianDay = 2440587.5;

void report(std::ostream& err, const std::string& text) { reportError(err, "ephemeris", text); }

// Numbers with 15 significant digits, trailing zeros kept, so that every
// value carries at least ten of them.
std::string number(double v) { return formatSignificant15(v); }

// More rows than this are taken for a mistake in --from, --to or --step.
constexpr double MaxRows = 10'000'000;

// The number of rows from --from to --to inclusive: the row times are
// from + k x step for k = 0, 1, ... Empty with a message when there would
// be more than MaxRows or when two row times would be the same double (a
// step too small for the size of the times).
std::optional<std::uint64_t> rowCount(const EphemerisRequest& r, std::string& error) {
    // An end before the start gives zero rows and no error, so the run prints the header alone.
    // The negated test sends a NaN the same way.
    if (!(r.toSeconds >= r.fromSeconds)) return 0;
    // The small allowance keeps --to itself when (to - from) / step is a
    // whole number that the division misses by a rounding step.
    const double steps = std::floor((r.toSeconds - r.fromSeconds) / r.stepSeconds * (1 + 1e-12) + 1e-9);
    // Written as a negation so that a NaN or infinite quotient is refused too, which also keeps
    // the cast below within range. Steps stay under 10,000,000, so with the first row added
    // exactly 10,000,000 rows are still allowed.
    if (!(steps < MaxRows)) {
        error = "--from, --to and --step give more than 10000000 rows";
        return std::nullopt;
    }
    // One more than the steps, for the row at --from itself: 0 to 86400 by 60 is 1440 steps and
    // 1441 rows.
    const auto rows = static_cast<std::uint64_t>(steps) + 1;
    double previous = r.fromSeconds;
    // Walks through every row time with the same expression that runEphemeris uses, so what is
    // checked here are the very doubles that get printed. Change the two together.
    for (std::uint64_t k = 1; k < rows; ++k) {
        const double t = r.fromSeconds + static_cast<double>(k) * r.stepSeconds;
        // Doubles near 1e17 lie 16 apart, so from there a step of 1 gives the same time again and
        // is refused here instead of printing repeated rows.
        if (!(t > previous)) {
            error = "--step " + number(r.stepSeconds) + " does not advance the time at " + number(previous) + " s";
            return std::nullopt;
        }
        previous = t;
    }
    return rows;
}

// Checks only the form of the site, with no city list at hand: anything but Invalid passes, and
// the chosen site and message are dropped. The text is kept so that runEphemeris can choose again
// with the city file and the site from the settings.
bool parseSite(const std::string& text, EphemerisRequest& r) {
    Site checked;
    std::string message;
    r.siteText = text;
    return chooseSite(text, std::nullopt, checked, message) != SiteChoice::Invalid;
}

// parseEphemerisArguments spells out the same sentence itself, so a change of wording belongs in
// both places.
std::string launchUtcMessage(const EphemerisRequest& r) {
    return "--launch-utc must be YYYY-MM-DDTHH:MM:SS, not '" + r.launchUtc + "'";
}

// YYYY-MM-DDTHH:MM:SS as a Julian day of 0h and seconds of the day.
bool parseLaunchUtc(const std::string& text, double& dateJd, double& seconds) {
    // consumed starts at 0 and is set by %n only when the whole pattern has matched. %n does not
    // count as a conversion, hence the 7. Comparing it with the text length refuses anything that
    // follows the seconds, such as a trailing Z: a full 19-character time must consume 19.
    int y, mo, d, h, mi, s;
    char t;
    int consumed = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d%n", &y, &mo, &d, &t, &h, &mi, &s, &consumed) != 7 ||
        consumed != static_cast<int>(text.size()) || (t != 'T' && t != 't'))
        return false;
    // The lower bounds matter because %2d also reads a sign, so "-1" arrives as a number. A second
    // of 60 is refused. The month has to be checked here, before daysInMonth is asked about it on
    // the next line.
    if (y < 1583 || mo < 1 || mo > 12 || d < 1 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) return false;
    if (d > daysInMonth(mo, y)) return false;
    // The date and the time of day stay separate, so the seconds lose no precision to the large
    // day number: 06:30:15 gives 21600 + 1800 + 15 = 23415 seconds.
    dateJd = julianDayFromDate(d, mo, y);
    seconds = h * 3600.0 + mi * 60.0 + s;
    return true;
}

// Finds the satellite (BatchCommand's lookup). Nothing when it could not,
// after reporting why.
std::optional<CatalogueRecord> elementSetFromFile(const EphemerisRequest& r, FileSystem& elementFiles,
                                                  std::ostream& err) {
    // The lookup's lines are reported whether or not it found a record, so a successful search can
    // pass on messages too.
    std::vector<std::string> lines;
    std::optional<CatalogueRecord> found = lookUpSatellite(elementFiles, r.elementFile, r.satellite, lines);
    for (const std::string& line : lines) report(err, line);
    return found;
}

// The orbit of a found set as after an accepted read, after the warning
// for elements far from the rows' times (r with --from and --to).
MissionOrbit elementSetOrbitOf(const CatalogueRecord& found, const EphemerisRequest& r, const Site& site,
                               std::ostream& err) {
    const ElementSet& elements = found.elements;
    const JulianDay epoch = elements.epochJulianDay;
    // The warning works in Julian days, so the row times are divided by 86400 and added to the
    // epoch. The max keeps the end of the span from falling before its start when --to is less
    // than --from, a request that has no rows but still gets this far.
    const std::string warning =
        elementAgeWarning(found.setName, static_cast<long>(elements.satelliteNumber), epoch,
                          epoch + r.fromSeconds / 86400.0, epoch + std::max(r.fromSeconds, r.toSeconds) / 86400.0);
    if (!warning.empty()) report(err, warning);
    return elementSetOrbit(elements, site, r.model);
}

// Fills a mission from the request, as the simple model expects it, and hands it over with the
// site and display kind. Empty only when the launch time cannot be read, and then the reason has
// been reported, so the caller just returns.
std::optional<MissionOrbit> simpleModelFromRequest(const EphemerisRequest& r, const ProgramState& state,
                                                   Int16 displayKind, std::ostream& err) {
    Mission m;
    double dateUtc = 0, secondsUtc = 0;
    if (!parseLaunchUtc(r.launchUtc, dateUtc, secondsUtc)) {
        report(err, launchUtcMessage(r));
        return std::nullopt;
    }
    m.orbitSource = 0;
    m.inclinationDeg = r.inclinationDeg;
    m.periodSeconds = r.periodSeconds;
    m.longitudeAdjustDeg = r.longitudeAdjustDeg;
    m.timeAdjustSeconds = r.timeAdjustSeconds;
    m.launchDateUtc = dateUtc;
    m.launchTimeUtc = secondsUtc;
    // Local time is UTC plus the offset, which can leave the day: a launch at 23:30 (84600 s) with
    // an offset of 3600 s gives 88200 s, more than the 86400 of a day. The local date must
    // therefore be set before carryIntoDay, which takes both.
    m.launchTimeLocal = secondsUtc + state.clockSettings.totalOffsetSeconds;
    m.launchDateLocal = dateUtc;
    carryIntoDay(m.launchTimeLocal, m.launchDateLocal);
    return simpleModelOrbit(m, state.site, displayKind);
}

// "YYYY-MM-DDTHH:MM:SS.mmmZ" of seconds since 1970 UTC, rounded to the
// millisecond.
// The field stays empty for a time outside the years 0 to 9999.
constexpr std::size_t IsoMillisSize = 24;
// Writes at o and returns the position after the last character, with no terminating zero. The
// caller must have IsoMillisSize characters free; for a time out of range o comes back unchanged.
char* writeIsoMillis(char* o, double unixSeconds) {
    constexpr double Year0 = -62167219200.0, Year10000 = 253402300800.0;  // seconds since 1970
    // The last half millisecond of year 9999 is left out because it would round up to year 10000,
    // which does not fit four digits. A NaN fails the test as well and leaves the field empty.
    if (!(unixSeconds >= Year0 && unixSeconds < Year10000 - 0.0005)) return o;
    // Rounding the whole instant before splitting it lets the carry run through every field:
    // 59.9996 s becomes 00.000 of the next minute, never 60.000.
    const CivilMicros millis = static_cast<CivilMicros>(std::llround(unixSeconds * 1000.0));
    const CivilDateTime c = fromCivilMicros(millis * 1000);
    // Fills the digits from the right, so a short value gets leading zeros (7 in width 2 is "07"),
    // then moves o past them. The value must not be negative, and digits beyond the width would be
    // lost.
    auto put = [&o](int value, int width) {
        for (int k = width - 1; k >= 0; --k, value /= 10) o[k] = static_cast<char>('0' + value % 10);
        o += width;
    };
    put(c.year, 4);
    *o++ = '-';
    put(c.month, 2);
    *o++ = '-';
    put(c.day, 2);
    *o++ = 'T';
    put(c.hour, 2);
    *o++ = ':';
    put(c.minute, 2);
    *o++ = ':';
    put(c.second, 2);
    *o++ = '.';
    put(c.micros / 1000, 3);
    *o++ = 'Z';
    return o;
}

// One CSV row, appended to the text of a block of rows: the row is
// formatted 86,400 times for a day at 1-second steps, so no stream
// formatting.
void appendRow(std::string& text, const OrbitPosition& p, bool elementSet, double t, double originUnixSeconds) {
    // The point printed as x, y, z depends on the model: the satellite's position for an element
    // set, the observed point for the simple model. The velocity is used only for element sets.
    const Vector3& x = elementSet ? p.satellitePositionKm : p.observedPointKm;
    const Vector3& v = p.satelliteVelocityKms;
    // Room for the longest row: fourteen numbers each with a comma, the utc field and the newline.
    // Nothing below checks the bound, so it relies on writeSignificant15 writing at most
    // SignificantText15Size characters and must grow with any new column.
    char line[14 * (SignificantText15Size + 1) + IsoMillisSize + 1];
    char* o = line;
    auto put = [&o](double value) {
        o = writeSignificant15(o, value);
        *o++ = ',';
    };
    put(t);
    put(x.x);
    put(x.y);
    put(x.z);
    if (elementSet) {
        put(v.x);
        put(v.y);
        put(v.z);
    } else {
        // Three bare commas leave the velocity fields empty and keep the later columns in their
        // places.
        for (int i = 0; i < 3; ++i) *o++ = ',';
    }
    put(p.subLatitude);
    put(p.subLongitude);
    put(p.altitudeNm);
    put(p.orbitNumber);
    put(p.rangeKm);
    put(p.azimuthDeg);
    put(p.elevationDeg);
    // utc is the last field and has no comma after it; when the time is out of range the row
    // simply ends with the comma of the elevation.
    o = writeIsoMillis(o, originUnixSeconds + t);
    *o++ = '\n';
    // The length is passed because line has no terminating zero.
    text.append(line, static_cast<std::size_t>(o - line));
}

}  // namespace

// The defaults, the row limit, the columns and the exit statuses are repeated here as plain text;
// nothing ties them to the code, so a change to one of them needs a change here. The part about
// threads is the shared ThreadsHelp.
std::string ephemerisUsage() {
    return "Usage:\n"
           "  zentrack ephemeris --elements FILE --satellite NAME [--from S] [--to S] [--step S]\n"
           "                     [--start TIME] [--stop TIME] [--site SITE] [--classic]\n"
           "  zentrack ephemeris --simple --inclination DEG --period S --launch-utc YYYY-MM-DDTHH:MM:SS\n"
           "                     [--longitude-adjust DEG] [--time-adjust S] [--adapter KIND]\n"
           "                     [--from S] [--to S] [--step S] [--start TIME] [--stop TIME]\n"
           "                     [--site SITE]\n"
           "\n"
           "Prints the orbit that the tracker computes as CSV on standard output, one row\n"
           "per step from --from to --to inclusive (defaults 0, 86400, 60 seconds):\n"
           "  seconds,x_km,y_km,z_km,vx_km_s,vy_km_s,vz_km_s,latitude_deg,longitude_deg,\n"
           "  altitude_nm,orbit_number,range_km,azimuth_deg,elevation_deg,utc\n"
           "utc is the row's instant, ISO 8601 in UTC with milliseconds. --start and\n"
           "--stop give the first and last instant as calendar times instead of --from\n"
           "and --to (YYYY-MM-DDTHH:MM:SS, local time of ZENTRACK.INI's UTC offset, or\n"
           "UTC with a trailing Z, as passes --start; a start alone runs for a day, a\n"
           "stop alone from the epoch); the rows keep the seconds and the step.\n"
           "\n"
           "Element sets: the record of FILE (a three-line two-line-element file, or an\n"
           "orbit mean-elements message in CSV, XML, JSON or KVN, read with the full\n"
           "precision of its values) that NAME gives: a catalogue number (Alpha-5 too),\n"
           "the whole name (any case), or a text found in one record's name only;\n"
           "several matching records are listed (exit status 1). '*' takes the first\n"
           "record and '*N' the N-th. Seconds count from the\n"
           "element epoch; x, y, z and the velocity are the SGP4 position (km) and\n"
           "velocity (km/s) in the element set's equatorial frame, from the revised\n"
           "SGP4 model (AIAA 2006-6753, improved mode, WGS-72 old constants): the\n"
           "deep-space equations (lunar and solar terms, 12- and 24-hour resonances)\n"
           "for periods of 225 minutes and more, and for near-Earth sets the\n"
           "revision's drag terms and eccentricity floor. --classic gives the classic\n"
           "model the tracking display shows, near-Earth equations for every set, with\n"
           "exactly the numbers of earlier versions; --deep-space is accepted and\n"
           "means the revised model.\n"
           "Simple model (--simple): a circular orbit of the given inclination (degrees)\n"
           "and period (seconds) launched at the given UTC instant, with the longitude\n"
           "and time corrections of the mission dialogs; --adapter (vga, ega, ega200,\n"
           "hercules, cga; default vga) chooses the display kind whose step the search\n"
           "for the launch point uses. Seconds count from launch; x, y, z are the point\n"
           "that the observer geometry uses and the velocity columns are empty.\n"
           "\n" +
           std::string(ThreadsHelp) +
           "\n"
           "The site (--site LAT,LON[,ELEV_M]: latitude and longitude in degrees, north\n"
           "and east positive, elevation in metres, 0 when left out; or --site CITY, the\n"
           "first city of ZENTRACK.CTY whose name contains CITY), the UTC offset and the\n"
           "daylight flag come from ZENTRACK.INI in the working directory when it is\n"
           "there, else the built-in site (Kelmarsh, CA) and offset 0.\n"
           "\n"
           "Exit status 0 on success; 1 when the file is missing, the satellite is not\n"
           "found, its record is faulty, the orbit decays (the rows before that time\n"
           "stay printed) or the output cannot be written; 2 for wrong arguments, also\n"
           "for a step too small to advance the time and for more than 10000000 rows.\n";
}

// Splits the arguments into options, converts each value, then checks the combinations that no
// single option can show. On false, error holds the reason and r may be partly filled, so it must
// not be run.
bool parseEphemerisArguments(const std::vector<std::string>& args, EphemerisRequest& r, std::string& error) {
    bool haveElements = false, haveSatellite = false, haveInclination = false, havePeriod = false,
         haveLaunch = false;
    std::vector<BatchOption> options;
    // The first list holds the options that stand alone, the second those that take a value. A new
    // option needs an entry in one of them as well as a branch in the loop below.
    if (!readBatchOptions(args, {"--simple", "--deep-space", "--classic"},
                          {"--elements", "--satellite", "--from", "--to", "--step", "--start", "--stop", "--site",
                           "--inclination",
                           "--period", "--launch-utc", "--longitude-adjust", "--time-adjust", "--adapter",
                           "--threads"},
                          options, r.help, error))
        return false;
    // Help wins before any value or required option is checked, so it works on an otherwise
    // incomplete command line.
    if (r.help) return true;
    if (!readModelOption(options, r.model, error)) return false;
    for (const BatchOption& o : options) {
        const std::string& option = o.name;
        const std::string& value = o.value;
        if (option == "--simple") {
            r.simple = true;
            continue;
        }
        // readModelOption has already taken these two from the same list.
        if (option == "--deep-space" || option == "--classic") continue;
        // In the branches below the comma binds loosest: ok takes the whole condition before it,
        // and the parts after it run even when the value is bad. Setting range every time does no
        // harm, as it only completes the error message with the values allowed.
        bool ok = true;
        std::string range;
        if (option == "--elements") r.elementFile = value, haveElements = true;
        else if (option == "--satellite") r.satellite = value, haveSatellite = true;
        else if (option == "--launch-utc") r.launchUtc = value, haveLaunch = true;
        else if (option == "--adapter") r.adapter = value;
        else if (option == "--site") ok = parseSite(value, r), r.haveSite = true;
        else if (option == "--from") ok = parseNumber(value, r.fromSeconds);
        else if (option == "--to") ok = parseNumber(value, r.toSeconds);
        else if (option == "--step") ok = parseNumber(value, r.stepSeconds) && r.stepSeconds > 0;
        else if (option == "--start") {
            ok = parseStartTime(value, r.start, r.startIsUtc), r.haveStart = true;
            range = " (" + std::string(StartTimeForm) + ")";
        } else if (option == "--stop") {
            ok = parseStartTime(value, r.stop, r.stopIsUtc), r.haveStop = true;
            range = " (" + std::string(StartTimeForm) + ")";
        }
        // The simple model's values within the bounds the settings file
        // keeps them in (the program computes with nothing beyond).
        else if (option == "--inclination")
            ok = parseNumber(value, r.inclinationDeg) && isInclination(r.inclinationDeg), haveInclination = true,
            range = " (-180 to 180 degrees)";
        else if (option == "--period")
            ok = parseNumber(value, r.periodSeconds) && isOrbitPeriod(r.periodSeconds), havePeriod = true,
            range = " (5060 to 864000 seconds)";
        else if (option == "--longitude-adjust")
            ok = parseNumber(value, r.longitudeAdjustDeg) && isLongitudeAdjustment(r.longitudeAdjustDeg),
            range = " (-360 to 360 degrees)";
        else if (option == "--time-adjust")
            ok = parseNumber(value, r.timeAdjustSeconds) && isTimeAdjustment(r.timeAdjustSeconds),
            range = " (-1e7 to 1e7 seconds)";
        else if (option == "--threads") ok = parseThreadCount(value, r.threads);
        if (!ok) {
            error = "invalid value '" + value + "' for " + option + range;
            return false;
        }
    }
    // Looks in the option list because the seconds in r cannot tell a typed value from a default:
    // "--from 0" and no --from at all may leave the same number.
    const auto given = [&options](const char* name) {
        return std::any_of(options.begin(), options.end(), [name](const BatchOption& o) { return o.name == name; });
    };
    if ((r.haveStart && given("--from")) || (r.haveStop && given("--to"))) {
        error = "give the times either as --from and --to seconds or as --start and --stop, not both";
        return false;
    }
    // Parsed only to refuse an unknown name early; the result is dropped, and the run's
    // BatchSession works from the text in r.adapter again.
    AdapterKind adapter;
    if (!parseAdapterOption(r.adapter, adapter)) {
        error = "unknown display kind '" + r.adapter + "' for --adapter";
        return false;
    }
    if (r.simple) {
        if (haveElements || haveSatellite) {
            error = "--simple does not take --elements or --satellite";
            return false;
        }
        if (!haveInclination || !havePeriod || !haveLaunch) {
            error = "--simple needs --inclination, --period and --launch-utc";
            return false;
        }
        // Only the check counts here. The date and seconds are thrown away, and the run reads the
        // text again where it needs them.
        double launchDate = 0, launchSeconds = 0;
        if (!parseLaunchUtc(r.launchUtc, launchDate, launchSeconds)) {
            error = "--launch-utc must be YYYY-MM-DDTHH:MM:SS, not '" + r.launchUtc + "'";
            return false;
        }
    } else if (!haveElements || !haveSatellite) {
        error = "give --elements FILE and --satellite NAME, or --simple";
        return false;
    }
    // Calendar times are counted from the epoch or launch when the run
    // knows it.
    return r.haveStart || r.haveStop || rowCount(r, error).has_value();
}

namespace {

// The request with --start and --stop turned into seconds from the epoch
// or launch at originUnixSeconds (seconds since 1970 UTC), the local ones
// by the UTC offset.
EphemerisRequest withCalendarTimes(const EphemerisRequest& r, double originUnixSeconds, double offsetSeconds) {
    // Works on a copy, so the caller's request keeps the times as they were given.
    EphemerisRequest t = r;
    const CivilMicros offset = static_cast<CivilMicros>(std::llround(offsetSeconds * 1e6));
    // Local times lose the offset and UTC ones do not: with an offset of 3600 s, 13:00 local and
    // 12:00Z give the same result. The offset comes off in whole microseconds, before the value
    // becomes a double and is counted from the origin.
    auto seconds = [&](CivilMicros time, bool isUtc) {
        return static_cast<double>(time - (isUtc ? 0 : offset)) / 1e6 - originUnixSeconds;
    };
    if (r.haveStart) t.fromSeconds = seconds(r.start, r.startIsUtc);
    if (r.haveStop) t.toSeconds = seconds(r.stop, r.stopIsUtc);
    else if (r.haveStart) t.toSeconds = t.fromSeconds + 86400.0;
    return t;
}

}  // namespace

// Returns 0 on success, 2 when the time range gives no usable row count, and 1 for other failures.
// The header is not written until the orbit exists, so a failure before that leaves out untouched.
// state.site must be settled before the orbit is built, because both models take it.
int runEphemeris(const EphemerisRequest& r, FileSystem& settingsFiles, FileSystem& elementFiles, std::ostream& out,
                 std::ostream& err) {
    // The site and the clock settings of the settings file.
    BatchSession session(r.adapter, settingsFiles);
    ProgramState& state = session.state;
    const AdapterKind adapter = session.adapter;
    // Without --site the session's own site stays. With it, a message may accompany a good choice
    // and is reported either way; only a city that is not found ends the run. A text of invalid
    // form was already refused by parseSite.
    if (r.haveSite) {
        std::string message;
        const SiteChoice site = chooseSite(r.siteText, readCityFile(settingsFiles), state.site, message);
        if (!message.empty()) report(err, message);
        if (site == SiteChoice::CityNotFound) return 1;
    }
    // Where the rows' seconds count from: the epoch, or the launch.
    std::optional<CatalogueRecord> found;
    double originUnixSeconds = 0;
    if (r.simple) {
        double dateUtc = 0, secondsUtc = 0;
        if (!parseLaunchUtc(r.launchUtc, dateUtc, secondsUtc)) {
            report(err, launchUtcMessage(r));
            return 1;
        }
        // The day difference becomes seconds and the time of day is added: Julian day 2440588.5
        // with 3600 s gives 86400 + 3600 = 90000.
        originUnixSeconds = (dateUtc - UnixEpochJulianDay) * 86400.0 + secondsUtc;
    } else {
        found = elementSetFromFile(r, elementFiles, err);
        if (!found) return 1;
        originUnixSeconds = (found->elements.epochJulianDay - UnixEpochJulianDay) * 86400.0;
    }
    // Calendar times can be turned into seconds only now that the origin and the UTC offset are
    // known. The parser did not count the rows for such requests, so the count below is their
    // first check; from here on range, not r, holds the times.
    const EphemerisRequest range = withCalendarTimes(r, originUnixSeconds, state.clockSettings.totalOffsetSeconds);
    std::string error;
    const std::optional<std::uint64_t> rows = rowCount(range, error);
    // Status 2, as for a wrong argument, because the cause is the times or the step that were
    // asked for.
    if (!rows) {
        report(err, error);
        return 2;
    }

    std::optional<MissionOrbit> orbit;
    // Setting up can already fail for elements that give no orbit; the error then carries its own
    // time from the epoch. An empty orbit without an exception comes from the simple model, which
    // has reported its reason.
    try {
        if (r.simple) orbit = simpleModelFromRequest(range, state, displayKindOf(adapter), err);
        else orbit = elementSetOrbitOf(*found, range, state.site, err);
        if (!orbit) return 1;
    } catch (const OrbitDecayedError& e) {
        report(err, "the orbit cannot be set up: " + e.reason() + " at " + number(e.secondsSinceEpoch()) +
                        " s from the epoch");
        return 1;
    }
    out << Header << '\n';
    // The rows are computed and formatted a block at a time, each thread
    // taking one contiguous share of the block (and keeping its deep-space
    // integrator from block to block), then written in order. The row times
    // are from + k x step, from the whole step count, so that no rounding
    // accumulates. A share stops at its first time that cannot be computed.
    const unsigned threads = batchThreads(r.threads, static_cast<std::size_t>(*rows));
    // Blocks bound the memory used: 8 threads hold at most 32768 formatted rows at once, however
    // long the table is.
    constexpr std::uint64_t ShareRows = 4096;
    const std::uint64_t blockRows = ShareRows * threads;
    // One integrator, text and failure slot per thread, picked by the share number k, so that no
    // two threads write to the same object and no lock is needed.
    std::vector<DeepSpaceIntegrator> integrators(threads);
    std::vector<std::string> texts(threads);
    struct Failure {
        double t;
        OrbitDecayedError error;
    };
    std::vector<std::optional<Failure>> failures(threads);
    // Stops computing as soon as the output fails, so a closed pipe does not cost the rest of a
    // long table.
    for (std::uint64_t first = 0; first < *rows && outputStillGood(out); first += blockRows) {
        // The last block may be shorter: 40000 rows on 8 threads make blocks of 32768 and 7232.
        const std::size_t count = static_cast<std::size_t>(std::min(blockRows, *rows - first));
        runInShares(count, threads, [&](unsigned k, std::size_t begin, std::size_t end) {
            std::string& text = texts[k];
            // The text still holds the rows of the previous block, which have been written
            // already.
            text.clear();
            for (std::size_t i = begin; i < end; ++i) {
                const double t = range.fromSeconds + static_cast<double>(first + i) * range.stepSeconds;
                try {
                    // The position is computed before appendRow is entered, so an exception leaves
                    // only whole rows in the text.
                    appendRow(text, computePosition(*orbit, integrators[k], t), !r.simple, t, originUnixSeconds);
                } catch (const OrbitDecayedError& e) {
                    // Kept in the share's slot instead of being reported at once, because another
                    // thread may still be computing earlier rows. The rows before the failure stay
                    // in the text.
                    failures[k] = Failure{t, e};
                    return;
                }
            }
        });
        // Taking the shares in order puts the rows in time order and finds the earliest failure
        // first. Later shares may hold rows computed beyond that time; returning here drops them.
        for (unsigned k = 0; k < threads && outputStillGood(out); ++k) {
            out.write(texts[k].data(), static_cast<std::streamsize>(texts[k].size()));
            if (failures[k]) {
                const OrbitDecayedError& e = failures[k]->error;
                // The output is finished before the decay is reported. Its result is not needed,
                // since the status is 1 either way.
                finishOutput(out, err, "ephemeris");
                report(err, "orbit decayed at " + number(failures[k]->t) + " s: " + e.reason() + " (E " +
                                number(e.eccentricity()) + ", A " + number(e.semiMajorAxisEarthRadii()) +
                                " Earth radii)");
                return 1;
            }
        }
    }
    return finishOutput(out, err, "ephemeris") ? 0 : 1;
}

// Wrong arguments give status 2 with a hint at the help, and the usage text goes to standard
// output. The message can quote what was typed, so it passes through visibleText before it is
// printed.
int runEphemeris(int argc, char** argv, std::ostream& out, std::ostream& err) {
    const std::vector<std::string> args = commandArguments(argc, argv);
    EphemerisRequest request;
    std::string error;
    if (!parseEphemerisArguments(args, request, error)) {
        err << "zentrack ephemeris: " << visibleText(error) << "\n" << "Try 'zentrack ephemeris --help'.\n";
        return 2;
    }
    if (request.help) {
        return writeWholeOutput(out, err, "ephemeris", ephemerisUsage()) ? 0 : 1;
    }
    // Made after parsing because it needs the element file's name, and kept in a local because the
    // run works on references to its two file systems.
    CommandFiles files(request.elementFile, argv[0]);
    return runEphemeris(request, files.settings, files.elements, out, err);
}

}  // namespace zentrack

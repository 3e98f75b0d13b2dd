/*
 * Runs the map command against an in-memory file system and checks the picture by measuring it.
 * Most tests draw an SVG, collect the points of the paths that have a given colour, turn them back
 * into latitude and longitude, and compare them with positions computed directly from the orbit or
 * the Sun. The picture and the expected values must therefore use the same time, width and centre,
 * or the comparison means nothing. Other tests check the messages and statuses, the bytes and
 * formats of the output, and the coast file reader on its own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/Earth.h"
#include "files/SettingsFile.h"
#include "orbit/SunPosition.h"
#include "report/BatchCommand.h"
#include "report/CoastFile.h"
#include "report/MapCommand.h"
#include "report/PassOrbit.h"
#include "report/charts/WorldMap.h"
#include "report/charts/SvgPaths.h"
#include "support/FakePlatform.h"

namespace zentrack {
namespace {

// Radians in one degree: dividing an angle in radians by it gives degrees.
constexpr double Degree = 0.017453292519943295;

// Day 366 of 2019 is 1 January 2020, so this epoch is about 19:42 that evening, some seven hours
// before the 03:00 on 2 January that the tests draw.
const std::string Iss = "ISS (ZARYA)\r\n"
                        "1 25544U 98067A   19366.82137887  .00016717  00000-0  10270-3 0  9129\r\n"
                        "2 25544  51.6392  96.6358 0005156  88.7140 271.4601 15.49497216  6061\r\n";
// A sun-synchronous polar orbit.
const std::string Polar = "POLAR TEST\r\n"
                          "1 99002U 20001A   20001.50000000  .00000000  00000-0  00000-0 0  9991\r\n"
                          "2 99002  98.2000  80.0000 0001000   0.0000   0.0000 14.20000000 10008\r\n";

// Leaves out the alpha, which Cairo writes as a separate opacity property; a test that needs it
// has to match that text as well.
std::string rgb(const ChartColour& c) { return testing::svgRgb(c.r, c.g, c.b); }

// What one run leaves behind. The picture stays empty when nothing was written, and the files are
// kept so that a test can read the same elements again.
struct MapRun {
    int status = 0;
    std::string err, picture;
    testing::MemoryFileSystem files;
};

// Read as binary, so the reader under test gets the line ends just as they are in the file.
std::string shippedCoasts() {
    std::ifstream in(std::string(ZENTRACK_SOURCE_DATA_DIR) + "/ZENTRACK.CST", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Parses the arguments and runs the command on a fresh set of files. Arguments that do not parse
// end the run early with status 2 and the parser's bare message, while runMap's own messages carry
// the "zentrack map: " prefix.
MapRun drawMap(const std::vector<std::string>& args) {
    MapRun r;
    r.files.files["ELEMENTS.TXT"] = Iss + Polar;
    r.files.files["ZENTRACK.INI"] = settingsFileText(ProgramState{});
    r.files.dataFiles["ZENTRACK.CST"] = shippedCoasts();
    MapRequest request;
    std::string error;
    if (!parseMapArguments(args, request, error)) {
        r.status = 2;
        r.err = error;
        return r;
    }
    std::ostringstream out, err;
    // 2020-01-02 03:00 local (UTC in the default settings): the time when none is given.
    const CivilMicros now = toCivilMicros(CivilDateTime{2020, 1, 2, 3, 0, 0, 0});
    // The picture is stored under MAP.OUT whatever --out says; the name from --out shows up in the
    // messages and, without --format, its ending picks the format.
    r.status = runMap(request, r.files, r.files, r.files, r.files, "MAP.OUT", MapIo{out, err, now});
    r.err = err.str();
    // Counting first keeps operator[] from adding an empty MAP.OUT entry to the files of a failed
    // run.
    if (r.files.files.count("MAP.OUT")) r.picture = r.files.files["MAP.OUT"];
    return r;
}

// Finds a set by part of its name: "ISS" gives "ISS (ZARYA)". The check is an EXPECT because an
// ASSERT cannot be used in a function that returns a value, so a failed lookup is reported and the
// caller still gets a set back.
ElementSet setNamed(testing::MemoryFileSystem& files, const std::string& name) {
    struct Quiet : RecordMessages {
        void line(const std::string&) override {}
    } quiet;
    ElementSet set;
    std::string recordName;
    EXPECT_EQ(findElementSet(files, "ELEMENTS.TXT", name, quiet, set, recordName), ElementLookup::Found);
    return set;
}

// 2440587.5 is the Julian day of 1970-01-01 00:00, and 86400e6 is the microseconds in a day. For
// example 2020-01-01 12:00 is 18262.5 days later, which gives 2458850.0.
JulianDay julianDayOf(int y, int mo, int d, int h, int mi) {
    return 2440587.5 + static_cast<double>(toCivilMicros(CivilDateTime{y, mo, d, h, mi, 0, 0})) / 86400e6;
}

// Latitude is the angle above the equator as seen from the Earth's centre, with no flattening. The
// length of the vector cancels out, so this works for a position in km and for a bare direction
// such as the Sun's.
GeoPoint subPoint(const Vector3& p) {
    return {std::atan2(p.z, std::hypot(p.x, p.y)) / Degree, std::atan2(p.y, p.x) / Degree};
}

// Undoes the projection of a map half as high as it is wide, where a degree has the same length on
// both axes. With width 1440 and centre 180, the point (720, 180) is 45 N, 180 E. The longitude is
// not folded back: centre 180 gives values from 0 to 360.
GeoPoint fromMap(const testing::SvgPoint& p, double width, double centre) {
    return {90.0 - p.y / (width / 2) * 180.0, centre - 180.0 + p.x / width * 360.0};
}

// The style is matched as a plain substring, so it has to be spelled and ordered as Cairo writes
// it. Points from separate parts are run together, which loses the breaks between them; a test
// that needs the breaks walks the parts itself.
std::vector<testing::SvgPoint> pointsOf(const std::vector<testing::SvgPath>& paths, const std::string& style) {
    std::vector<testing::SvgPoint> out;
    for (const auto& p : paths)
        if (p.style.find(style) != std::string::npos)
            for (const auto& part : p.parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

struct Track {
    std::vector<GeoPoint> points;  // the program's positions, a tenth of a map step apart
};

// Samples 7200 points per period, both ends included: 1.0 orbit back and 1.5 ahead make 18001
// points. Neighbours are about 0.05 degrees of orbit apart, so the nearest sample to a correct
// point is roughly 0.025 degrees away at most, inside the tolerance of 0.05.
Track programTrack(const PassOrbit& orbit, JulianDay utc, double orbitsBack, double orbitsAhead) {
    Track t;
    const double now = orbit.elapsedAt(utc), period = orbit.extent().periodSeconds;
    const int steps = static_cast<int>(std::lround((orbitsBack + orbitsAhead) * 7200.0));
    for (int k = 0; k <= steps; ++k)
        t.points.push_back(subPoint(orbit.look(now - orbitsBack * period + k * period / 7200.0).satelliteEcefKm));
    return t;
}

// The distance to the nearest point of the track, searched near the
// point found last (the whole track when cursor is past its end).
double nearest(const Track& track, const GeoPoint& p, std::size_t& cursor) {
    const std::size_t n = track.points.size();
    // After the first hit the search covers 400 samples to either side, about 20 degrees of orbit:
    // cursor 1000 searches 600 to 1399. This also keeps a point from matching another orbit's
    // track where two of them cross.
    const std::size_t from = cursor >= n ? 0 : (cursor > 400 ? cursor - 400 : 0);
    const std::size_t to = cursor >= n ? n : std::min(n, cursor + 400);
    // Stays this large when the track has no points, so the caller's tolerance check fails.
    double best = 1e9;
    // The bounds were fixed above, so moving the cursor inside the loop does not shift the range
    // being searched.
    for (std::size_t k = from; k < to; ++k)
        if (const double d = angularDistanceDeg(p, track.points[k]); d < best) best = d, cursor = k;
    return best;
}

// The track's points in the SVG, mapped back through the projection, are
// the program's sub-satellite points; no line runs across the map where
// the track crosses the date line; the footprint is the circle at the
// satellite's horizon. Centred on 0 and on 180 degrees.
TEST(WorldMap, TrackAndFootprintFromTheSvg) {
    // Centre 0 puts the map's edge on the date line and centre 180 puts it on Greenwich, so the
    // track is cut in different places.
    for (double centre : {0.0, 180.0}) {
        const std::string centreText = centre == 0 ? "0" : "180";
        const MapRun run = drawMap({"--elements", "ELEMENTS.TXT", "--satellite", "ISS", "--time", "2020-01-02T03:00:00Z",
                                    "--format", "svg", "--width", "1440", "--centre", centreText, "--orbits", "1.5", "--out", "x"});
        ASSERT_EQ(run.status, 0) << run.err;
        // A copy, because the run is const and the lookup takes the files by non-const reference.
        testing::MemoryFileSystem files = run.files;
        const PassOrbit orbit = PassOrbit::elementSet(setNamed(files, "ISS"), Site{}, SiteModel::Spherical);
        const JulianDay utc = julianDayOf(2020, 1, 2, 3, 0);
        // The command draws one orbit of past track, and --orbits sets the length of the future
        // track; both numbers here have to match that.
        const Track track = programTrack(orbit, utc, 1.0, 1.5);
        const auto paths = testing::svgPaths(run.picture);
        int crossings = 0;
        for (const ChartColour& colour : {mapcolours::PastTrack, mapcolours::FutureTrack}) {
            // SIZE_MAX lies past the end of the track, so the first point of each colour searches
            // all of it. From then on the cursor carries over from part to part, because a track
            // cut at the edge goes on from the same moment on the other side.
            std::size_t count = 0, cursor = SIZE_MAX;
            for (const auto& p : paths) {
                // (The legend's key is a single stroke of the colour.)
                if (!p.strokedWith(rgb(colour)) || (p.parts.size() == 1 && p.parts[0].size() == 2)) continue;
                // A path starts a new part where the line is cut at the map's edge, so three parts
                // mean two crossings.
                crossings += static_cast<int>(p.parts.size()) - 1;
                for (const auto& part : p.parts) {
                    for (std::size_t k = 0; k < part.size(); ++k) {
                        const GeoPoint g = fromMap(part[k], 1440, centre);
                        // An ASSERT, because the cursor cannot be relied on for the following
                        // points once one has missed the track.
                        ASSERT_LT(nearest(track, g, cursor), 0.05) << part[k].x << "," << part[k].y << " centre " << centre
                                                           << " point " << k << " of " << part.size() << " " << p.style;
                        // Compared only within a part: the jump from one part to the next is the
                        // wanted break at the edge. At this width 30 units are 7.5 degrees of
                        // longitude.
                        if (k > 0) {
                            EXPECT_LT(std::fabs(part[k].x - part[k - 1].x), 30.0) << "a line across the map";
                        }
                        ++count;
                    }
                }
            }
            // Without a minimum, a colour that matches no path would pass the checks above
            // unnoticed.
            EXPECT_GE(count, 600u);
        }
        // 2.5 orbits cross the map's edge at least twice.
        EXPECT_GE(crossings, 2) << centre;

        const LookSample at = orbit.look(orbit.elapsedAt(utc));
        const GeoPoint satellite = subPoint(at.satelliteEcefKm);
        const double r = std::sqrt(at.satelliteEcefKm.x * at.satelliteEcefKm.x + at.satelliteEcefKm.y * at.satelliteEcefKm.y +
                                   at.satelliteEcefKm.z * at.satelliteEcefKm.z);
        // The horizon lies where the line of sight touches the sphere, at a central angle whose
        // cosine is Earth radius over distance. A satellite two radii from the centre would see
        // out to 60 degrees.
        const double radius = std::acos(EarthRadiusKm / r) / Degree;
        const auto rim = pointsOf(paths, "stroke:" + rgb(mapcolours::Footprint) + ";");
        // Makes sure that the loop below has a rim to measure.
        ASSERT_GE(rim.size(), 720u);
        for (const auto& q : rim) EXPECT_NEAR(angularDistanceDeg(fromMap(q, 1440, centre), satellite), radius, 0.05);
    }
}

// A polar orbit's footprint over the north pole reaches the map's top
// edge all the way across; its rim stays at the satellite's horizon.
TEST(WorldMap, FootprintRoundThePole) {
    testing::MemoryFileSystem files;
    files.files["ELEMENTS.TXT"] = Polar;
    const PassOrbit orbit = PassOrbit::elementSet(setNamed(files, "POLAR"), Site{}, SiteModel::Spherical);
    // The northernmost point of the first orbit after the epoch.
    const JulianDay epoch = julianDayOf(2020, 1, 1, 12, 0);
    double bestT = 0, bestLat = -90;
    // Steps through one period a second at a time, with t counted from the epoch, and keeps the
    // time of the highest latitude.
    for (double t = 0; t < orbit.extent().periodSeconds; t += 1)
        if (const double lat = subPoint(orbit.look(t).satelliteEcefKm).latitudeDeg; lat > bestLat) bestLat = lat, bestT = t;
    // An inclination of 98.2 degrees reaches latitude 180 - 98.2 = 81.8.
    ASSERT_GT(bestLat, 80.0);
    // Rounded to whole seconds, since that is all the --time text below can carry.
    const CivilDateTime c = fromCivilMicros(static_cast<CivilMicros>(std::llround((epoch - 2440587.5) * 86400.0 + bestT)) * 1000000);
    char time[32];
    std::snprintf(time, sizeof time, "%04d-%02d-%02dT%02d:%02d:%02dZ", c.year, c.month, c.day, c.hour, c.minute, c.second);
    const MapRun run = drawMap({"--elements", "ELEMENTS.TXT", "--satellite", "POLAR", "--time", time, "--format", "svg",
                                "--width", "1000", "--out", "x"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto paths = testing::svgPaths(run.picture);
    // Uses the rounded time given to the command and not bestT, so that the expected position
    // belongs to the moment drawn. julianDayOf takes no seconds, so they are added as a fraction
    // of a day.
    const LookSample at = orbit.look(orbit.elapsedAt(julianDayOf(c.year, c.month, c.day, c.hour, c.minute) + c.second / 86400.0));
    const GeoPoint satellite = subPoint(at.satelliteEcefKm);
    const double r = std::sqrt(at.satelliteEcefKm.x * at.satelliteEcefKm.x + at.satelliteEcefKm.y * at.satelliteEcefKm.y +
                               at.satelliteEcefKm.z * at.satelliteEcefKm.z);
    const double radius = std::acos(EarthRadiusKm / r) / Degree;
    // The checks on the fill only make sense if the circle goes over the pole; here it is about 82
    // + 28 degrees.
    ASSERT_GT(radius + satellite.latitudeDeg, 90.0) << "the footprint holds the pole";
    for (const auto& q : pointsOf(paths, "stroke:" + rgb(mapcolours::Footprint) + ";"))
        EXPECT_NEAR(angularDistanceDeg(fromMap(q, 1000, 0), satellite), radius, 0.05);
    const auto fill = pointsOf(paths, "fill:" + rgb(mapcolours::Footprint) + ";fill-opacity:0.15");
    ASSERT_FALSE(fill.empty());
    // The limits start the wrong way round, so if no point lies on the top edge the width comes
    // out hugely negative and the check fails.
    double left = 1e9, right = -1e9, lowest = 0;
    for (const auto& q : fill) {
        if (std::fabs(q.y) < 1e-6) left = std::min(left, q.x), right = std::max(right, q.x);
        lowest = std::max(lowest, q.y);
    }
    EXPECT_GE(right - left, 1000.0) << "the top edge is covered from side to side";
    // The map is 500 high, so y = 250 is the equator; y grows southwards, which makes the largest
    // y the southernmost point.
    EXPECT_LT(lowest, 250.0) << "nothing south of the equator";
}

// The terminator: every point of the boundary of night is 90 degrees from
// the point where the program's Sun stands overhead (within the equation of
// time of noon at Greenwich), the band of civil
// twilight's inner edge 96 degrees; at the June solstice the Sun is
// overhead at 23.44 N and the south pole is dark, at the March equinox it
// is overhead on the equator.
TEST(WorldMap, TerminatorAtSolsticeAndEquinox) {
    // The text and the Julian day of a case must name the same instant: one goes to the command,
    // the other gives the expected Sun.
    const struct {
        const char* time;
        JulianDay utc;
        double declination;
    } cases[] = {
        {"2026-06-21T08:24:00Z", julianDayOf(2026, 6, 21, 8, 24), 23.44},
        {"2027-03-20T20:25:00Z", julianDayOf(2027, 3, 20, 20, 25), 0.0},
    };
    for (const auto& c : cases) {
        // An element set near the date: the map's time is inside its span.
        const MapRun run = drawMap({"--elements", "ELEMENTS.TXT", "--satellite", "POLAR", "--time", c.time, "--terminator",
                                    "--format", "svg", "--width", "1440", "--out", "x"});
        ASSERT_EQ(run.status, 0) << run.err;
        const GeoPoint sun = subPoint(sunDirectionEarthFixed(c.utc));
        EXPECT_NEAR(sun.latitudeDeg, c.declination, 0.02) << c.time;
        // The Sun's longitude: overhead at noon, 15 degrees an hour.
        const double hours = std::fmod(c.utc - 0.5, 1.0) * 24.0;
        // Julian days begin at noon, so half a day is taken off to count hours from midnight. At
        // 08:24, or 8.4 h, the Sun should stand near 180 - 126 = 54 E. The remainder folds whole
        // turns away, and 4 degrees allow 16 minutes of time.
        EXPECT_NEAR(std::remainder(sun.longitudeDeg + hours * 15.0 - 180.0, 360.0), 0.0, 4.0) << c.time;
        const auto paths = testing::svgPaths(run.picture);
        const struct {
            ChartColour colour;
            double fromSun;
        } shades[] = {{mapcolours::Twilight, 90.0}, {mapcolours::Night, 96.0}};
        for (const auto& shade : shades) {
            char opacity[32];
            // The opacity, with its semicolons, is part of the match, so a fill of the same colour
            // but another opacity is not taken for this shade.
            std::snprintf(opacity, sizeof opacity, ";fill-opacity:%g;", shade.colour.a);
            const auto boundary = pointsOf(paths, "fill:" + rgb(shade.colour) + opacity);
            ASSERT_GT(boundary.size(), 100u) << c.time;
            int onPoleEdge = 0, bottom = 0;
            for (const auto& q : boundary) {
                // An area that holds a pole is closed along the top or bottom edge of the map.
                // Those points are not on the circle round the Sun, so they are left out of the
                // distance check.
                if (std::fabs(q.y) < 1e-6 || std::fabs(q.y - 720) < 1e-6) {
                    ++onPoleEdge;  // the edges that round a pole
                    bottom += std::fabs(q.y - 720) < 1e-6;
                    continue;
                }
                EXPECT_NEAR(angularDistanceDeg(fromMap(q, 1440, 0), sun), shade.fromSun, 0.05) << c.time;
            }
            // Checked only at the solstice: at the equinox the Sun is within a few hundredths of a
            // degree of the equator, which leaves neither pole clearly dark.
            if (c.declination > 0) {
                EXPECT_GT(bottom, 0) << "the south pole is in the night";
            }
        }
    }
}

// Without --format the ending of --out decides, whether in capitals or not, and a name with no
// ending gives a PNG.
TEST(WorldMap, SameInputSameBytesAndFormats) {
    const std::vector<std::string> args = {"--elements", "ELEMENTS.TXT", "--satellite", "ISS", "--time",
                                           "2020-01-02T03:00:00Z", "--terminator", "--out", "x.svg"};
    // Two separate runs, so anything in the file that changes from run to run, such as a creation
    // time, would show here.
    const MapRun first = drawMap(args), second = drawMap(args);
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.picture.substr(0, 5), "<?xml");
    EXPECT_EQ(first.picture, second.picture);
    EXPECT_EQ(first.err, "zentrack map: wrote x.svg in C:\\ZENTRACK\n");
    // No --time here, so the map is drawn for the fixed time that drawMap passes in.
    const MapRun png = drawMap({"--elements", "ELEMENTS.TXT", "--satellite", "ISS", "--out", "x.PNG", "--width", "720"});
    // The first byte of a PNG file is not a letter, so the name starts at index 1.
    EXPECT_EQ(png.picture.substr(1, 3), "PNG");
    // The width and height in the PNG header.
    auto be32 = [&](std::size_t at) {
        // Plain char may be signed: without the casts a byte of 0x80 or more would become negative
        // and spoil the higher bytes.
        return (static_cast<unsigned char>(png.picture[at]) << 24) | (static_cast<unsigned char>(png.picture[at + 1]) << 16) |
               (static_cast<unsigned char>(png.picture[at + 2]) << 8) | static_cast<unsigned char>(png.picture[at + 3]);
    };
    // The width follows the 8-byte signature and the 4-byte length and type of the first chunk, so
    // it starts at byte 16, with the height right after it.
    EXPECT_EQ(be32(16), 720);
    EXPECT_EQ(be32(20), 360);
    const MapRun pdf = drawMap({"--elements", "ELEMENTS.TXT", "--satellite", "ISS", "--out", "x", "--format", "pdf"});
    EXPECT_EQ(pdf.picture.substr(0, 5), "%PDF-");
    const MapRun plain = drawMap({"--elements", "ELEMENTS.TXT", "--satellite", "ISS", "--out", "picture"});
    EXPECT_EQ(plain.picture.substr(1, 3), "PNG");
}

// Status 2 cases fail while the arguments are parsed, and status 1 cases fail in the command
// itself. The last case gets that far because drawMap's settings file holds no mission.
TEST(WorldMap, Errors) {
    const struct {
        std::vector<std::string> args;
        int status;
        std::string message;
    } cases[] = {
        {{"--elements", "ELEMENTS.TXT", "--satellite", "ISS", "--out", "x", "--format", "gif"}, 2,
         "invalid value 'gif' for --format (png, svg or pdf)"},
        {{"--elements", "ELEMENTS.TXT", "--satellite", "ISS"}, 2, "--out FILE is needed"},
        {{"--elements", "ELEMENTS.TXT", "--satellite", "ISS", "--out", "x", "--width", "100"}, 2,
         "invalid value '100' for --width (a whole number of pixels, 360 to 8000)"},
        {{"--elements", "ELEMENTS.TXT", "--satellite", "ISS", "--out", "x", "--centre", "190"}, 2,
         "invalid value '190' for --centre (-180 to 180 degrees)"},
        {{"--elements", "ELEMENTS.TXT", "--satellite", "ISS", "--out", "x", "--orbits", "0"}, 2,
         "invalid value '0' for --orbits (more than 0, at most 20)"},
        {{"--elements", "ELEMENTS.TXT", "--out", "x"}, 2, "--elements needs --satellite NAME"},
        {{"--elements", "ELEMENTS.TXT", "--satellite", "NOSUCH", "--out", "x"}, 1,
         "zentrack map: Satellite 'NOSUCH' not found!\n"},
        {{"--out", "x"}, 1, "zentrack map: no saved mission; give --elements FILE\n"},
    };
    for (const auto& c : cases) {
        const MapRun r = drawMap(c.args);
        EXPECT_EQ(r.status, c.status) << c.message;
        EXPECT_EQ(r.err, c.message);
        EXPECT_TRUE(r.picture.empty());
    }
    // A picture that cannot be written.
    MapRun failing;
    // Only the elements are supplied. A missing coast file gives a message but does not stop the
    // command, so it still gets as far as the failing write.
    failing.files.files["ELEMENTS.TXT"] = Iss;
    failing.files.failWrites = true;
    MapRequest request;
    std::string error;
    ASSERT_TRUE(parseMapArguments({"--elements", "ELEMENTS.TXT", "--satellite", "ISS", "--out", "dir/x.png"}, request, error));
    std::ostringstream out, err;
    const CivilMicros now = toCivilMicros(CivilDateTime{2020, 1, 2, 3, 0, 0, 0});
    EXPECT_EQ(runMap(request, failing.files, failing.files, failing.files, failing.files, "x.png", MapIo{out, err, now}), 1);
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the text and leaves the reason after the last colon open.
    EXPECT_EQ(err.str().rfind("zentrack map: File ZENTRACK.CST not found; the map has no coasts\n"
                              "zentrack map: cannot write dir/x.png: ",
                              0),
              0u)
        << err.str();
}

// The simple model of a mission saved by the tracker (STS-31 from the
// settings file's mission lines) is drawn as passes predicts it.
TEST(WorldMap, SimpleModelMission) {
    // No elements are given, so the mission comes from the settings text, where 28.45 on the
    // second line is the inclination.
    MapRun run;
    run.files.files["ZENTRACK.INI"] =
        "\"STS-31  Hubble\"\r\n5426.92,28.45\r\n2448005.5,45000\r\n1\r\n0,0\r\n0,1\r\n-8,1,0\r\n0,\"\",\"\"\r\n"
        "\"Kelmarsh, CA\",-118.4,33.8,186\r\n9049,0,0,0,\" UTC\"\r\n";
    MapRequest request;
    std::string error;
    ASSERT_TRUE(parseMapArguments({"--time", "1990-04-26T12:00:00Z", "--out", "x.svg"}, request, error)) << error;
    std::ostringstream out, err;
    ASSERT_EQ(runMap(request, run.files, run.files, run.files, run.files, "x.svg", MapIo{out, err, 0}), 0) << err.str();
    const auto paths = testing::svgPaths(run.files.files["x.svg"]);
    double highest = 0;
    std::size_t points = 0;
    for (const auto& p : paths) {
        // Passes over the legend's key, a single two-point stroke, which would otherwise be read
        // as a latitude.
        if (!p.strokedWith(rgb(mapcolours::FutureTrack)) || (p.parts.size() == 1 && p.parts[0].size() == 2)) continue;
        // The absolute value counts the southern turning point too. The centre passed in affects
        // only the longitude.
        for (const auto& part : p.parts)
            for (const auto& q : part) highest = std::max(highest, std::fabs(fromMap(q, 1440, 0).latitudeDeg)), ++points;
    }
    EXPECT_GT(points, 600u);
    // The track reaches the orbit's inclination, and no further.
    EXPECT_GT(highest, 28.0);
    // Leaves a quarter of a degree above the 28.45 of the settings.
    EXPECT_LT(highest, 28.7);
    // Before the launch there is no orbit to draw.
    ASSERT_TRUE(parseMapArguments({"--time", "1990-04-20T12:00:00Z", "--out", "y.svg"}, request, error)) << error;
    // A new stream, so that the search below sees only the messages of this second run.
    std::ostringstream err2;
    EXPECT_EQ(runMap(request, run.files, run.files, run.files, run.files, "y.svg", MapIo{out, err2, 0}), 1);
    EXPECT_NE(err2.str().find("is launched at"), std::string::npos) << err2.str();
}

TEST(CoastFile, ShippedFileAndFaults) {
    std::vector<std::vector<GeoPoint>> coasts;
    int bad = 0;
    ASSERT_TRUE(readCoastFile(shippedCoasts(), coasts, bad));
    std::size_t points = 0;
    for (const auto& c : coasts) points += c.size();
    // Loose lower bounds, which leave room for changes to the shipped coasts but catch an empty or
    // badly cut file.
    EXPECT_GT(coasts.size(), 100u);
    EXPECT_GT(points, 4000u);
    ASSERT_FALSE(readCoastFile("# x\n1 2\n3 4\n\n5 6\n7 x\n8 9\n", coasts, bad));
    EXPECT_EQ(bad, 6);
    ASSERT_EQ(coasts.size(), 1u);
    EXPECT_EQ(coasts[0].size(), 2u);
    // Longitude comes first, so this is a longitude beyond 180 and the next a latitude beyond 90.
    EXPECT_FALSE(readCoastFile("181 0\n", coasts, bad));
    EXPECT_FALSE(readCoastFile("0 91\n", coasts, bad));
    // nan compares false with every limit, so a check written as "greater than 90" would let it
    // through.
    EXPECT_FALSE(readCoastFile("0 nan\n", coasts, bad));
}

}  // namespace
}  // namespace zentrack

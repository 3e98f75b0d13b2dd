/*
 * Checks the sky charts of satellite passes at two levels. The SkyChartFile tests run the whole
 * passes command on element sets held in memory, let it write real chart files to a scratch
 * folder, and compare names, messages and drawn geometry with the printed table and with a
 * separately built orbit. The SkyChart tests draw one synthetic pass directly and examine the
 * pixels or bytes that come back. SVG paths are picked out by their colour and mapped back to look
 * angles, so the checks depend on the colours and the projection of the chart.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "files/SettingsFile.h"
#include "orbit/SunPosition.h"
#include "report/BatchCommand.h"
#include "report/PassOrbit.h"
#include "report/PassesCommand.h"
#include "report/charts/SkyChart.h"
#include "report/charts/SvgPaths.h"
#include "support/CsvFields.h"
#include "support/FakePlatform.h"

namespace zentrack {
namespace {

namespace fs = std::filesystem;
// Radians in one degree: multiply to get radians, divide to get degrees.
constexpr double Degree = 0.017453292519943295;

// The name line ends at the first CR LF, where SameNameTwice cuts this text to reuse the two
// element lines under another name.
const std::string Iss = "ISS (ZARYA)\r\n"
                        "1 25544U 98067A   19366.82137887  .00016717  00000-0  10270-3 0  9129\r\n"
                        "2 25544  51.6392  96.6358 0005156  88.7140 271.4601 15.49497216  6061\r\n";
// About one revolution a day in the plane of the equator, so it hangs almost still in the sky; the
// Errors test needs a site from which it never rises.
const std::string Geo = "GEO TEST\r\n"
                        "1 99001U 20001A   20001.50000000  .00000000  00000-0  00000-0 0  9990\r\n"
                        "2 99001   0.0500  80.0000 0003000 200.0000 100.0000  1.00273000 10004\r\n";

// Writes a chart colour the way the SVG does, so that a path can be recognised by its stroke or
// fill.
std::string rgb(const ChartColour& c) { return testing::svgRgb(c.r, c.g, c.b); }

// Whether a program the test needs is installed; when it is not, the test
// is skipped, or fails where every test must run (ZENTRACK_REQUIRE_ALL_TESTS).
bool haveProgram(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}
// A macro and not a function, because FAIL and GTEST_SKIP return from the function they stand in,
// which must be the test itself. The do-while makes it a single statement.
#define REQUIRE_PROGRAM(name)                                                         \
    do {                                                                              \
        if (!haveProgram(name)) {                                                     \
            if (std::getenv("ZENTRACK_REQUIRE_ALL_TESTS")) FAIL() << name << " is not installed"; \
            GTEST_SKIP() << name << " is not installed";                              \
        }                                                                             \
    } while (false)

// A fresh folder for one test's files.
struct ScratchFolder {
    fs::path path;
    // Builds a path with the process number in it, so test programs running side by side do not
    // share a folder, and clears what an earlier run left there. The folder itself is not created:
    // the command must make it, and tests that write files of their own call create_directories
    // first.
    explicit ScratchFolder(const std::string& name) {
        path = fs::temp_directory_path() / ("zentrack-charts-" + name + "-" + std::to_string(::getpid()));
        fs::remove_all(path);
    }
    ~ScratchFolder() { fs::remove_all(path); }
};

// A file that cannot be opened gives an empty string, which is why callers assert that the text is
// not empty.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct PassesRun {
    int status = 0;
    std::string out, err;
};

// Runs the command inside the test process. The input files live in memory, but the charts of
// --plot go to the real disk. A parse error ends the run early with status 2 and the bare message
// in err, so the Errors test can compare it exactly.
PassesRun passes(const std::vector<std::string>& args) {
    testing::MemoryFileSystem files;
    files.files["ELEMENTS.TXT"] = Iss + Geo;
    // A GPS-like orbit whose plane holds the Sun at the March equinox 2027.
    files.files["GPS.TXT"] = readFile(fs::path(ZENTRACK_TEST_DATA_DIR) / "GPS_ECLIPSE.TXT");
    ProgramState settings;
    // The settings carry a clock offset of -8 hours, while the times the tests give and expect are
    // in UTC.
    settings.clockSettings.utcOffsetHours = -8;
    files.files["ZENTRACK.INI"] = settingsFileText(settings);
    PassesRun r;
    PassesRequest request;
    std::string error;
    if (!parsePassesArguments(args, request, error)) {
        r.status = 2;
        r.err = error;
        return r;
    }
    std::ostringstream out, err;
    r.status = runPasses(request, files, files, PassesIo{out, err, 0, -1, 1});
    r.out = out.str();
    r.err = err.str();
    return r;
}

JulianDay julianDayOfIso(const std::string& iso) {
    CivilDateTime t;
    double seconds = 0;
    // The seconds are read as a fraction of their own and added at the end, so that 43.2 keeps its
    // .2; only the date, hour and minute go through the civil time. 2440587.5 is the Julian Day of
    // 1970-01-01 00:00 UTC.
    std::sscanf(iso.c_str(), "%d-%d-%dT%d:%d:%lfZ", &t.year, &t.month, &t.day, &t.hour, &t.minute, &seconds);
    return 2440587.5 + static_cast<double>(toCivilMicros(t)) / 86400e6 + seconds / 86400.0;
}

// Look angles from a point of a chart of side size.
struct AzEl {
    double az, el;
};
// Undoes the chart's projection: the zenith is the centre, the horizon a circle of 0.45 times the
// side, and the distance between them grows evenly with the angle from the zenith. The y axis
// points down, hence -dy for north. On a side of 600, the point (435, 300) has dx 135 and dy 0, so
// azimuth 90 and elevation 90 - 135 / 270 * 90 = 45. Points outside the circle get a negative
// elevation.
AzEl fromChart(const testing::SvgPoint& p, double size) {
    const double dx = p.x - size / 2, dy = p.y - size / 2;
    double az = std::atan2(dx, -dy) / Degree;
    if (az < 0) az += 360;
    return {az, 90.0 - std::hypot(dx, dy) / (0.45 * size) * 90.0};
}

// Angle on the sky between two directions, in degrees. Comparing azimuths directly would fail
// across 360 and near the zenith, where a tiny step changes the azimuth greatly.
double angleBetween(double az1, double el1, double az2, double el2) {
    const double c = std::sin(el1 * Degree) * std::sin(el2 * Degree) +
                     std::cos(el1 * Degree) * std::cos(el2 * Degree) * std::cos((az1 - az2) * Degree);
    // Rounding can push the cosine of two equal directions just above 1, for which acos gives NaN,
    // and a NaN would fail the comparisons.
    return std::acos(std::clamp(c, -1.0, 1.0)) / Degree;
}

const std::vector<std::string> IssDay = {"--elements", "ELEMENTS.TXT", "--satellite", "ISS", "--start",
                                         "2020-01-02T00:00:00Z", "--days", "1", "--format", "csv"};

// Takes the list by value, so the shared IssDay stays as it is for the next test.
std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& more) {
    a.insert(a.end(), more.begin(), more.end());
    return a;
}

// The SVG of each pass: the track's points, mapped back through the
// chart's projection, lie on the program's look angles (the nearest instant
// of the pass), the track runs from AOS to LOS, and the AOS, TCA and LOS
// marks sit at the table's values.
TEST(SkyChartFile, TrackAndMarksSitAtTheProgramsLookAngles) {
    ScratchFolder folder("svg");
    const PassesRun run = passes(with(IssDay, {"--plot", folder.path.string(), "--plot-format", "svg", "--plot-size", "600"}));
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream lines(run.out);
    std::string line;
    // The first line is the header; it is read and dropped so that rows holds passes only.
    std::getline(lines, line);
    std::vector<std::vector<std::string>> rows;
    while (std::getline(lines, line)) rows.push_back(testing::csvFields(line));
    ASSERT_GE(rows.size(), 3u);
    EXPECT_NE(run.err.find("wrote " + std::to_string(rows.size()) + " charts to " + folder.path.string()),
              std::string::npos)
        << run.err;

    // Swallows the messages of the element reader, which this test does not look at.
    struct Quiet : RecordMessages {
        void line(const std::string&) override {}
    } quiet;
    testing::MemoryFileSystem files;
    files.files["ELEMENTS.TXT"] = Iss;
    ElementSet set;
    std::string name;
    ASSERT_EQ(findElementSet(files, "ELEMENTS.TXT", "ISS", quiet, set, name), ElementLookup::Found);
    // Must be the orbit the command used: the same elements and the default site, since neither
    // the arguments nor the settings of passes() name another. Otherwise the look angles would
    // differ for reasons outside the chart.
    const PassOrbit orbit = PassOrbit::elementSet(set, Site{}, SiteModel::Spherical);
    const double size = 600;
    // Columns used below: 1 and 2 are the time and azimuth of AOS, 4 and 5 the elevation and
    // azimuth of TCA, 6 and 7 the time and azimuth of LOS.
    for (const auto& row : rows) {
        const JulianDay aosUtc = julianDayOfIso(row[1]), losUtc = julianDayOfIso(row[6]);
        // The file name holds the AOS rounded to the nearest second, not cut off, so it is rebuilt
        // here through whole seconds since 1970. Rounding also absorbs the small error of a Julian
        // Day held in a double.
        const CivilDateTime c = fromCivilMicros(std::llround((aosUtc - 2440587.5) * 86400.0) * 1000000);
        char stem[64];
        std::snprintf(stem, sizeof stem, "25544-%04d%02d%02dT%02d%02d%02dZ.svg", c.year, c.month, c.day, c.hour, c.minute,
                      c.second);
        const std::string svg = readFile(folder.path / stem);
        ASSERT_FALSE(svg.empty()) << stem;
        const auto paths = testing::svgPaths(svg);
        const double t0 = orbit.elapsedAt(aosUtc), t1 = orbit.elapsedAt(losUtc);
        std::vector<testing::SvgPoint> track;
        for (const auto& p : paths) {
            if (!p.strokedWith(rgb(skycolours::Sunlit)) && !p.strokedWith(rgb(skycolours::Shadow))) continue;
            // Strokes in the track's colours may also stand outside the horizon circle; only
            // points within it, with half a pixel to spare for rounding, count as track.
            for (const auto& part : p.parts)
                for (const auto& q : part)
                    if (std::hypot(q.x - size / 2, q.y - size / 2) <= 0.45 * size + 0.5) track.push_back(q);
        }
        // Without enough points the loop below would prove little, and front() and back() need at
        // least one.
        ASSERT_GT(track.size(), 20u) << stem;
        // Starts before the pass so that the first point meets the order check.
        double lastT = t0 - 1;
        for (const auto& q : track) {
            const AzEl a = fromChart(q, size);
            // The nearest instant of the pass, by steps of a second refined
            // to a hundredth of a second.
            double best = 1e9, bestT = t0;
            auto distanceAt = [&](double t) {
                const LookSample x = orbit.look(t);
                return angleBetween(a.az, a.el, x.azimuthDeg, x.elevationDeg);
            };
            // The coarse search walks the whole pass, since a point of the chart carries no time
            // of its own.
            for (double t = t0; t <= t1; t += 1.0)
                if (const double d = distanceAt(t); d < best) best = d, bestT = t;
            // Goes a second to either side of the coarse answer, which may reach just outside the
            // pass.
            for (double t = bestT - 1; t <= bestT + 1; t += 0.01)
                if (const double d = distanceAt(t); d < best) best = d, bestT = t;
            EXPECT_LT(best, 0.05) << stem << " point " << q.x << "," << q.y;
            // Half a second of leeway, as the times are only found by search and neighbouring
            // points can come out slightly swapped.
            EXPECT_GE(bestT, lastT - 0.5) << "the track runs in time order";
            lastT = bestT;
        }
        // No minimum elevation is asked for, so the track must begin and end on the horizon,
        // elevation 0, at the table's azimuths.
        const AzEl first = fromChart(track.front(), size), last = fromChart(track.back(), size);
        EXPECT_LT(angleBetween(first.az, first.el, std::stod(row[2]), 0), 0.05) << stem;
        EXPECT_LT(angleBetween(last.az, last.el, std::stod(row[7]), 0), 0.05) << stem;

        int marks = 0;
        for (const auto& p : paths) {
            AzEl want{};
            // The fill tells the TCA mark, the stroke the other two. TCA is compared with its own
            // elevation, AOS and LOS with 0.
            if (p.filledWith(rgb(skycolours::Tca))) want = {std::stod(row[5]), std::stod(row[4])};
            else if (p.strokedWith(rgb(skycolours::Aos))) want = {std::stod(row[2]), 0};
            else if (p.strokedWith(rgb(skycolours::Los))) want = {std::stod(row[7]), 0};
            else continue;
            const AzEl got = fromChart(p.centre(), size);
            EXPECT_LT(angleBetween(got.az, got.el, want.az, want.el), 0.05) << stem << " " << p.style;
            ++marks;
        }
        // Catches a mark that is missing or drawn twice, which the comparisons in the loop cannot
        // notice.
        EXPECT_EQ(marks, 3) << stem;
    }
}

// A GPS satellite in the Earth's shadow in the middle of a six-hour night
// pass: the chart's track is sunlit, in shadow, sunlit again; the shadow
// part begins and ends at the table's sunlit stretches, where the
// program's shadow function changes sign.
TEST(SkyChartFile, MidPassEclipseOfAGpsSatellite) {
    ScratchFolder folder("gps");
    const PassesRun run = passes({"--elements", "GPS.TXT", "--satellite", "GPS", "--site", "40,-100,0", "--start",
                                  "2027-03-20T00:00:00Z", "--days", "0.5", "--min-elevation", "10", "--format", "csv",
                                  "--plot", folder.path.string(), "--plot-format", "svg"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string svg = readFile(folder.path / "99003-20270320T005043Z.svg");
    ASSERT_FALSE(svg.empty()) << run.out;
    const double size = 800;
    // One entry for each path of the track, in drawing order, which the test takes as time order.
    std::vector<std::pair<bool, std::vector<testing::SvgPoint>>> runs;  // sunlit?, points
    for (const auto& p : testing::svgPaths(svg)) {
        const bool lit = p.strokedWith(rgb(skycolours::Sunlit)), dark = p.strokedWith(rgb(skycolours::Shadow));
        // Only the first point of a path decides whether it belongs to the track: at the side of
        // 800 it may lie at most 360.5 pixels from the centre.
        if ((!lit && !dark) || p.parts[0].empty() || std::hypot(p.parts[0][0].x - size / 2, p.parts[0][0].y - size / 2) > 0.45 * size + 0.5)
            continue;
        runs.push_back({lit, p.parts[0]});
    }
    // An assertion and not an expectation, because the next lines index the three entries.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_TRUE(runs[0].first);
    EXPECT_FALSE(runs[1].first);
    EXPECT_TRUE(runs[2].first);

    struct Quiet : RecordMessages {
        void line(const std::string&) override {}
    } quiet;
    testing::MemoryFileSystem files;
    files.files["GPS.TXT"] = readFile(fs::path(ZENTRACK_TEST_DATA_DIR) / "GPS_ECLIPSE.TXT");
    ElementSet set;
    std::string name;
    ASSERT_EQ(findElementSet(files, "GPS.TXT", "GPS", quiet, set, name), ElementLookup::Found);
    Site site;
    // The same site as the --site argument above; the orbit must match the command's run.
    setCommandSite(site, 40, -100, 0);
    const PassOrbit orbit = PassOrbit::elementSet(set, site, SiteModel::Spherical, Sgp4Model::Revised);
    // Positive in sunlight and negative in the Earth's shadow, so its sign changes where the
    // satellite enters or leaves the shadow.
    auto margin = [&](double t) {
        const LookSample x = orbit.look(t);
        return shadowMarginKm(x.satelliteEcefKm, sunDirectionEarthFixed(x.utc));
    };
    // The rise of the pass, the same instant that the chart's name gives as 005043.
    const double aos = orbit.elapsedAt(julianDayOfIso("2027-03-20T00:50:43.2Z"));
    // The instant of the pass nearest to a point of the chart.
    auto instantOf = [&](const testing::SvgPoint& q) {
        const AzEl a = fromChart(q, size);
        double best = 1e9, bestT = aos;
        // Steps of 5 s over 6.5 hours cover the six-hour pass. The answer is coarse, but well
        // inside the 30 s allowed around the shadow's edges below.
        for (double t = aos; t < aos + 6.5 * 3600; t += 5) {
            const LookSample x = orbit.look(t);
            if (const double d = angleBetween(a.az, a.el, x.azimuthDeg, x.elevationDeg); d < best) best = d, bestT = t;
        }
        return bestT;
    };
    // The shadow part runs between the table's sunlit stretches.
    std::istringstream csv(run.out);
    std::string header, row;
    std::getline(csv, header);
    std::getline(csv, row);
    const std::vector<std::string> fields = testing::csvFields(row);
    const std::string stretches = fields.back();  // from/to;from/to
    ASSERT_EQ(std::count(stretches.begin(), stretches.end(), ';'), 1) << stretches;
    // Cuts the two inner times out of the column. From a/b;c/d, firstTo is b, between the first
    // slash and the semicolon, and secondFrom is c, between the semicolon and the last slash.
    // These are the entry into the shadow and the exit from it, and the assertion on one semicolon
    // makes sure of this form.
    const std::string firstTo = stretches.substr(stretches.find('/') + 1, stretches.find(';') - stretches.find('/') - 1);
    const std::string secondFrom = stretches.substr(stretches.find(';') + 1, stretches.rfind('/') - stretches.find(';') - 1);
    // The first vertex of the shadow part must lie where the satellite stands at the end of the
    // first sunlit stretch, the last vertex where the second one begins.
    for (const auto& [vertex, iso] : {std::make_pair(runs[1].second.front(), firstTo), std::make_pair(runs[1].second.back(), secondFrom)}) {
        const LookSample x = orbit.look(orbit.elapsedAt(julianDayOfIso(iso)));
        const AzEl a = fromChart(vertex, size);
        EXPECT_LT(angleBetween(a.az, a.el, x.azimuthDeg, x.elevationDeg), 0.05) << iso;
    }
    const double entry = instantOf(runs[1].second.front()), exit = instantOf(runs[1].second.back());
    // At least half an hour of shadow, so that the points 30 s inside either edge cannot fall
    // beyond the other.
    EXPECT_GT(exit - entry, 1800.0);
    EXPECT_GT(margin(entry - 30), 0);
    EXPECT_LT(margin(entry + 30), 0);
    EXPECT_LT(margin(exit - 30), 0);
    EXPECT_GT(margin(exit + 30), 0);
}

// A simple-model mission's charts are named after its title; a pass under
// way at the start of the window is drawn thin up to the start.
TEST(SkyChartFile, SimpleMissionNamesAndPassesCutByTheWindow) {
    ScratchFolder folder("simple");
    testing::MemoryFileSystem files;
    // Only the settings file is given and no --elements, so the mission comes from the settings.
    files.files["ZENTRACK.INI"] =
        "\"STS-31  Hubble\"\r\n5426.92,28.45\r\n2448005.5,45000\r\n1\r\n0,0\r\n0,1\r\n-8,1,0\r\n0,\"\",\"\"\r\n"
        "\"Kelmarsh, CA\",-118.4,33.8,186\r\n9049,0,0,0,\" UTC\"\r\n";
    PassesRequest request;
    std::string error;
    ASSERT_TRUE(parsePassesArguments({"--start", "1990-04-26T00:00:00Z", "--days", "1", "--format", "csv", "--plot",
                                      folder.path.string(), "--plot-format", "svg"},
                                     request, error));
    std::ostringstream out, err;
    ASSERT_EQ(runPasses(request, files, files, PassesIo{out, err, 0, -1, 1}), 0) << err.str();
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder.path)) names.push_back(e.path().filename().string());
    ASSERT_FALSE(names.empty()) << out.str();
    // The title becomes upper case and each of its two spaces an underscore, while the hyphen
    // stays. The 15 characters compared end with the hyphen before the time.
    for (const std::string& n : names) EXPECT_EQ(n.substr(0, 15), "STS-31__HUBBLE-") << n;

    // The ISS pass under way at 2020-01-02 09:48 UTC.
    ScratchFolder cut("cut");
    // The window opens in the middle of a pass and lasts 0.01 day, or 14.4 minutes.
    const PassesRun run = passes({"--elements", "ELEMENTS.TXT", "--satellite", "ISS", "--start", "2020-01-02T09:48:00Z",
                                  "--days", "0.01", "--format", "csv", "--plot", cut.path.string(), "--plot-format",
                                  "svg"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The table writes 'start' in place of a value for a pass already under way when the window
    // opens.
    ASSERT_NE(run.out.find(",start,"), std::string::npos) << run.out;
    std::string svg;
    for (const auto& e : fs::directory_iterator(cut.path)) svg = readFile(e.path());
    int thin = 0, wide = 0;
    for (const auto& p : testing::svgPaths(svg)) {
        if (!p.strokedWith(rgb(skycolours::Sunlit)) && !p.strokedWith(rgb(skycolours::Shadow))) continue;
        // The semicolon in the pattern keeps widths such as 1.5 from matching. A wide path counts
        // only with more than two points, so a plain line in a track colour is not taken for the
        // track.
        if (p.style.find("stroke-width:1;") != std::string::npos) ++thin;
        else if (p.parts[0].size() > 2) ++wide;
    }
    EXPECT_GE(thin, 1);
    EXPECT_GE(wide, 1);
}

TEST(SkyChartFile, LimitNamesAndCount) {
    ScratchFolder folder("limit");
    // Neither a nor b exists yet, so the command must make nested folders. No format is given, so
    // PNG is expected as the default.
    const PassesRun run = passes(with(IssDay, {"--plot", (folder.path / "a" / "b").string(), "--plot-limit", "2"}));
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder.path / "a" / "b")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 2u);
    for (const std::string& n : names) {
        EXPECT_EQ(n.substr(0, 6), "25544-") << n;
        // Only the length is compared, since the digits of the time differ from pass to pass.
        EXPECT_EQ(n.size(), std::string("25544-20200102T010203Z.png").size()) << n;
        // A PNG file begins with a byte outside ASCII, and the letters PNG follow it.
        EXPECT_EQ(readFile(folder.path / "a" / "b" / n).substr(1, 3), "PNG");
    }
    // Lines of the table less its header: the passes found, of which all but two must be reported
    // as not drawn.
    const std::size_t rows = static_cast<std::size_t>(std::count(run.out.begin(), run.out.end(), '\n')) - 1;
    EXPECT_NE(run.err.find("wrote 2 charts to " + (folder.path / "a" / "b").string() + " (" + std::to_string(rows - 2) +
                           " more passes not drawn, --plot-limit 2)"),
              std::string::npos)
        << run.err;
}

// Two sets of one catalogue number rise at the same second: the second
// chart gets a number of its own instead of replacing the first.
TEST(SkyChartFile, SameNameTwice) {
    ScratchFolder folder("twice");
    testing::MemoryFileSystem files;
    // The second set takes everything after the first name line, so its elements, and with them
    // its rise, are identical.
    files.files["TWICE.TXT"] = Iss + "ISS COPY\r\n" + Iss.substr(Iss.find("\r\n") + 2);
    PassesRequest request;
    std::string error;
    ASSERT_TRUE(parsePassesArguments({"--elements", "TWICE.TXT", "--all", "--start", "2020-01-02T09:40:00Z", "--days",
                                      "0.02", "--plot", folder.path.string()},
                                     request, error));
    std::ostringstream out, err;
    ASSERT_EQ(runPasses(request, files, files, PassesIo{out, err, 0, -1, 1}), 0) << err.str();
    EXPECT_TRUE(fs::exists(folder.path / "25544-20200102T094544Z.png")) << err.str();
    // The number goes between the time and the extension; the first chart keeps its plain name.
    EXPECT_TRUE(fs::exists(folder.path / "25544-20200102T094544Z-2.png")) << err.str();
}

TEST(SkyChartFile, Errors) {
    ScratchFolder folder("errors");
    fs::create_directories(folder.path);
    // An ordinary file where the next run needs a folder, so creating 'charts' below it fails with
    // 'Not a directory'.
    std::ofstream(folder.path / "file") << "x";
    // A folder that cannot be made: the table is printed all the same.
    const PassesRun blocked = passes(with(IssDay, {"--plot", (folder.path / "file" / "charts").string()}));
    // Status 1 marks charts that could not be written after a good table, status 2 arguments that
    // were refused.
    EXPECT_EQ(blocked.status, 1);
    EXPECT_NE(blocked.out.find("satellite,aos_utc"), std::string::npos);
    EXPECT_NE(blocked.out.find("ISS (ZARYA),"), std::string::npos);
    EXPECT_NE(blocked.err.find("zentrack passes: cannot write the charts to " + (folder.path / "file" / "charts").string() +
                               ": Not a directory\n"),
              std::string::npos)
        << blocked.err;

    const struct {
        std::vector<std::string> args;
        std::string message;
    } usage[] = {
        {{"--plot", "x", "--plot-format", "gif"}, "invalid value 'gif' for --plot-format (png, svg or pdf)"},
        {{"--plot", "x", "--plot-size", "50"}, "invalid value '50' for --plot-size (a whole number of pixels, 100 to 8000)"},
        {{"--plot", "x", "--plot-limit", "0"}, "invalid value '0' for --plot-limit (a whole number, 1 to 100000)"},
        {{"--plot-format", "svg"}, "--plot-format needs --plot DIR"},
    };
    for (const auto& u : usage) {
        // The arguments are refused before anything runs, so no folder named x is made.
        const PassesRun r = passes(with(IssDay, u.args));
        EXPECT_EQ(r.status, 2) << u.message;
        EXPECT_EQ(r.err, u.message);
    }

    // An empty window: the usual notice, no chart and no folder.
    const PassesRun none = passes({"--elements", "ELEMENTS.TXT", "--satellite", "GEO", "--site", "0,-100,0", "--start",
                             "2020-01-02T00:00:00Z", "--plot", (folder.path / "none").string()});
    EXPECT_EQ(none.status, 0);
    EXPECT_NE(none.err.find("(never rises)"), std::string::npos) << none.err;
    EXPECT_NE(none.err.find("no pass, no chart written"), std::string::npos) << none.err;
    // The folder is made only when there is a chart to put in it.
    EXPECT_FALSE(fs::exists(folder.path / "none"));
}

// ------------------------------------------------------------ a hand-made pass

// A pass from the west over the zenith's south side to the east, sunlit,
// then in the Earth's shadow in its middle, then sunlit again.
SkyChartData handMadePass() {
    SkyChartData c;
    // A point every 10 s gives 61 points, so index k is the time 10k s. At k = 30, f is 0.5, which
    // gives azimuth 270 - 90 = 180 and the highest elevation, 70.
    for (int t = 0; t <= 600; t += 10) {
        const double f = t / 600.0;
        c.track.push_back({static_cast<double>(t), 270.0 - 180.0 * f, 70.0 * std::sin(M_PI * f)});
    }
    for (SkyPoint& p : c.track)
        if (p.azimuthDeg < 0) p.azimuthDeg += 360;
    // The gap between the stretches, 200 to 400 s, is the shadow; the pixel checks choose their
    // points by these limits.
    c.sunlit = {{0, 200}, {400, 600}};
    c.aos = {c.track.front(), "AOS 12:00:00 UTC  270 W"};
    // The bytes C2 B0 are the degree sign in UTF-8.
    c.tca = {c.track[30], "TCA 12:05:00  70.0\xC2\xB0  180 S"};
    c.los = {c.track.back(), "LOS 12:10:00  90 E"};
    // Six points make a minute, so the nine ticks fall on 12:01 to 12:09, leaving out both ends.
    for (int k = 1; k < 10; ++k) c.ticks.push_back({c.track[static_cast<std::size_t>(6 * k)], "12:0" + std::to_string(k)});
    c.title = {"TEST SATELLITE  99999", "2020-01-02 Thursday, times UTC", "0.0000 N  0.0000 E  0 m"};
    c.footer = {"Sun at TCA -20.0\xC2\xB0, visible", "Elements of 2020-01-01 12:00:00 UTC, 0.5 days old at TCA"};
    // A fixed date, so that a PDF does not change with the time of the run.
    c.creationDate = "2020-01-02T12:05:00";
    return c;
}

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;  // 0xAARRGGBB
    // Pixels are stored row by row from the top. The index is not checked, so x and y must lie
    // within the image.
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// Decodes PNG bytes from memory through Cairo. A failure returns an image of 0 by 0, which the
// callers' size assertions turn into a failed test.
Image decodePng(const std::string& bytes) {
    struct Reader {
        const std::string& b;
        std::size_t at = 0;
    } reader{bytes};
    // Captures nothing, so it can be passed as a plain C function; its state comes in through
    // closure.
    auto read = [](void* closure, unsigned char* data, unsigned int length) {
        auto* r = static_cast<Reader*>(closure);
        // Cairo asks for exact lengths, so a request past the end means a truncated file.
        if (r->at + length > r->b.size()) return CAIRO_STATUS_READ_ERROR;
        std::copy_n(r->b.data() + r->at, length, reinterpret_cast<char*>(data));
        r->at += length;
        return CAIRO_STATUS_SUCCESS;
    };
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(read, &reader);
    Image image;
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(s);
        image.width = cairo_image_surface_get_width(s);
        image.height = cairo_image_surface_get_height(s);
        // A row may be padded beyond four bytes a pixel, so rows are stepped by the stride and not
        // by the width.
        const int stride = cairo_image_surface_get_stride(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        const cairo_format_t format = cairo_image_surface_get_format(s);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                std::uint32_t v = *reinterpret_cast<const std::uint32_t*>(data + y * stride + 4 * x);
                // Cairo leaves the top byte of RGB24 undefined; setting it gives both formats the
                // same 0xAARRGGBB layout.
                if (format == CAIRO_FORMAT_RGB24) v |= 0xff000000u;
                image.pixels.push_back(v);
            }
    }
    cairo_surface_destroy(s);
    return image;
}

bool near(std::uint32_t pixel, const ChartColour& c, int tolerance = 3) {
    // The shift binds tighter than the &, so this takes one byte of each channel. Alpha is not
    // compared.
    const int r = static_cast<int>(pixel >> 16 & 255), g = static_cast<int>(pixel >> 8 & 255), b = static_cast<int>(pixel & 255);
    return std::abs(r - static_cast<int>(std::lround(c.r * 255))) <= tolerance &&
           std::abs(g - static_cast<int>(std::lround(c.g * 255))) <= tolerance &&
           std::abs(b - static_cast<int>(std::lround(c.b * 255))) <= tolerance;
}

// Whether a pixel of the colour lies within reach of a point.
bool colourNear(const Image& image, const ChartXY& p, const ChartColour& c, int reach) {
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
            if (near(image.at(static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy), c)) return true;
    return false;
}

TEST(SkyChart, PngSizeAndColours) {
    const SkyChartData chart = handMadePass();
    const Image image = decodePng(drawSkyChart(chart, ChartFormat::Png, 800));
    ASSERT_EQ(image.width, 800);
    ASSERT_EQ(image.height, 800);
    const ChartXY tca = skyChartPoint(chart.tca.at.azimuthDeg, chart.tca.at.elevationDeg, 800);
    EXPECT_TRUE(near(image.at(static_cast<int>(tca.x), static_cast<int>(tca.y)), skycolours::Tca));
    // Sunlit before 200 s and after 400 s, in shadow (dashed) between.
    for (std::size_t k : {5u, 8u, 45u, 52u}) {
        const ChartXY p = skyChartPoint(chart.track[k].azimuthDeg, chart.track[k].elevationDeg, 800);
        EXPECT_TRUE(near(image.at(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))), skycolours::Sunlit))
            << "sunlit at " << chart.track[k].t;
        EXPECT_FALSE(colourNear(image, p, skycolours::Shadow, 2));
    }
    // The points at 230, 260, 350 and 370 s avoid the ticks and the TCA mark at 300 s. A point may
    // fall into a gap between dashes, hence the search within 6 pixels instead of one exact pixel.
    for (std::size_t k : {23u, 26u, 35u, 37u}) {
        const ChartXY p = skyChartPoint(chart.track[k].azimuthDeg, chart.track[k].elevationDeg, 800);
        EXPECT_TRUE(colourNear(image, p, skycolours::Shadow, 6)) << "in shadow at " << chart.track[k].t;
        EXPECT_FALSE(colourNear(image, p, skycolours::Sunlit, 2));
    }
    // The background outside the horizon and the sky inside it.
    EXPECT_TRUE(near(image.at(790, 300), skycolours::Background));
    const ChartXY inside = skyChartPoint(0, 45, 800);
    // Due north at elevation 45 is (400, 220). Moving 40 pixels right gives about azimuth 12.5 and
    // elevation 43.9, still well inside the horizon.
    EXPECT_TRUE(near(image.at(static_cast<int>(inside.x) + 40, static_cast<int>(inside.y)), skycolours::Sky));
}

TEST(SkyChart, SameDrawingSameBytes) {
    const SkyChartData chart = handMadePass();
    for (ChartFormat format : {ChartFormat::Svg, ChartFormat::Pdf, ChartFormat::Png}) {
        const std::string first = drawSkyChart(chart, format, 640);
        // A different chart of another size is drawn in between, so any state that one drawing
        // leaves for the next would change the bytes.
        SkyChartData other = chart;
        other.title[0] = "ANOTHER";
        (void)drawSkyChart(other, format, 500);
        EXPECT_EQ(first, drawSkyChart(chart, format, 640)) << chartExtension(format);
    }
    const std::string svg = drawSkyChart(chart, ChartFormat::Svg, 640);
    // The first id that starts with surface must be surface1 itself, although several drawings
    // came before: the numbering may not run on from one chart to the next.
    EXPECT_EQ(svg.find("<g id=\"surface1\""), svg.find("<g id=\"surface"));
    const std::string pdf = drawSkyChart(chart, ChartFormat::Pdf, 640);
    // The digits are those of the creationDate of the hand-made pass.
    EXPECT_NE(pdf.find("/CreationDate (20200102120500"), std::string::npos);
}

// rsvg-convert draws the SVG as Cairo's PNG shows it.
TEST(SkyChart, SvgRasterisedByRsvgMatchesThePng) {
    REQUIRE_PROGRAM("rsvg-convert");
    ScratchFolder folder("rsvg");
    fs::create_directories(folder.path);
    const SkyChartData chart = handMadePass();
    // The temporary stream closes at the end of this statement, so the file is complete before
    // rsvg-convert reads it.
    std::ofstream(folder.path / "chart.svg", std::ios::binary) << drawSkyChart(chart, ChartFormat::Svg, 800);
    const std::string command = "rsvg-convert -w 800 -h 800 -b white -o '" + (folder.path / "rsvg.png").string() + "' '" +
                                (folder.path / "chart.svg").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const Image theirs = decodePng(readFile(folder.path / "rsvg.png"));
    const Image ours = decodePng(drawSkyChart(chart, ChartFormat::Png, 800));
    ASSERT_EQ(theirs.width, 800);
    ASSERT_EQ(theirs.height, 800);
    long differing = 0;
    double total = 0;
    // Asserting the size of their image first keeps the shared index k valid in both.
    for (std::size_t k = 0; k < ours.pixels.size(); ++k) {
        int worst = 0;
        for (int shift : {0, 8, 16}) {
            const int d = std::abs(static_cast<int>(ours.pixels[k] >> shift & 255) - static_cast<int>(theirs.pixels[k] >> shift & 255));
            worst = std::max(worst, d);
            total += d;
        }
        // The two renderers smooth edges differently, so only a channel that is off by more than
        // 64 of 255 counts as a differing pixel.
        if (worst > 64) ++differing;
    }
    // Of 640000 pixels fewer than 3200 may differ clearly. The mean over the three channels, below
    // 1 step of 255, also catches a slight shift of colour over a large area.
    EXPECT_LT(static_cast<double>(differing) / static_cast<double>(ours.pixels.size()), 0.005) << differing;
    EXPECT_LT(total / static_cast<double>(ours.pixels.size() * 3), 1.0);
}

// A PDF chart is one page of PIXELS points on a side.
TEST(SkyChart, PdfPageSize) {
    REQUIRE_PROGRAM("pdfinfo");
    ScratchFolder folder("pdf");
    fs::create_directories(folder.path);
    std::ofstream(folder.path / "chart.pdf", std::ios::binary) << drawSkyChart(handMadePass(), ChartFormat::Pdf, 500);
    // Errors go into the same file as the output, so the assertion below can show why pdfinfo
    // failed.
    const std::string command = "pdfinfo '" + (folder.path / "chart.pdf").string() + "' > '" +
                                (folder.path / "info.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << readFile(folder.path / "info.txt");
    const std::string info = readFile(folder.path / "info.txt");
    // The patterns allow any number of spaces after the colon, since pdfinfo pads its columns.
    EXPECT_TRUE(std::regex_search(info, std::regex("Pages: +1\n"))) << info;
    EXPECT_TRUE(std::regex_search(info, std::regex("Page size: +500 x 500 pts"))) << info;
    EXPECT_TRUE(std::regex_search(info, std::regex("Creator: +ZENTRACK\n"))) << info;
}

}  // namespace
}  // namespace zentrack

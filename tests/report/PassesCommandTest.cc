/*
 * Runs the passes command in memory and checks its text, csv and json output, its messages and its
 * exit status. Most tests build a Command, change its files or limits, call run() and read the csv
 * rows by column number. Expected values come from a golden file, from a second run with other
 * options, or from PassOrbit and the ephemeris command asked about the same instant. Three tests
 * go further: two start the real program in a working folder, and one compares the output of
 * several thread counts byte by byte.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "files/SettingsFile.h"
#include "orbit/ElementFile.h"
#include "orbit/SunPosition.h"
#include "report/BatchCommand.h"
#include "report/EphemerisCommand.h"
#include "report/PassOrbit.h"
#include "report/PassesCommand.h"
#include "support/CsvFields.h"
#include "support/FakePlatform.h"
#include "support/HeadlessRun.h"

namespace zentrack {
namespace {

// Kept without a trailing slash: other tests take parent_path() twice to reach orbit/fixtures
// beside the report folder, and with a slash at the end the first step would only remove the
// slash.
const std::filesystem::path fixtures = ZENTRACK_TEST_DATA_DIR;

// A line of an element set with its check digit.
std::string withCheckDigit(std::string line) {
    // The placeholder brings the 68 characters of a set line to the full 69 before checkDigit
    // reads it; the digit found then takes its place.
    line += '0';
    line.back() = static_cast<char>('0' + checkDigit(line));
    return line;
}

const std::string Iss = "ISS (ZARYA)\r\n"
                        "1 25544U 98067A   19366.82137887  .00016717  00000-0  10270-3 0  9129\r\n"
                        "2 25544  51.6392  96.6358 0005156  88.7140 271.4601 15.49497216  6061\r\n";
// A sub-orbital set whose orbit decays within the first hour.
const std::string Minotaur = "MINOTAUR R/B\r\n"
                             "1 28872U 05037B   05333.02012661  .25992681  00000-0  24476-3 0  1534\r\n"
                             "2 28872  96.4736 157.9986 0303955 244.0492 110.6523 16.46015938 10708\r\n";
// At 1.00273 revolutions a day and 0.05 degree of inclination the satellite keeps pace with the
// turning Earth, so it hangs over nearly one longitude. That is what makes it never set from one
// site and never rise from another.
const std::string Geo = "GEO TEST\r\n" + withCheckDigit("1 99001U 20001A   20001.50000000  .00000000  00000-0  00000-0 0  999") +
                        "\r\n" + withCheckDigit("2 99001   0.0500  80.0000 0003000 200.0000 100.0000  1.00273000 1000") +
                        "\r\n";
// The lines of the ISS set with one change: the first line ends in 8 where the correct check digit
// is 9. The set must therefore be refused as bad data and not reported as missing.
const std::string Faulty = "BROKEN\r\n"
                           "1 25544U 98067A   19366.82137887  .00016717  00000-0  10270-3 0  9128\r\n"
                           "2 25544  51.6392  96.6358 0005156  88.7140 271.4601 15.49497216  6061\r\n";

// ZENTRACK.INI with the site and the UTC offset (Pacific standard time) and no mission.
std::string settingsPst() {
    // With the daylight flag at 0 the offset is exactly -8 hours, so 11:42:47 local is 19:42:47
    // UTC. Title and period keep their defaults, which is why a run without arguments reports that
    // there is no saved mission.
    ProgramState s;
    s.clockSettings.utcOffsetHours = -8;
    s.clockSettings.daylightFlag = 0;
    return settingsFileText(s);
}

// The outcome of one run. Status 2 comes from the argument parser, and err is then its bare
// message; other statuses come from runPasses, whose messages start with "zentrack passes: ". rows
// stays empty for text and json.
struct CommandRun {
    int status = 0;
    std::string out, err;
    std::vector<std::vector<std::string>> rows;  // csv, header first
};

// Expected headers go through the same field splitter as the output, so both sides of a comparison
// are cut alike.
std::vector<std::string> split(const std::string& line) { return testing::csvFields(line); }

// A passes command with its own files in memory. Tests change files, threads, oneTerminal or
// maxKeptPasses between runs, and run() reads them afresh on each call; a changed value stays in
// force until it is set back.
struct Command {
    testing::MemoryFileSystem files;
    unsigned threads = 2;
    bool oneTerminal = false;
    std::size_t maxKeptPasses = 4'000'000;
    Command() {
        // Three sets, in this order. The age warning of the --all test counts them ("1 of 3
        // sets"), so adding one here changes expected messages.
        files.files["ELEMENTS.TXT"] = Iss + Minotaur + Geo;
        files.files["ZENTRACK.INI"] = settingsPst();
    }
    // Parses the arguments as the command line would and, only if that succeeds, runs the command
    // into string streams. A parse failure returns early with empty output, so tests can tell a
    // refused command line from a run that failed.
    CommandRun run(const std::vector<std::string>& args) {
        CommandRun r;
        PassesRequest request;
        std::string error;
        if (!parsePassesArguments(args, request, error)) {
            r.status = 2;
            r.err = error;
            return r;
        }
        std::ostringstream out, err;
        // 2020-01-01 11:42:47 local: the start when none is given.
        const CivilMicros now = toCivilMicros(CivilDateTime{2020, 1, 1, 11, 42, 47, 0});
        PassesIo io{out, err, now, -1, threads, maxKeptPasses};
        io.oneTerminal = oneTerminal;
        r.status = runPasses(request, files, files, io);
        r.out = out.str();
        r.err = err.str();
        // Row 0 is the header, so a table holds rows.size() - 1 passes: size 1 means a table
        // without passes, size 0 that nothing was printed.
        if (request.format == PassFormat::Csv) {
            std::istringstream lines(r.out);
            std::string line;
            while (std::getline(lines, line)) r.rows.push_back(split(line));
        }
        return r;
    }
};

// A set of ELEMENTS.TXT, found as the command finds it.
ElementSet setNamed(FileSystem& files, const std::string& name) {
    // Swallows the messages of the lookup; only its result matters here.
    struct Quiet : RecordMessages {
        void line(const std::string&) override {}
    } quiet;
    ElementSet set;
    std::string recordName;
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a function
    // that returns one. A failed lookup is recorded and the test goes on with whatever the set
    // then holds.
    EXPECT_EQ(findElementSet(files, "ELEMENTS.TXT", name, quiet, set, recordName), ElementLookup::Found);
    return set;
}

// The name is given in lower case and in part: "iss" has to find "ISS (ZARYA)".
const std::vector<std::string> IssArgs = {"--elements", "ELEMENTS.TXT", "--satellite", "iss"};

// Appends, so an option given twice has its later value last. The decay test depends on this: it
// adds a second --start and expects that one to be used.
std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& more) {
    a.insert(a.end(), more.begin(), more.end());
    return a;
}

TEST(Passes, GoldenTextTable) {
    Command c;
    const CommandRun r = c.run(with(IssArgs, {"--start", "2020-01-01T19:42:47Z", "--days", "1.5"}));
    ASSERT_EQ(r.status, 0) << r.err;
    // The window opens at the set's own epoch, so no warning about old elements may appear.
    EXPECT_EQ(r.err, "");
    std::string message;
    // The whole table is compared with the stored file, so an intended change of layout or
    // rounding needs that file renewed as well.
    EXPECT_TRUE(testing::matchesGolden(r.out, fixtures / "passes_iss.txt", message)) << message;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

// The start defaults to now, in the local time of ZENTRACK.INI's offset;
// a start without Z is local time.
TEST(Passes, StartIsLocalUnlessMarkedUtc) {
    Command c;
    const CommandRun utc = c.run(with(IssArgs, {"--format", "csv", "--start", "2020-01-01T19:42:47Z"}));
    const CommandRun local = c.run(with(IssArgs, {"--format", "csv", "--start", "2020-01-01T11:42:47"}));
    const CommandRun now = c.run(with(IssArgs, {"--format", "csv"}));
    // Guards the comparisons below: without it three equally empty tables would pass as equal.
    ASSERT_GT(utc.rows.size(), 10u);
    EXPECT_EQ(utc.rows, local.rows);
    EXPECT_EQ(utc.rows, now.rows);
    // The other tests address columns by index: 1, 3 and 6 are the times of AOS, TCA and LOS, 10
    // to 13 the sunlight, 14 the under-way mark, 15 to 18 the identity of the set. A new column is
    // harmless only at the end, and even there EverySunlitStretch expects sunlit_intervals to be
    // last.
    EXPECT_EQ(utc.rows[0], split("satellite,aos_utc,aos_azimuth_deg,tca_utc,tca_elevation_deg,tca_azimuth_deg,los_utc,"
                                 "los_azimuth_deg,duration_s,orbit_number,sunlit_at_tca,sun_elevation_deg,"
                                 "sunlit_from_utc,sunlit_to_utc,under_way,catalogue_number,name,epoch_utc,"
                                 "element_age_days,sunlit_intervals"));
    EXPECT_EQ(utc.rows[1][0], "ISS (ZARYA)");
    // Compares only the length, 22 characters: times carry one decimal of a second and a Z. The
    // date in the sample is not checked.
    EXPECT_EQ(utc.rows[1][1].size(), std::string("2020-01-02T16:10:16.9Z").size());
}

// A pass under way at the start keeps its real AOS, one under way at the
// end its real LOS; both are marked.
TEST(Passes, PassesCutByTheWindowKeepTheirRealTimes) {
    Command c;
    const CommandRun wide = c.run(with(IssArgs, {"--format", "csv", "--start", "2020-01-02T00:00:00Z", "--days", "1"}));
    ASSERT_GT(wide.rows.size(), 6u);
    // Row 0 is the header, so row 2 is the second pass and row 5 the fifth.
    const std::vector<std::string>& second = wide.rows[2];
    const std::vector<std::string>& fifth = wide.rows[5];
    // --start takes whole seconds, so the decimal is cut off: 16:10:16.9 becomes 16:10:16. The
    // instant moves less than a second earlier and still lies inside the pass.
    const std::string tca2 = second[3].substr(0, 19) + "Z", tca5 = fifth[3].substr(0, 19) + "Z";
    // From the TCA of the second pass to the TCA of the fifth.
    struct Civil {
        static CivilDateTime of(const std::string& iso) {
            CivilDateTime t;
            std::sscanf(iso.c_str(), "%d-%d-%dT%d:%d:%d", &t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second);
            return t;
        }
    };
    // Microseconds over 86400e6 give days. std::to_string keeps six decimals, which moves the end
    // of the window by less than 0.05 s.
    const double days = static_cast<double>(toCivilMicros(Civil::of(tca5)) - toCivilMicros(Civil::of(tca2))) / 86400e6;
    const CommandRun cut = c.run(with(IssArgs, {"--format", "csv", "--start", tca2, "--days", std::to_string(days)}));
    // The header and passes two to five. The two in the middle lie wholly inside the window, the
    // first and last are cut by it.
    ASSERT_EQ(cut.rows.size(), 5u) << cut.out;
    EXPECT_EQ(cut.rows[1][1], second[1]);
    EXPECT_EQ(cut.rows[1][7], second[7]);
    EXPECT_EQ(cut.rows[1][14], "start");
    EXPECT_EQ(cut.rows[2][14], "");
    EXPECT_EQ(cut.rows[4][6], fifth[6]);
    EXPECT_EQ(cut.rows[4][14], "end");
    EXPECT_EQ(cut.rows[4][3], fifth[3]);
    // The text form marks them too.
    const CommandRun text = c.run(with(IssArgs, {"--start", tca2, "--days", std::to_string(days)}));
    // The text form puts "<" in the first column of a pass that was under way at the start.
    EXPECT_NE(text.out.find("\n<"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find(">"), std::string::npos);
}

// The geostationary set seen from under it never sets, from the far side
// of the Earth it never rises: one line each, no pass.
TEST(Passes, SteadyViewsAreOneLine) {
    Command c;
    const PassOrbit probe = PassOrbit::elementSet(setNamed(c.files, "GEO"), Site{}, SiteModel::Spherical);
    const Vector3 r = probe.look(0).satelliteEcefKm;
    // The angle of the Earth-fixed position in the plane of the equator is the longitude under the
    // satellite; the factor is 180 / pi.
    const double longitude = std::atan2(r.y, r.x) * 57.29577951308232;

    struct Case {
        double latitude, longitude;
        std::string line;
    };
    // atan2 gives -180 to 180, so adding 180 gives 0 to 360. That stays within the -360 to 360
    // that --site accepts and needs no wrapping.
    const Case cases[] = {
        {0, longitude, "GEO TEST stays above 0.0 degrees from 2020-01-02T00:00:00Z to 2020-01-04T00:00:00Z (never sets)"},
        {10, longitude + 180,
         "GEO TEST stays below 0.0 degrees from 2020-01-02T00:00:00Z to 2020-01-04T00:00:00Z (never rises)"},
    };
    for (const Case& k : cases) {
        char site[64];
        std::snprintf(site, sizeof site, "%.4f,%.4f,0", k.latitude, k.longitude);
        const std::vector<std::string> args = {"--elements", "ELEMENTS.TXT", "--satellite", "GEO", "--site", site,
                                               "--start", "2020-01-02T00:00:00Z", "--days", "2"};
        const CommandRun text = c.run(args);
        EXPECT_EQ(text.status, 0);
        // The same sentence goes to standard error with the command's prefix and into the table
        // without it. The csv form has no place for it and prints its header alone.
        EXPECT_EQ(text.err, "zentrack passes: " + k.line + "\n");
        EXPECT_NE(text.out.find("\n" + k.line + "\n"), std::string::npos) << text.out;
        const CommandRun csv = c.run(with(args, {"--format", "csv"}));
        EXPECT_EQ(csv.rows.size(), 1u);
        // Standard output and standard error in one terminal: the table's
        // line alone.
        c.oneTerminal = true;
        const CommandRun once = c.run(args);
        c.oneTerminal = false;
        EXPECT_EQ(once.err, "");
        EXPECT_EQ(once.out, text.out);
    }
}

// The decaying set: the passes before the decay are listed and the notice
// ends the table; a window that starts after it has nothing to compute.
TEST(Passes, OrbitThatCannotBeComputedEndsTheList) {
    Command c;
    // The set's epoch, day 333.02012661 of 2005, is 29 November 00:28:59 UTC, so the window opens
    // one second after it and the first passes can still be computed.
    const std::vector<std::string> args = {"--elements", "ELEMENTS.TXT", "--satellite", "MINOTAUR", "--site",
                                           "45,-60,0", "--start", "2005-11-29T00:29:00Z", "--days", "1"};
    const CommandRun r = c.run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    // The prefix stops after the date because the time of day at which the computation gives out
    // is left open here.
    const std::string prefix = "zentrack passes: MINOTAUR R/B: orbit cannot be computed from 2005-11-29T";
    ASSERT_EQ(r.err.substr(0, prefix.size()), prefix) << r.err;
    // Without the prefix, and with its newline, the notice must be the very end of the table.
    const std::string notice = r.err.substr(std::string("zentrack passes: ").size());
    EXPECT_EQ(r.out.substr(r.out.size() - notice.size()), notice);

    // The second --start replaces the first. With no part of the window computable the run fails
    // with status 1, whereas a list that is only cut short counts as success.
    const CommandRun late = c.run(with(args, {"--start", "2005-12-01T00:00:00Z"}));
    EXPECT_EQ(late.status, 1);
    EXPECT_EQ(late.err, "zentrack passes: MINOTAUR R/B: orbit cannot be computed from 2005-12-01T00:00:00Z\n");
}

// Turns a csv time into a Julian day. The seconds are read apart as a decimal number and added as
// a fraction of a day. 2440587.5 is 1970-01-01 00:00 UTC, so 2020-01-01T00:00:00.0Z, 18262 days
// later, gives 2458849.5. A double resolves about 40 microseconds at this size, far finer than the
// printed tenth.
JulianDay julianDayOfIso(const std::string& iso) {
    CivilDateTime t;
    double seconds = 0;
    std::sscanf(iso.c_str(), "%d-%d-%dT%d:%d:%lfZ", &t.year, &t.month, &t.day, &t.hour, &t.minute, &seconds);
    return 2440587.5 + static_cast<double>(toCivilMicros(t)) / 86400e6 + seconds / 86400.0;
}

// Sunlit times: where the satellite leaves or enters the Earth's shadow
// during a pass the shadow's edge lies there; --visible keeps the passes
// sunlit under a dark sky and shows their sunlit times.
TEST(Passes, SunlitTimesAndVisiblePasses) {
    Command c;
    const std::vector<std::string> args = with(IssArgs, {"--start", "2020-01-01T19:42:47Z", "--format", "csv"});
    const CommandRun all = c.run(args);
    ASSERT_GT(all.rows.size(), 10u);
    const PassOrbit orbit = PassOrbit::elementSet(setNamed(c.files, "ISS"), Site{}, SiteModel::Spherical);
    // Positive in sunlight and negative in the Earth's shadow, worked out here from the
    // satellite's position and the Sun's direction at that instant.
    auto margin = [&](JulianDay utc) {
        const LookSample x = orbit.look(orbit.elapsedAt(utc));
        return shadowMarginKm(x.satelliteEcefKm, sunDirectionEarthFixed(x.utc));
    };
    int edges = 0;
    for (std::size_t k = 1; k < all.rows.size(); ++k) {
        const std::vector<std::string>& row = all.rows[k];
        const JulianDay aos = julianDayOfIso(row[1]), los = julianDayOfIso(row[6]);
        // 0.15 s as a part of a day, despite the name. Printed times have one decimal, so an edge
        // can lie up to a tenth away from its text, and the samples must fall clearly on either
        // side of it.
        const double tenth = 0.15 / 86400.0;
        // No sunlit time in the row: both ends of the pass must lie in shadow. The row is then
        // left, as columns 12 and 13 hold nothing to parse.
        if (row[12].empty()) {
            EXPECT_LT(margin(aos), 0);
            EXPECT_LT(margin(los), 0);
            continue;
        }
        const JulianDay from = julianDayOfIso(row[12]), to = julianDayOfIso(row[13]);
        // A sunlit time that starts later than AOS means the satellite left the shadow during the
        // pass, so it must be dark just before and lit just after. Column 13 against LOS is the
        // same the other way round.
        if (row[12] != row[1]) {
            EXPECT_LT(margin(from - tenth), 0) << row[12];
            EXPECT_GT(margin(from + tenth), 0) << row[12];
            ++edges;
        }
        if (row[13] != row[6]) {
            EXPECT_GT(margin(to - tenth), 0) << row[13];
            EXPECT_LT(margin(to + tenth), 0) << row[13];
            ++edges;
        }
        EXPECT_EQ(row[10] == "1", margin(julianDayOfIso(row[3])) > 0);
    }
    // Without some edges met, the checks inside the loop would have tested nothing.
    EXPECT_GE(edges, 2);

    const CommandRun visible = c.run(with(args, {"--visible"}));
    ASSERT_GE(visible.rows.size(), 2u);
    for (std::size_t k = 1; k < visible.rows.size(); ++k) {
        const std::vector<std::string>& row = visible.rows[k];
        // The filter may drop rows but not alter them: each visible pass must be found, field for
        // field, in the full list.
        EXPECT_NE(std::find(all.rows.begin(), all.rows.end(), row), all.rows.end());
        EXPECT_FALSE(row[12].empty());
        // The sky is dark at one end of the sunlit part at least.
        EXPECT_LT(std::stod(row[11]), 0);
    }
    EXPECT_LT(visible.rows.size(), all.rows.size());
    const CommandRun text = c.run(with(IssArgs, {"--start", "2020-01-01T19:42:47Z", "--visible"}));
    // The text form ends the line of a visible pass with " *" and puts its sunlit times on the
    // next line, indented by ten spaces.
    EXPECT_NE(text.out.find(" *\n          sunlit "), std::string::npos) << text.out;
}

// The ISS set's epoch is 2020-01-01 19:42:47 UTC: one warning on standard
// error when some time of the window lies more than 14 days from it, the
// status as without it.
TEST(Passes, ElementsFarFromTheWindowAreNamedOnce) {
    struct Case {
        std::string start, days, warning;
    };
    const std::string tail = "; positions that far from the epoch are unreliable; `zentrack elements fetch --catnr "
                             "25544` gets current ones\n";
    // The warning names the start when that already lies more than 14 days from the epoch, and
    // otherwise the end. A window from 2020-01-16T20:00 for one day is 15.01 days off at its start
    // and 16.01 at its end, and 15 is reported; one from 2020-01-11T20:00 for five days is 10.01
    // days off at first, so its end is named.
    const Case cases[] = {
        {"2020-01-14T19:42:00Z", "0.5", ""},  // 13.5 days after at most
        {"2020-01-16T20:00:00Z", "1", "zentrack passes: the elements of ISS (ZARYA) are 15 days old at 2020-01-16" + tail},
        {"2019-12-19T19:00:00Z", "0.5", ""},  // 13 days before
        {"2019-12-17T19:00:00Z", "0.5",
         "zentrack passes: the elements of ISS (ZARYA) have their epoch 15 days after 2019-12-17" + tail},
        // Starts 10 days after the epoch and ends 15 days after it.
        {"2020-01-11T20:00:00Z", "5",
         "zentrack passes: the elements of ISS (ZARYA) are 15 days old at 2020-01-16 (the end of the window)" + tail},
    };
    for (const Case& k : cases) {
        Command c;
        const CommandRun r = c.run(with(IssArgs, {"--start", k.start, "--days", k.days, "--format", "csv"}));
        EXPECT_EQ(r.status, 0) << k.start;
        EXPECT_EQ(r.err, k.warning) << k.start;
        EXPECT_GT(r.rows.size(), 1u) << k.start << ": the passes are listed all the same";
    }
    // Of all the sets of a file, one line that counts the old ones.
    Command c;
    const CommandRun all = c.run({"--elements", "ELEMENTS.TXT", "--all", "--start", "2020-01-02T00:00:00Z"});
    EXPECT_EQ(all.status, 0);
    // Ages are cut to whole days: from 2005-11-29 00:28:59 to 2020-01-02 00:00 are 5146.98 days,
    // shown as 5146. The other two epochs lie within a day or so of the window.
    EXPECT_NE(all.err.find("zentrack passes: 1 of 3 sets are more than 14 days from the window; the farthest, "
                           "MINOTAUR R/B (28872), is 5146 days from 2020-01-02; `zentrack elements fetch` gets "
                           "current ones\n"),
              std::string::npos)
        << all.err;
    EXPECT_EQ(all.err.find("the elements of"), std::string::npos) << all.err;
}

// Memory holds a stated count of passes at most: more end the run with a
// message and no table, whatever the sets and days.
TEST(Passes, KeptPassesAreBounded) {
    Command c;
    const std::vector<std::string> args = {"--elements", "ELEMENTS.TXT", "--all", "--site", "0,80,0",
                                           "--start",    "2020-01-02T00:00:00Z", "--format", "csv"};
    const CommandRun all = c.run(args);
    ASSERT_EQ(all.status, 0);
    const std::size_t passes = all.rows.size() - 1;
    ASSERT_GT(passes, 3u);
    // The limit is inclusive: exactly as many passes as allowed still give the full table, and one
    // fewer allowed ends the run.
    c.maxKeptPasses = passes;
    EXPECT_EQ(c.run(args).out, all.out);
    c.maxKeptPasses = passes - 1;
    const CommandRun bounded = c.run(args);
    EXPECT_EQ(bounded.status, 1);
    EXPECT_EQ(bounded.out, "");
    EXPECT_NE(bounded.err.find("more than " + std::to_string(passes - 1) + " passes"), std::string::npos) << bounded.err;
}

// --all lists the passes of every set by AOS, the same on any number of
// threads; json carries the rows of csv.
TEST(Passes, AllSetsAndJson) {
    Command c;
    const std::vector<std::string> args = {"--elements", "ELEMENTS.TXT", "--all", "--site", "0,80,0",
                                           "--start",    "2020-01-02T00:00:00Z", "--format", "csv"};
    c.threads = 1;
    const CommandRun one = c.run(args);
    c.threads = 4;
    const CommandRun four = c.run(args);
    EXPECT_EQ(one.out, four.out);
    EXPECT_EQ(one.status, 0);
    ASSERT_GT(one.rows.size(), 3u);
    bool geo = false, iss = false;
    // Begins at 2 so that the header is never compared. The times are UTC text of fixed width, so
    // their alphabetical order is their order in time.
    for (std::size_t k = 2; k < one.rows.size(); ++k) EXPECT_LE(one.rows[k - 1][1], one.rows[k][1]);
    for (std::size_t k = 1; k < one.rows.size(); ++k) {
        geo = geo || one.rows[k][0] == "GEO TEST";
        iss = iss || one.rows[k][0] == "ISS (ZARYA)";
    }
    EXPECT_TRUE(iss);
    EXPECT_FALSE(geo);  // below the horizon of this site, or above it all the time
    // A set that cannot be computed is reported on standard error, but the run still succeeds for
    // the others.
    EXPECT_NE(one.err.find("MINOTAUR R/B: orbit cannot be computed from 2020-01-02T00:00:00Z"), std::string::npos) << one.err;

    std::vector<std::string> json = args;
    // The format must stay the last argument for this replacement to work.
    json.back() = "json";
    const CommandRun j = c.run(json);
    std::size_t objects = 0;
    // Counts the opening of each object, which must match the number of csv rows without the
    // header.
    for (std::size_t at = j.out.find("{\"satellite\": "); at != std::string::npos;
         at = j.out.find("{\"satellite\": ", at + 1))
        ++objects;
    EXPECT_EQ(objects, one.rows.size() - 1);
    EXPECT_EQ(j.out.front(), '[');
    // Times are quoted in json and angles are bare numbers, with the same digits as in csv.
    EXPECT_NE(j.out.find("\"aos_utc\": \"" + one.rows[1][1] + "\", \"aos_azimuth_deg\": " + one.rows[1][2]),
              std::string::npos);
    // A field that is empty in csv becomes null in json.
    EXPECT_NE(j.out.find("\"under_way\": null, \"catalogue_number\": "), std::string::npos);
}

// --deep-space changes the passes of a 12-hour set and nothing of a
// near-Earth one.
TEST(Passes, ModelOptions) {
    Command c;
    // 2.006 revolutions a day is a period of just under 12 hours, long enough for the model
    // options to make a difference.
    c.files.files["ELEMENTS.TXT"] += "MOLNIYA TEST\r\n"
                                     "1 90002U 20002A   20150.25000000  .00000120  00000-0  10000-3 0  9997\r\n"
                                     "2 90002  63.0000 120.0000 7100000 270.0000  15.0000  2.00600000  2345\r\n";
    const std::vector<std::string> window = {"--start", "2020-06-05T00:00:00Z", "--days", "2", "--format", "csv"};
    const std::vector<std::string> molniya = with({"--elements", "ELEMENTS.TXT", "--satellite", "molniya"}, window);
    const CommandRun revised = c.run(molniya);
    const CommandRun deep = c.run(with(molniya, {"--deep-space"}));
    const CommandRun classic = c.run(with(molniya, {"--classic"}));
    ASSERT_EQ(revised.status, 0) << revised.err;
    ASSERT_EQ(classic.status, 0) << classic.err;
    ASSERT_GT(revised.rows.size(), 1u);
    ASSERT_GT(classic.rows.size(), 1u);
    // A run without a model option gives the same bytes as --deep-space; --classic is the one that
    // differs for this set.
    EXPECT_EQ(revised.out, deep.out);
    EXPECT_NE(revised.out, classic.out);

    const CommandRun both = c.run(with(molniya, {"--classic", "--deep-space"}));
    EXPECT_EQ(both.status, 2);
    EXPECT_NE(both.err.find("--classic or --deep-space"), std::string::npos) << both.err;
}

// --all on one thread and on several: the same bytes on standard output
// and error, for near-Earth, decaying and deep-space sets over a week.
TEST(Passes, ThreadsGiveTheSameBytes) {
    Command c;
    std::string catalogue = c.files.files["ELEMENTS.TXT"];
    // Opened as binary so that the line ends reach the catalogue unchanged.
    std::ifstream deep(fixtures.parent_path().parent_path() / "orbit" / "fixtures" / "DEEPSPACE.TXT", std::ios::binary);
    ASSERT_TRUE(deep);
    catalogue += std::string(std::istreambuf_iterator<char>(deep), {});
    for (int k = 1; k <= 12; ++k) {
        // The ISS's set with its node turned, as more satellites.
        std::string iss = Iss;
        char node[16];
        // Eight characters, padded on the left, fill the node's column exactly. For k = 12 the
        // angle is 96.6358 + 348 = 444.6358, which wraps to 84.6358 and is written with one
        // leading space.
        std::snprintf(node, sizeof node, "%8.4f", std::fmod(96.6358 + 29.0 * k, 360.0));
        // Skips the CRLF, so line2 is the position of the digit 2 that opens the second line.
        const std::size_t line2 = iss.find("\r\n2 ") + 2;
        // The node occupies characters 17 to 24 of that line, counted from 0.
        iss.replace(line2 + 17, 8, node);
        // Must follow the change of the node, since the digit is summed over the new text. As in
        // withCheckDigit, a 0 stands in the last place while it is computed; without the new digit
        // the set would fail its check.
        iss.replace(line2 + 68, 1, 1, static_cast<char>('0' + checkDigit(iss.substr(line2, 68) + "0")));
        // Replaces the name line only. The copies keep one catalogue number and differ in name and
        // node.
        catalogue += "ISS " + std::to_string(k) + iss.substr(iss.find("\r\n"));
    }
    c.files.files["CATALOG.TXT"] = catalogue;
    for (const char* format : {"csv", "text"}) {
        SCOPED_TRACE(format);
        const std::vector<std::string> args = {"--elements", "CATALOG.TXT", "--all", "--deep-space", "--start",
                                               "2020-06-01T00:00:00Z", "--days", "7", "--format", format};
        const CommandRun one = c.run(with(args, {"--threads", "1"}));
        ASSERT_EQ(one.status, 0) << one.err;
        // Makes sure the table is long enough to give several threads real work whose order could
        // go wrong.
        EXPECT_GT(std::count(one.out.begin(), one.out.end(), '\n'), 100);
        EXPECT_NE(one.out.find("MOLNIYA"), std::string::npos);
        EXPECT_NE(one.out.find("ISS 12"), std::string::npos);
        for (const char* threads : {"2", "4", "7"}) {
            SCOPED_TRACE(threads);
            const CommandRun several = c.run(with(args, {"--threads", threads}));
            EXPECT_EQ(several.status, one.status);
            // EXPECT_TRUE on the comparison reports a difference without printing both week-long
            // tables.
            EXPECT_TRUE(several.out == one.out);
            EXPECT_EQ(several.err, one.err);
        }
    }
}

// --all reads orbit mean-elements files as well, whatever their format,
// and finds for each object the passes that --satellite finds for it.
TEST(Passes, AllSetsOfAnOmmFile) {
    Command c;
    const std::filesystem::path omm = fixtures.parent_path().parent_path() / "orbit" / "fixtures" / "omm";
    c.files.files["OBJECTS.CSV"] = testing::readTextFile(omm / "objects.csv");
    c.files.files["OBJECTS.JSON"] = testing::readTextFile(omm / "objects.json");
    const std::vector<std::string> window = {"--start", "2026-12-21T00:00:00Z", "--days", "1", "--format", "csv"};
    const CommandRun csv = c.run(with({"--elements", "OBJECTS.CSV", "--all"}, window));
    const CommandRun json = c.run(with({"--elements", "OBJECTS.JSON", "--all"}, window));
    ASSERT_EQ(csv.status, 0) << csv.err;
    EXPECT_EQ(csv.out, json.out);
    const CommandRun iss = c.run(with({"--elements", "OBJECTS.CSV", "--satellite", "ISS"}, window));
    ASSERT_GT(iss.rows.size(), 1u);
    std::size_t issRows = 0;
    // Each matching name adds 1. Equal counts, together with the search for each row below, show
    // that --all neither loses nor adds a pass of this object.
    for (const auto& row : csv.rows) issRows += row[0] == "ISS (ZARYA)";
    EXPECT_EQ(issRows, iss.rows.size() - 1);
    for (std::size_t k = 1; k < iss.rows.size(); ++k)
        EXPECT_NE(std::find(csv.rows.begin(), csv.rows.end(), iss.rows[k]), csv.rows.end()) << iss.rows[k][1];
}

// A simple-model mission entered with F4 and saved on quitting: the
// command predicts for it, and at each AOS the ephemeris command's
// elevation for the same model crosses the horizon.
TEST(Passes, SimpleModelMissionSavedByTheTracker) {
    // Uses the real program twice over one working folder: the tracker, driven by scripted keys,
    // writes ZENTRACK.INI on quitting, and the passes command then reads it.
    testing::WorkDir dir;
    ProgramState s;
    s.clockSettings.utcOffsetHours = -8;
    dir.write("ZENTRACK.INI", settingsFileText(s));
    const testing::RunResult tracker = testing::runZentrack(
        dir, testing::headlessArgs("wait:20 F4 \"STS-200 Test\" ENTER \"160\" ENTER \"57\" ENTER \"20:00U\" ENTER "
                                   "\"12/21/2026\" ENTER ENTER ESC",
                                   "2026-12-21T12:00:00"));
    ASSERT_EQ(tracker.exitStatus, 0) << tracker.output;
    const std::string settings = dir.read("ZENTRACK.INI");
    // The first line of the settings is the title in quotes, here in capitals although it was
    // typed in mixed case. This shows that the entry was accepted before anything is predicted
    // from it.
    ASSERT_EQ(settings.substr(0, settings.find('\r')), "\"STS-200 TEST\"") << settings;

    const testing::RunResult text = testing::runZentrack(dir, {"passes", "--start", "2026-12-21T20:00:00Z", "--days", "1"});
    EXPECT_EQ(text.exitStatus, 0) << text.output;
    EXPECT_EQ(text.output.substr(0, text.output.find('\n')), "Passes of STS-200 TEST over Kelmarsh, CA");
    const testing::RunResult csv =
        testing::runZentrack(dir, {"passes", "--start", "2026-12-21T20:00:00Z", "--days", "1", "--format", "csv"});
    std::istringstream lines(csv.output);
    std::string line;
    std::getline(lines, line);
    int passes = 0;
    // The period is the number that opens the second line; stod stops at the end of it.
    const double period = std::stod(settings.substr(settings.find("\r\n") + 2));
    while (std::getline(lines, line)) {
        const std::vector<std::string> row = split(line);
        ASSERT_GE(row.size(), 15u) << line;
        EXPECT_EQ(row[0], "STS-200 TEST");
        ++passes;
        // Seconds from the launch, 2026-12-21 20:00:00 UTC.
        const double t = (julianDayOfIso(row[1]) - julianDayOfIso("2026-12-21T20:00:00.0Z")) * 86400.0;
        testing::MemoryFileSystem none;
        EphemerisRequest e;
        std::string error;
        char from[32], to[32], per[32];
        // One step of 0.2 s from 0.1 s before the printed AOS to 0.1 s after it gives two rows,
        // one on each side of the horizon.
        std::snprintf(from, sizeof from, "%.3f", t - 0.1);
        std::snprintf(to, sizeof to, "%.3f", t + 0.1);
        // 17 significant digits carry a double through text without loss, so both commands work
        // with the same period.
        std::snprintf(per, sizeof per, "%.17g", period);
        ASSERT_TRUE(parseEphemerisArguments({"--simple", "--inclination", "57", "--period", per, "--launch-utc",
                                             "2026-12-21T20:00:00", "--from", from, "--to", to, "--step", "0.2"},
                                            e, error))
            << error;
        std::ostringstream out, err;
        ASSERT_EQ(runEphemeris(e, none, none, out, err), 0) << err.str();
        std::istringstream rows(out.str());
        std::string header, before, after;
        std::getline(rows, header);
        std::getline(rows, before);
        std::getline(rows, after);
        // Column 13 of the ephemeris row is compared as the elevation: below zero before AOS, zero
        // or more after it.
        EXPECT_LT(std::stod(split(before)[13]), 0) << line;
        EXPECT_GE(std::stod(split(after)[13]), 0) << line;
    }
    EXPECT_GE(passes, 4);

    // Before the launch there is nothing to predict.
    const testing::RunResult early =
        testing::runZentrack(dir, {"passes", "--start", "2026-12-20T00:00:00Z", "--days", "1"});
    // This window closes 20 hours before the launch. That is not an error: the status is 0 and a
    // sentence says why the list is empty.
    EXPECT_EQ(early.exitStatus, 0);
    EXPECT_NE(early.output.find("STS-200 TEST is launched at 2026-12-21T20:00:00Z, after the window\n"),
              std::string::npos)
        << early.output;
    const testing::RunResult before =
        testing::runZentrack(dir, {"passes", "--start", "2026-12-21T19:00:00Z", "--days", "1", "--format", "csv"});
    // A window that opens an hour before the launch lists exactly the passes of the one that opens
    // at the launch.
    EXPECT_EQ(before.output, csv.output);
}

TEST(Passes, Errors) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    const std::string usage = "zentrack passes: ";
    // Values just outside a range show where it ends: 60.5 days against 60, -5.1 and 89.5 degrees
    // against -5 and 89, 300 threads against 256. Both spellings occur, "--days 0" and "--days=x",
    // and -5.1 must be read as a value and not as an option.
    const Case cases[] = {
        {{"--bogus"}, 2, "unknown argument '--bogus'"},
        {{"--days"}, 2, "--days needs a value"},
        {{"--days", "0"}, 2, "invalid value '0' for --days (more than 0, at most 60)"},
        {{"--threads", "0"}, 2, "invalid value '0' for --threads (a whole number from 1 to 256)"},
        {{"--threads=1e1"}, 2, "invalid value '1e1' for --threads (a whole number from 1 to 256)"},
        {{"--threads", "300"}, 2, "invalid value '300' for --threads (a whole number from 1 to 256)"},
        {{"--days", "60.5"}, 2, "invalid value '60.5' for --days (more than 0, at most 60)"},
        {{"--days=x"}, 2, "invalid value 'x' for --days (more than 0, at most 60)"},
        {{"--min-elevation", "-5.1"}, 2, "invalid value '-5.1' for --min-elevation (-5 to 89 degrees)"},
        {{"--min-elevation", "89.5"}, 2, "invalid value '89.5' for --min-elevation (-5 to 89 degrees)"},
        {{"--site", "91,0,0"}, 2,
         "invalid value '91,0,0' for --site (LAT,LON[,ELEV_M]: latitude -90 to 90, longitude -360 to 360, elevation "
         "-500 to 10000 m; or a city of ZENTRACK.CTY)"},
        {{"--site", "45,7,0,1"}, 2,
         "invalid value '45,7,0,1' for --site (LAT,LON[,ELEV_M]: latitude -90 to 90, longitude -360 to 360, "
         "elevation -500 to 10000 m; or a city of ZENTRACK.CTY)"},
        {{"--site", "Atlantis"}, 1,
         usage + "no city 'Atlantis': ZENTRACK.CTY is neither in the working folder nor in the data folders\n"},
        {{"--start", "2020-02-30T00:00:00"}, 2,
         "invalid value '2020-02-30T00:00:00' for --start (YYYY-MM-DDTHH:MM:SS, local time, or UTC with a trailing Z; "
         "years 1900 to 2099)"},
        {{"--start", "2020-01-01 10:00:00Z"}, 2,
         "invalid value '2020-01-01 10:00:00Z' for --start (YYYY-MM-DDTHH:MM:SS, local time, or UTC with a trailing "
         "Z; years 1900 to 2099)"},
        {{"--format", "xml"}, 2, "invalid value 'xml' for --format (text, csv or json)"},
        {{"--adapter", "mda"}, 2, "unknown display kind 'mda' for --adapter (vga, ega, ega200, hercules, cga)"},
        {{"--visible=1"}, 2, "--visible takes no value"},
        {{"--satellite", "ISS"}, 2, "--satellite needs --elements FILE"},
        {{"--all"}, 2, "--all needs --elements FILE"},
        {{"--elements", "ELEMENTS.TXT"}, 2, "--elements needs --satellite NAME or --all"},
        {{"--elements", "ELEMENTS.TXT", "--all", "--satellite", "ISS"}, 2,
         "give either --satellite NAME or --all, not both"},
        {{"--elements", "NONE.TXT", "--satellite", "ISS"}, 1, usage + "File NONE.TXT not found!\n"},
        {{"--elements", "ELEMENTS.TXT", "--satellite", "hubble"}, 1, usage + "Satellite 'HUBBLE' not found!\n"},
        {{"--elements", "BROKEN.TXT", "--satellite", "broken"}, 1, usage + "Problems with data in file BROKEN.TXT\n"},
        {{}, 1, usage + "no saved mission; give --elements FILE\n"},
    };
    for (const Case& k : cases) {
        Command c;
        c.files.files["BROKEN.TXT"] = Faulty;
        const CommandRun r = c.run(k.args);
        EXPECT_EQ(r.status, k.status) << k.message;
        // A refused command line gives its message alone, so the texts must be equal. A run that
        // fails later may print other lines first, so only the end of its output is compared.
        if (k.status == 2) EXPECT_EQ(r.err, k.message);
        else {
            // Stops a short message from making the unsigned subtraction in the next check wrap
            // round.
            ASSERT_GE(r.err.size(), k.message.size());
            EXPECT_EQ(r.err.substr(r.err.size() - k.message.size()), k.message) << r.err;
        }
        // Whatever the failure, nothing may reach standard output, where a script would take it
        // for a table.
        EXPECT_EQ(r.out, "");
    }
}

// An element-set mission of ZENTRACK.INI reads its set again from its
// file: the same passes as with --elements.
TEST(Passes, ElementSetMissionReadsItsFileAgain) {
    Command c;
    ProgramState s;
    s.clockSettings.utcOffsetHours = -8;
    s.mission.title = "ISS (ZARYA) (ELEMENTS.TXT)";
    // With this source the orbit comes from the named file and satellite. The title only has to be
    // present; it is not what the set is looked up by.
    s.mission.orbitSource = 1;
    s.mission.elementFileName = "ELEMENTS.TXT";
    s.mission.satelliteName = "ISS";
    // 86400 s / 15.49497216 revolutions is 5576 s. The period must not be 0, or the mission would
    // count as not saved.
    s.mission.periodSeconds = 5576;
    c.files.files["ZENTRACK.INI"] = settingsFileText(s);
    const CommandRun saved = c.run({"--start", "2020-01-02T00:00:00Z", "--format", "csv"});
    const CommandRun given = c.run(with(IssArgs, {"--start", "2020-01-02T00:00:00Z", "--format", "csv"}));
    EXPECT_EQ(saved.status, 0) << saved.err;
    EXPECT_GT(saved.rows.size(), 10u);
    EXPECT_EQ(saved.rows, given.rows);

    // The settings do not hold the elements themselves: once the file is gone the saved mission
    // cannot be predicted, and the message names the file.
    c.files.files.erase("ELEMENTS.TXT");
    const CommandRun missing = c.run({});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "zentrack passes: File ELEMENTS.TXT not found!\n");
}

// Standard output on a full device: status 1 and the reason.
TEST(Passes, StandardOutputOnAFullDevice) {
    testing::WorkDir dir;
    dir.write("ELEMENTS.TXT", Iss);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"passes", "--elements", "ELEMENTS.TXT", "--satellite", "ISS", "--start",
                                   "2020-01-01T19:42:47Z", "--days", "1"},
          std::vector<std::string>{"passes", "--help"}}) {
        // On Linux a write to /dev/full fails with "No space left on device". The table and the
        // help text are both tried, since each must notice the failed write.
        const testing::RunResult r = testing::runZentrack(dir, args, "/dev/full");
        EXPECT_EQ(r.exitStatus, 1) << args.back();
        EXPECT_NE(r.output.find("zentrack passes: cannot write the output: No space left on device"),
                  std::string::npos)
            << r.output;
    }
}

// No mission: no settings file, an empty title, a period of 0.
TEST(Passes, NoSavedMission) {
    ProgramState withoutTitle;
    withoutTitle.mission.periodSeconds = 5400;
    ProgramState withoutPeriod;
    // The counterpart of the state above: a title without a period. Either one missing is enough
    // for the mission to count as absent.
    withoutPeriod.mission.title = "STS-1";
    const std::optional<std::string> files[] = {std::nullopt, settingsFileText(withoutTitle),
                                                settingsFileText(withoutPeriod)};
    for (const auto& settings : files) {
        Command c;
        c.files.files.erase("ZENTRACK.INI");
        // The empty optional stands for no settings file at all, so the default one is removed
        // first and written back only for the other two cases.
        if (settings) c.files.files["ZENTRACK.INI"] = *settings;
        const CommandRun r = c.run({});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "zentrack passes: no saved mission; give --elements FILE\n");
    }
}

}  // namespace
}  // namespace zentrack

namespace zentrack {
namespace {

// The csv and json forms name the set of every pass: its catalogue number,
// its whole name line (these are longer than the 16 characters of the
// satellite column), its epoch and the age of its elements at TCA.
TEST(Passes, SetIdentityColumns) {
    Command c;
    c.files.files["GNSS.TXT"] = testing::readTextFile(fixtures / "GNSS.TXT");
    const std::vector<std::string> args = {"--elements", "GNSS.TXT", "--all", "--start", "2021-03-20T12:00:00Z",
                                           "--days", "1"};
    const CommandRun csv = c.run(with(args, {"--format", "csv"}));
    ASSERT_EQ(csv.status, 0) << csv.err;
    ASSERT_GT(csv.rows.size(), 5u);
    const std::vector<std::string>& header = csv.rows[0];
    // Must hold before the next line, which steps 19 fields into the header.
    ASSERT_GE(header.size(), 19u);
    EXPECT_EQ(std::vector<std::string>(header.begin() + 15, header.begin() + 19),
              (std::vector<std::string>{"catalogue_number", "name", "epoch_utc", "element_age_days"}));
    const std::string file = c.files.files["GNSS.TXT"];
    for (std::size_t k = 1; k < csv.rows.size(); ++k) {
        const std::vector<std::string>& row = csv.rows[k];
        SCOPED_TRACE(row[16]);
        // Only a name longer than 16 characters can show that this column is not cut like the
        // satellite column, so the file's names must stay that long.
        EXPECT_GT(row[16].size(), 16u);
        EXPECT_EQ(row[16].substr(0, 16), row[0].substr(0, 16));
        // The number is that of the name's record.
        const std::size_t at = file.find(row[16] + "\r\n");
        ASSERT_NE(at, std::string::npos);
        // After the name come CRLF and the "1 " that opens the first line, four characters, and
        // then the five digits of the catalogue number.
        EXPECT_EQ(file.substr(at + row[16].size() + 4, 5), row[15]);
        EXPECT_EQ(row[17], "2021-03-20T12:00:00.000Z");
        const double age = (julianDayOfIso(row[3]) - julianDayOfIso(row[17])) ;
        // The age is TCA minus epoch in days. 0.0006 day is about 52 s, enough for a value rounded
        // to three decimals.
        EXPECT_NEAR(std::stod(row[18]), age, 0.0006);
    }
    const CommandRun json = c.run(with(args, {"--format", "json"}));
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_NE(json.out.find("\"catalogue_number\": 90102, \"name\": \"GPS BIIR-12 (PRN 23)\", \"epoch_utc\": "
                            "\"2021-03-20T12:00:00.000Z\", \"element_age_days\": "),
              std::string::npos);

    // One set by its number; a name found in several sets is refused.
    const CommandRun one = c.run({"--elements", "GNSS.TXT", "--satellite", "90102", "--start", "2021-03-20T12:00:00Z",
                                  "--days", "1", "--format", "csv"});
    ASSERT_EQ(one.status, 0) << one.err;
    for (std::size_t k = 1; k < one.rows.size(); ++k) EXPECT_EQ(one.rows[k][16], "GPS BIIR-12 (PRN 23)");
    // This name fits three sets, so the command stops with status 1 and lists each with its
    // catalogue number, which can then be given instead, as in the run before.
    const CommandRun several = c.run({"--elements", "GNSS.TXT", "--satellite", "galileo"});
    EXPECT_EQ(several.status, 1);
    EXPECT_NE(several.err.find("Satellite 'galileo' matches 3 sets"), std::string::npos) << several.err;
    EXPECT_NE(several.err.find("zentrack passes: 90202  GSAT0102 (GALILEO-FM2)  (*7)\n"), std::string::npos) << several.err;
}

}  // namespace
}  // namespace zentrack

namespace zentrack {
namespace {

// A pass with the Earth's shadow in its middle: csv lists both sunlit
// stretches (its first and last sunlit moment unchanged), json has them as
// objects, and the text form keeps its pass line with the first one and
// puts the others on a continuation line, no line over 80 columns.
TEST(Passes, EverySunlitStretch) {
    Command c;
    c.files.files["GNSS.TXT"] = testing::readTextFile(fixtures / "GNSS.TXT");
    const std::vector<std::string> args = {"--elements", "GNSS.TXT", "--all", "--start", "2021-03-20T12:00:00Z",
                                           "--days", "1", "--utc"};
    const CommandRun csv = c.run(with(args, {"--format", "csv"}));
    ASSERT_EQ(csv.status, 0) << csv.err;
    ASSERT_EQ(csv.rows[0].back(), "sunlit_intervals");
    std::size_t eclipsed = 0;
    std::vector<std::string> stretches;
    for (std::size_t k = 1; k < csv.rows.size(); ++k) {
        const std::vector<std::string>& row = csv.rows[k];
        const std::string& intervals = row.back();
        // Each pass of this day has some sunlit time; an empty field would also make the cuts
        // below meaningless.
        ASSERT_FALSE(intervals.empty()) << row[1];
        // The first and last sunlit moment are the ends of the list.
        EXPECT_EQ(intervals.substr(0, intervals.find('/')), row[12]);
        EXPECT_EQ(intervals.substr(intervals.rfind('/') + 1), row[13]);
        // A semicolon means a second stretch, so the satellite went through the shadow and came
        // out again within the pass.
        if (intervals.find(';') != std::string::npos) {
            ++eclipsed;
            stretches.push_back(intervals);
        }
    }
    EXPECT_GE(eclipsed, 5u);

    const CommandRun json = c.run(with(args, {"--format", "json"}));
    ASSERT_EQ(json.status, 0) << json.err;
    const std::string& first = stretches.front();
    const std::size_t semicolon = first.find(';');
    // Splits the first such list into its two stretches, from which the expected json objects are
    // put together.
    const std::string a = first.substr(0, semicolon), b = first.substr(semicolon + 1);
    EXPECT_NE(json.out.find("\"sunlit_intervals\": [{\"from\": \"" + a.substr(0, a.find('/')) + "\", \"to\": \"" +
                            a.substr(a.find('/') + 1) + "\"}, {\"from\": \"" + b.substr(0, b.find('/')) +
                            "\", \"to\": \"" + b.substr(b.find('/') + 1) + "\"}]"),
              std::string::npos);

    const CommandRun text = c.run(with(args, {"--visible"}));
    ASSERT_EQ(text.status, 0) << text.err;
    std::istringstream lines(text.out);
    std::size_t continued = 0;
    for (std::string line; std::getline(lines, line);) {
        EXPECT_LE(line.size(), 80u) << line;
        // "and sunlit HH:MM:SS to HH:MM:SS" under the pass's own line.
        if (line.rfind("          and sunlit ", 0) == 0) {
            ++continued;
            // Ten spaces, "and sunlit " with 11 characters, a time of 8, " to " with 4 and another
            // time of 8 make 41. The first time therefore ends at 29, where " to " must begin.
            EXPECT_EQ(line.size(), 41u) << line;
            EXPECT_EQ(line.substr(29, 4), " to ") << line;
        }
    }
    // Without at least one continuation line the checks on its layout would not have run.
    EXPECT_GT(continued, 0u);
}

}  // namespace
}  // namespace zentrack

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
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
#include "support/FakePlatform.h"
#include "support/HeadlessRun.h"

namespace zentrack {
namespace {

const std::filesystem::path fixtures = ZENTRACK_TEST_DATA_DIR;

// A line of an element set with its check digit.
std::string withCheckDigit(std::string line) {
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
const std::string Geo = "GEO TEST\r\n" + withCheckDigit("1 99001U 20001A   20001.50000000  .00000000  00000-0  00000-0 0  999") +
                        "\r\n" + withCheckDigit("2 99001   0.0500  80.0000 0003000 200.0000 100.0000  1.00273000 1000") +
                        "\r\n";
const std::string Faulty = "BROKEN\r\n"
                           "1 25544U 98067A   19366.82137887  .00016717  00000-0  10270-3 0  9128\r\n"
                           "2 25544  51.6392  96.6358 0005156  88.7140 271.4601 15.49497216  6061\r\n";

// ZENTRACK.INI with the site and the UTC offset (Pacific standard time) and no mission.
std::string settingsPst() {
    ProgramState s;
    s.clockSettings.utcOffsetHours = -8;
    s.clockSettings.daylightFlag = 0;
    return settingsFileText(s);
}

struct CommandRun {
    int status = 0;
    std::string out, err;
    std::vector<std::vector<std::string>> rows;  // csv, header first
};

std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, ',')) fields.push_back(field);
    if (!line.empty() && line.back() == ',') fields.push_back("");
    return fields;
}

struct Command {
    testing::MemoryFileSystem files;
    unsigned threads = 2;
    Command() {
        files.files["ELEMENTS.TXT"] = Iss + Minotaur + Geo;
        files.files["ZENTRACK.INI"] = settingsPst();
    }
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
        r.status = runPasses(request, files, files, PassesIo{out, err, now, -1, threads});
        r.out = out.str();
        r.err = err.str();
        if (request.format == PassFormat::Csv) {
            std::istringstream lines(r.out);
            std::string line;
            while (std::getline(lines, line)) r.rows.push_back(split(line));
        }
        return r;
    }
};

const std::vector<std::string> IssArgs = {"--elements", "ELEMENTS.TXT", "--satellite", "iss"};

std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& more) {
    a.insert(a.end(), more.begin(), more.end());
    return a;
}

TEST(Passes, GoldenTextTable) {
    Command c;
    const CommandRun r = c.run(with(IssArgs, {"--start", "2020-01-01T19:42:47Z", "--days", "1.5"}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::string message;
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
    ASSERT_GT(utc.rows.size(), 10u);
    EXPECT_EQ(utc.rows, local.rows);
    EXPECT_EQ(utc.rows, now.rows);
    EXPECT_EQ(utc.rows[0], split("satellite,aos_utc,aos_azimuth_deg,tca_utc,tca_elevation_deg,tca_azimuth_deg,los_utc,"
                                 "los_azimuth_deg,duration_s,orbit_number,sunlit_at_tca,sun_elevation_deg,"
                                 "sunlit_from_utc,sunlit_to_utc,under_way"));
    EXPECT_EQ(utc.rows[1][0], "ISS (ZARYA)");
    EXPECT_EQ(utc.rows[1][1].size(), std::string("2020-01-02T16:10:16.9Z").size());
}

// A pass under way at the start keeps its real AOS, one under way at the
// end its real LOS; both are marked.
TEST(Passes, PassesCutByTheWindowKeepTheirRealTimes) {
    Command c;
    const CommandRun wide = c.run(with(IssArgs, {"--format", "csv", "--start", "2020-01-02T00:00:00Z", "--days", "1"}));
    ASSERT_GT(wide.rows.size(), 6u);
    const std::vector<std::string>& second = wide.rows[2];
    const std::vector<std::string>& fifth = wide.rows[5];
    const std::string tca2 = second[3].substr(0, 19) + "Z", tca5 = fifth[3].substr(0, 19) + "Z";
    // From the TCA of the second pass to the TCA of the fifth.
    struct Civil {
        static CivilDateTime of(const std::string& iso) {
            CivilDateTime t;
            std::sscanf(iso.c_str(), "%d-%d-%dT%d:%d:%d", &t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second);
            return t;
        }
    };
    const double days = static_cast<double>(toCivilMicros(Civil::of(tca5)) - toCivilMicros(Civil::of(tca2))) / 86400e6;
    const CommandRun cut = c.run(with(IssArgs, {"--format", "csv", "--start", tca2, "--days", std::to_string(days)}));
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
    EXPECT_NE(text.out.find("\n<"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find(">"), std::string::npos);
}

// The geostationary set seen from under it never sets, from the far side
// of the Earth it never rises: one line each, no pass.
TEST(Passes, SteadyViewsAreOneLine) {
    Command c;
    ElementSet set;
    std::string name;
    struct Quiet : RecordMessages {
        void line(const std::string&) override {}
    } quiet;
    ASSERT_EQ(findElementSet(c.files, "ELEMENTS.TXT", "GEO", quiet, set, name), ElementLookup::Found);
    const PassOrbit probe = PassOrbit::elementSet(set, Site{}, SiteModel::Spherical);
    const Vector3 r = probe.look(0).satelliteEcefKm;
    const double longitude = std::atan2(r.y, r.x) * 57.29577951308232;

    struct Case {
        double latitude, longitude;
        std::string line;
    };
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
        EXPECT_EQ(text.err, "zentrack passes: " + k.line + "\n");
        EXPECT_NE(text.out.find("\n" + k.line + "\n"), std::string::npos) << text.out;
        const CommandRun csv = c.run(with(args, {"--format", "csv"}));
        EXPECT_EQ(csv.rows.size(), 1u);
    }
}

// The decaying set: the passes before the decay are listed and the notice
// ends the table; a window that starts after it has nothing to compute.
TEST(Passes, OrbitThatCannotBeComputedEndsTheList) {
    Command c;
    const std::vector<std::string> args = {"--elements", "ELEMENTS.TXT", "--satellite", "MINOTAUR", "--site",
                                           "45,-60,0", "--start", "2005-11-29T00:29:00Z", "--days", "1"};
    const CommandRun r = c.run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string prefix = "zentrack passes: MINOTAUR R/B: orbit cannot be computed from 2005-11-29T";
    ASSERT_EQ(r.err.substr(0, prefix.size()), prefix) << r.err;
    const std::string notice = r.err.substr(std::string("zentrack passes: ").size());
    EXPECT_EQ(r.out.substr(r.out.size() - notice.size()), notice);

    const CommandRun late = c.run(with(args, {"--start", "2005-12-01T00:00:00Z"}));
    EXPECT_EQ(late.status, 1);
    EXPECT_EQ(late.err, "zentrack passes: MINOTAUR R/B: orbit cannot be computed from 2005-12-01T00:00:00Z\n");
}

TEST(Passes, Errors) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    const std::string usage = "zentrack passes: ";
    const Case cases[] = {
        {{"--bogus"}, 2, "unknown argument '--bogus'"},
        {{"--days"}, 2, "--days needs a value"},
        {{"--days", "0"}, 2, "invalid value '0' for --days (more than 0, at most 60)"},
        {{"--days", "60.5"}, 2, "invalid value '60.5' for --days (more than 0, at most 60)"},
        {{"--days=x"}, 2, "invalid value 'x' for --days (more than 0, at most 60)"},
        {{"--min-elevation", "-5.1"}, 2, "invalid value '-5.1' for --min-elevation (-5 to 89 degrees)"},
        {{"--min-elevation", "89.5"}, 2, "invalid value '89.5' for --min-elevation (-5 to 89 degrees)"},
        {{"--site", "91,0,0"}, 2,
         "invalid value '91,0,0' for --site (LAT,LON,ELEV_M: latitude -90 to 90, longitude -360 to 360, elevation "
         "-500 to 10000 m)"},
        {{"--site", "45,7"}, 2,
         "invalid value '45,7' for --site (LAT,LON,ELEV_M: latitude -90 to 90, longitude -360 to 360, elevation -500 "
         "to 10000 m)"},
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
        if (k.status == 2) EXPECT_EQ(r.err, k.message);
        else {
            ASSERT_GE(r.err.size(), k.message.size());
            EXPECT_EQ(r.err.substr(r.err.size() - k.message.size()), k.message) << r.err;
        }
        EXPECT_EQ(r.out, "");
    }
}

// No mission: no settings file, an empty title, a period of 0.
TEST(Passes, NoSavedMission) {
    ProgramState withoutTitle;
    withoutTitle.mission.periodSeconds = 5400;
    ProgramState withoutPeriod;
    withoutPeriod.mission.title = "STS-1";
    const std::optional<std::string> files[] = {std::nullopt, settingsFileText(withoutTitle),
                                                settingsFileText(withoutPeriod)};
    for (const auto& settings : files) {
        Command c;
        c.files.files.erase("ZENTRACK.INI");
        if (settings) c.files.files["ZENTRACK.INI"] = *settings;
        const CommandRun r = c.run({});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "zentrack passes: no saved mission; give --elements FILE\n");
    }
}

}  // namespace
}  // namespace zentrack

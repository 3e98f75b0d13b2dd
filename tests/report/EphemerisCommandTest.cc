/*
 * Checks the ephemeris command from its argument list to the text it prints. Most tests go through
 * a small harness that parses the arguments, runs the command on an in-memory file system and
 * splits the comma-separated output into rows; the header is row 0, so a run over three times has
 * four rows. Tests change the in-memory files between runs, for instance to add a settings file or
 * more element sets. Others compare raw text across thread counts, give the command an output that
 * fails, or start the real program with standard output on a full device.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "files/SettingsFile.h"
#include "report/EphemerisCommand.h"
#include "support/CsvFields.h"
#include "support/FakePlatform.h"
#include "support/HeadlessRun.h"
#include "timekeeping/NumberFormat.h"

namespace zentrack {
namespace {

const std::string Str3 = "SGP4 TEST 88888\r\n"
                         "1 88888U          80275.98708465  .00073094  13844-3  66816-4 0    87\r\n"
                         "2 88888  72.8435 115.9689 0086731  52.6988 110.5714 16.05824518  1058\r\n";
// A sub-orbital set whose orbit decays within the first hour.
const std::string Minotaur = "MINOTAUR R/B\r\n"
                             "1 28872U 05037B   05333.02012661  .25992681  00000-0  24476-3 0  1534\r\n"
                             "2 28872  96.4736 157.9986 0303955 244.0492 110.6523 16.46015938 10708\r\n";

// When the arguments are refused, rows is empty, without even a header, and err holds the parser's
// message.
struct CommandRun {
    int status;
    std::vector<std::vector<std::string>> rows;  // header first
    std::string err;
};

std::vector<std::string> split(const std::string& line) { return testing::csvFields(line); }

// Keeps its files from one run to the next, so a test can run, add or erase a file, and run again
// to see the difference.
struct Command {
    testing::MemoryFileSystem files;
    // The order matters to satellite choices by position: "*2" picks the second set, here the
    // MINOTAUR one.
    Command() { files.files["ELEMENTS.TXT"] = Str3 + Minotaur; }

    CommandRun run(const std::vector<std::string>& args) {
        std::ostringstream out, err;
        CommandRun r;
        EphemerisRequest request;
        std::string error;
        // Refused arguments give status 2 and runEphemeris is not called, so a status of 2 from
        // the harness normally points to the parser and 1 to the run itself.
        if (!parseEphemerisArguments(args, request, error)) {
            r.status = 2;
            r.err = error;
            return r;
        }
        r.status = runEphemeris(request, files, files, out, err);
        r.err = err.str();
        std::istringstream lines(out.str());
        std::string line;
        while (std::getline(lines, line)) r.rows.push_back(split(line));
        return r;
    }
};

// std::stod throws on an empty field, so columns that may be blank, such as the simple model's
// velocities, have to be compared as text.
double number(const std::string& field) { return std::stod(field); }

// The text of a run as it is written, standard output and error.
std::pair<std::string, std::string> rawRun(testing::MemoryFileSystem& files, const std::vector<std::string>& args) {
    EphemerisRequest request;
    std::string error;
    // A non-fatal check, because gtest's ASSERT macros return without a value and cannot be used
    // in a function that returns one. The status of the run is dropped; callers compare the two
    // texts.
    EXPECT_TRUE(parseEphemerisArguments(args, request, error)) << error;
    std::ostringstream out, err;
    runEphemeris(request, files, files, out, err);
    return {out.str(), err.str()};
}

// Rows computed and formatted on several threads come out byte for byte
// as on one: a day at 1 s, an orbit that decays in mid-block (the rows
// before it and the same message), a deep-space set with its resonance
// over ten days, and the simple model.
TEST(Ephemeris, ThreadsGiveTheSameBytes) {
    testing::MemoryFileSystem files;
    files.files["ELEMENTS.TXT"] = Str3 + Minotaur +
                                  "MOLNIYA TEST 90002\r\n"
                                  "1 90002U 20002A   20150.25000000  .00000120  00000-0  10000-3 0  9997\r\n"
                                  "2 90002  63.0000 120.0000 7100000 270.0000  15.0000  2.00600000  2345\r\n";
    const std::vector<std::vector<std::string>> cases = {
        {"--elements", "ELEMENTS.TXT", "--satellite", "SGP4", "--step", "1"},
        {"--elements", "ELEMENTS.TXT", "--satellite", "MINOTAUR", "--step", "0.25", "--to", "7200"},
        {"--elements", "ELEMENTS.TXT", "--satellite", "MOLNIYA", "--deep-space", "--step", "7", "--from", "-86400",
         "--to", "864000"},
        {"--simple", "--inclination", "28.5", "--period", "5400", "--launch-utc", "2026-12-21T03:04:05", "--step",
         "2"},
    };
    for (const std::vector<std::string>& args : cases) {
        // Index 3 is the satellite's name in the rows with elements; for the simple model it is
        // the word --period, which still tells that row apart.
        SCOPED_TRACE(args[args.size() > 3 ? 3 : 1]);
        std::vector<std::string> one = args;
        one.insert(one.end(), {"--threads", "1"});
        const auto expected = rawRun(files, one);
        // Two empty or very short outputs would also be equal, so the reference must first be
        // long. The decaying orbit has the fewest rows: it ends between 3000 and 3600 s, which at
        // 0.25 s is still more than 12000.
        EXPECT_GT(std::count(expected.first.begin(), expected.first.end(), '\n'), 10000);
        for (const char* threads : {"2", "4", "7"}) {
            SCOPED_TRACE(threads);
            std::vector<std::string> several = args;
            several.insert(several.end(), {"--threads", threads});
            const auto got = rawRun(files, several);
            // Compared as a plain truth value so that a mismatch does not print two outputs of
            // many thousand lines.
            EXPECT_TRUE(got.first == expected.first);
            EXPECT_EQ(got.second, expected.second);
        }
    }
}

TEST(Ephemeris, ElementSetRows) {
    Command c;
    // The file is stored as ELEMENTS.TXT and asked for in lower case, so this also covers finding
    // it without regard to case. Times 0, 720 and 1440 make three rows after the header.
    const CommandRun r = c.run({"--elements", "elements.txt", "--satellite", "88888", "--to", "1440", "--step", "720"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.rows.size(), 4u);
    EXPECT_EQ(r.rows[0], split("seconds,x_km,y_km,z_km,vx_km_s,vy_km_s,vz_km_s,latitude_deg,longitude_deg,altitude_nm,"
                               "orbit_number,range_km,azimuth_deg,elevation_deg,utc"));
    EXPECT_EQ(number(r.rows[1][0]), 0);
    EXPECT_EQ(number(r.rows[3][0]), 1440);
    // The propagator's position and velocity at 0 and 720 s.
    EXPECT_NEAR(number(r.rows[1][1]), 2328.969751930, 1e-6);
    EXPECT_NEAR(number(r.rows[1][3]), 1719.972971401, 1e-6);
    EXPECT_NEAR(number(r.rows[1][4]), 2.912073280386, 1e-9);
    // The fraction .98708465 of a day is 85284.11376 s, which is 23:41:24.114 to the millisecond.
    // The last row lies 1440 s or 24 minutes later and so crosses midnight into the next date.
    EXPECT_EQ(r.rows[1][14], "1980-10-01T23:41:24.114Z");  // the epoch, 80275.98708465
    EXPECT_EQ(r.rows[3][14], "1980-10-02T00:05:24.114Z");
    for (const auto& row : std::vector(r.rows.begin() + 1, r.rows.end())) {
        ASSERT_EQ(row.size(), 15u);
        // The first 14 columns are numbers; the last, the UTC time, is left out of the digit
        // count.
        for (const std::string& field : std::vector(row.begin(), row.begin() + 14)) {
            int digits = 0;
            // Digits of an exponent say nothing about precision, so counting stops at the e;
            // without one, find returns npos and substr takes the whole field. Leading zeros do
            // count: a time of zero printed as 0.00000000000000 has 15.
            for (char ch : field.substr(0, field.find('e'))) digits += ch >= '0' && ch <= '9';
            EXPECT_GE(digits, 10) << field;
        }
        EXPECT_GT(number(row[9]), 100);                       // altitude, nautical miles
        // The element set gives revolution 105 at its epoch, so the rows have to lie beyond that.
        EXPECT_GT(number(row[10]), 105);                      // orbit number
        EXPECT_LE(std::fabs(number(row[7])), 72.9);           // latitude within the inclination
    }
}

TEST(Ephemeris, InclusiveRangeAndDefaults) {
    Command c;
    // With neither range nor step given, the rows cover a day at 60 s: 86400 / 60 + 1 = 1441
    // times, plus the header.
    EXPECT_EQ(c.run({"--elements", "ELEMENTS.TXT", "--satellite", "*"}).rows.size(), 1442u);
    // The times are -60, -30 and 0; the next, 30, lies past the end of 0.5 and is not printed. The
    // end need not fall on a step.
    EXPECT_EQ(c.run({"--elements", "ELEMENTS.TXT", "--satellite", "*", "--from", "-60", "--to", "0.5", "--step",
                     "30"}).rows.size(), 4u);
    // A range of a single instant still gives one row, as both ends are included.
    EXPECT_EQ(c.run({"--elements", "ELEMENTS.TXT", "--satellite", "*2", "--to", "0"}).rows.size(), 2u);
}

// The site comes from ZENTRACK.INI when it is there, and --site wins.
TEST(Ephemeris, SiteFromSettingsFileOrOption) {
    Command c;
    const std::vector<std::string> args = {"--elements", "ELEMENTS.TXT", "--satellite", "88888", "--to", "0"};
    // Column 11 is range_km, the distance from the site, so it changes with the site while the
    // orbit stays the same. No settings file exists yet at this point.
    const double rangeDefault = number(c.run(args).rows[1][11]);

    ProgramState saved;
    // The last value is the distance from the Earth's centre in kilometres: the 6378.135
    // equatorial radius plus the 47 m of height.
    saved.site = Site{"Greenwich", 0.0, 51.48, 47.0, 6378.135 + 0.047};
    c.files.files["ZENTRACK.INI"] = settingsFileText(saved);
    const double rangeIni = number(c.run(args).rows[1][11]);

    std::vector<std::string> withSite = args;
    // The option puts latitude before longitude, while the Site initialiser above has longitude
    // 0.0 before latitude 51.48.
    withSite.insert(withSite.end(), {"--site", "51.48,0,47"});
    const double rangeOption = number(c.run(withSite).rows[1][11]);
    // With the file gone, the result must still equal the earlier one, which shows that the option
    // supplies the whole site and borrows nothing from the settings.
    c.files.files.erase("ZENTRACK.INI");
    const double rangeOptionOnly = number(c.run(withSite).rows[1][11]);

    EXPECT_NE(rangeDefault, rangeIni);
    EXPECT_DOUBLE_EQ(rangeIni, rangeOption);
    EXPECT_DOUBLE_EQ(rangeOption, rangeOptionOnly);
}

TEST(Ephemeris, Errors) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
        // Counts the header, so 0 means that nothing at all was printed. The decaying orbit has 7:
        // the header and the times 0 to 3000 in steps of 600, before the failure at 3600.
        std::size_t rows;
    };
    // Messages are matched as fragments, which lets two rows check different parts of one error
    // text. For the step of 10 at 1e17, doubles there are 16 apart: the second time, 10 further
    // on, rounds to +16, and the third, 20 further on, rounds to +16 as well, so a step above half
    // the spacing still repeats times.
    const Case cases[] = {
        {{"--elements", "NONE.TXT", "--satellite", "X"}, 1, "File NONE.TXT not found!", 0},
        {{"--elements", "ELEMENTS.TXT", "--satellite", "hubble"}, 1, "Satellite 'HUBBLE' not found!", 0},
        {{"--elements", "BAD.TXT", "--satellite", "bad"}, 1, "Line 1 Checksum Error:", 0},
        {{"--elements", "BAD.TXT", "--satellite", "bad"}, 1, "Problems with data in file BAD.TXT", 0},
        {{"--elements", "ELEMENTS.TXT", "--satellite", "minotaur", "--step", "600"}, 1, "orbit decayed at 3600", 7},
        {{"--elements", "ELEMENTS.TXT"}, 2, "--satellite", 0},
        {{"--simple", "--inclination", "28"}, 2, "--period", 0},
        {{"--elements", "E.TXT", "--satellite", "X", "--step", "0"}, 2, "--step", 0},
        {{"--elements", "E.TXT", "--satellite", "X", "--site", "95,0,0"}, 2, "--site", 0},
        {{"--elements", "E.TXT", "--satellite", "X", "--adapter", "none"}, 2, "--adapter", 0},
        {{"--elements", "E.TXT", "--satellite", "X", "--frobnicate"}, 2, "--frobnicate", 0},
        {{"--elements", "E.TXT", "--satellite", "X", "--threads", "0"}, 2, "--threads", 0},
        {{"--elements", "E.TXT", "--satellite", "X", "--threads", "257"}, 2, "--threads", 0},
        {{"--elements", "E.TXT", "--satellite", "X", "--threads", "2.0"}, 2, "--threads", 0},
        {{"--elements", "E.TXT", "--satellite", "X", "--threads", "+4"}, 2, "--threads", 0},
        {{"--elements", "E.TXT", "--satellite", "X", "--classic", "--deep-space"}, 2, "--classic or --deep-space", 0},
        // A wrong argument, as the help says: status 2.
        {{"--simple", "--inclination", "28", "--period", "5400", "--launch-utc", "2026-02-30T10:00:00"}, 2,
         "--launch-utc", 0},
        {{"--simple", "--inclination", "28", "--period", "5400", "--launch-utc", "garbage"}, 2, "--launch-utc", 0},
        // A step below the spacing of doubles at 1e17 (16 s) would print one
        // time again and again; 1e300 rows would never end.
        {{"--elements", "E.TXT", "--satellite", "X", "--from", "1e17", "--to", "1.00000000001e17", "--step", "1"}, 2,
         "does not advance the time", 0},
        {{"--elements", "E.TXT", "--satellite", "X", "--from", "1e17", "--to", "1.00000000001e17", "--step", "10"},
         2, "does not advance the time", 0},
        {{"--elements", "E.TXT", "--satellite", "X", "--to", "1e300", "--step", "1"}, 2, "more than 10000000 rows",
         0},
        {{"--elements", "E.TXT", "--satellite", "X", "--to", "1e7", "--step", "0.5"}, 2, "more than 10000000 rows",
         0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.message);
        Command c;
        c.files.files["BAD.TXT"] = "BAD\n1 88888U          80275.98708465  .00073094  13844-3  66816-4 0    88\n" +
                                   Str3.substr(Str3.find("\n2") + 1);
        const CommandRun r = c.run(k.args);
        EXPECT_EQ(r.status, k.status);
        EXPECT_NE(r.err.find(k.message), std::string::npos) << r.err;
        EXPECT_EQ(r.rows.size(), k.rows);
    }
}

// --start and --stop: calendar times in UTC (Z) or in the local time of
// ZENTRACK.INI, parsed as passes --start parses them, in place of --from
// and --to; the rows are those of the seconds they stand for.
TEST(Ephemeris, CalendarTimes) {
    Command c;
    ProgramState pst;
    // Eight hours behind UTC, so a local 16:00 on 1 October is 00:00 UTC on 2 October; the case
    // without a Z relies on this.
    pst.clockSettings.utcOffsetHours = -8;
    c.files.files["ZENTRACK.INI"] = settingsFileText(pst);
    const std::vector<std::string> set = {"--elements", "ELEMENTS.TXT", "--satellite", "88888", "--step", "600"};
    // Added arguments come after the base set, so an option given again, like --step 0.001 further
    // down, overrides the base value.
    auto run = [&](std::vector<std::string> more) {
        std::vector<std::string> args = set;
        args.insert(args.end(), more.begin(), more.end());
        return c.run(args);
    };
    // The epoch is 1980-10-01T23:41:24.114Z; 1980-10-02T00:00:00Z lies
    // 1115.886 s after it.
    const CommandRun utc = run({"--start", "1980-10-02T00:00:00Z", "--stop", "1980-10-02T01:00:00Z"});
    ASSERT_EQ(utc.status, 0) << utc.err;
    // One hour in steps of 600 s gives seven times with both ends, plus the header.
    ASSERT_EQ(utc.rows.size(), 8u);
    EXPECT_NEAR(number(utc.rows[1][0]), 1115.886, 0.001);
    // The same hour asked for in seconds, starting from the time printed in the first row above.
    // Its rows are the reference for the calendar cases below.
    const CommandRun seconds =
        run({"--from", utc.rows[1][0], "--to", formatSignificant15(number(utc.rows[1][0]) + 3600)});
    ASSERT_EQ(seconds.status, 0) << seconds.err;
    struct Case {
        std::vector<std::string> times;
        // Counts times without the header, unlike the row counts elsewhere, so one is added where
        // it is compared. A day at 600 s is 86400 / 600 + 1 = 145.
        std::size_t rows;
    } const cases[] = {
        {{"--start", "1980-10-02T00:00:00Z", "--stop", "1980-10-02T01:00:00Z"}, 7},
        {{"--start=1980-10-01T16:00:00", "--stop=1980-10-01T17:00:00"}, 7},  // Pacific standard time
        {{"--start", "1980-10-02T00:00:00z"}, 145},                           // a day from the start
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.times[0]);
        const CommandRun r = run(k.times);
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(r.rows.size(), k.rows + 1);
        EXPECT_EQ(r.rows[1][14], "1980-10-02T00:00:00.000Z");
        EXPECT_EQ(r.rows[7][14], "1980-10-02T01:00:00.000Z");
        // The three cases share their first seven times, so the same comparison serves the
        // one-hour ranges and the whole day.
        for (std::size_t i = 1; i <= 7; ++i) {
            EXPECT_NEAR(number(r.rows[i][0]), number(seconds.rows[i][0]), 1e-4);
            for (std::size_t col = 1; col <= 6; ++col)
                EXPECT_NEAR(number(r.rows[i][col]), number(seconds.rows[i][col]), 1e-6);
        }
    }
    // A stop alone counts from the epoch.
    const CommandRun stop = run({"--stop", "1980-10-02T00:00:00Z"});
    ASSERT_EQ(stop.status, 0) << stop.err;
    // The stop lies 1115.886 s after the epoch, so the times are 0 and 600; 1200 would be past it.
    EXPECT_EQ(stop.rows.size(), 3u);
    EXPECT_EQ(stop.rows[1][0], "0.00000000000000");

    // These are refused while arguments are parsed, before a file is opened. A blank in place of
    // the T is not accepted, nor is a year outside the range or a 30 February. The last start has
    // no stop and so runs for a day, which at 0.001 s would be over 86 million rows.
    struct Refused {
        std::vector<std::string> times;
        int status;
        const char* message;
    } const refused[] = {
        {{"--start", "1980-10-02T00:00:00Z", "--from", "0"}, 2, "not both"},
        {{"--stop", "1980-10-02T00:00:00Z", "--to", "0"}, 2, "not both"},
        {{"--start", "1980-10-02 00:00:00"}, 2, "years 1900 to 2099"},
        {{"--start", "1880-10-02T00:00:00Z"}, 2, "years 1900 to 2099"},
        {{"--stop", "1980-02-30T00:00:00Z"}, 2, "--stop"},
        {{"--start", "2099-12-31T00:00:00Z", "--step", "0.001"}, 2, "more than 10000000 rows"},
    };
    for (const Refused& k : refused) {
        SCOPED_TRACE(k.message);
        const CommandRun r = run(k.times);
        EXPECT_EQ(r.status, k.status);
        EXPECT_NE(r.err.find(k.message), std::string::npos) << r.err;
        EXPECT_TRUE(r.rows.empty());
    }
    // Times before the start of the stop give no rows.
    EXPECT_EQ(run({"--start", "1980-10-02T00:00:00Z", "--stop", "1980-10-01T00:00:00Z"}).rows.size(), 1u);
}

// The model options: the revised model by default and with --deep-space,
// the classic one with --classic. A Molniya set takes the deep-space
// equations only in the revised model; a near-Earth set with an
// eccentricity of 1e-4 and less loses the revised model's two drag terms.
TEST(Ephemeris, ModelOptions) {
    // Both sets are appended to the file for this test: the Molniya one is slow at about two
    // revolutions a day, and the CBERS one has an eccentricity of 0.0000884, just under the 1e-4
    // limit.
    Command c;
    c.files.files["ELEMENTS.TXT"] +=
        "MOLNIYA TEST\r\n"
        "1 90002U 20002A   20150.25000000  .00000120  00000-0  10000-3 0  9997\r\n"
        "2 90002  63.0000 120.0000 7100000 270.0000  15.0000  2.00600000  2345\r\n"
        "CBERS 2\r\n"
        "1 28057U 03049A   06177.78615833  .00000060  00000-0  35940-4 0  1836\r\n"
        "2 28057  98.4283 247.6961 0000884  88.1964 271.9322 14.35478080140550\r\n";
    for (const char* set : {"molniya", "cbers"}) {
        SCOPED_TRACE(set);
        const std::vector<std::string> args = {"--elements", "ELEMENTS.TXT", "--satellite", set, "--to", "259200",
                                               "--step", "3600"};
        // Takes args by reference and copies it for each call, so the options do not pile up from
        // one run to the next.
        auto with = [&](const char* option) {
            std::vector<std::string> a = args;
            a.push_back(option);
            return c.run(a);
        };
        const CommandRun byDefault = c.run(args), deep = with("--deep-space"), classic = with("--classic");
        ASSERT_EQ(byDefault.status, 0) << byDefault.err;
        ASSERT_EQ(classic.status, 0) << classic.err;
        // Compares the printed fields as text, so the default and --deep-space must agree to the
        // last digit.
        EXPECT_EQ(byDefault.rows, deep.rows);
        // Equal sizes are needed before the last rows are compared, or they could belong to
        // different times.
        ASSERT_EQ(byDefault.rows.size(), classic.rows.size());
        // Three days on the two models lie apart: kilometres for the
        // Molniya, millimetres for the nearly circular orbit of low drag.
        const double apart = std::hypot(number(byDefault.rows.back()[1]) - number(classic.rows.back()[1]),
                                        number(byDefault.rows.back()[2]) - number(classic.rows.back()[2]),
                                        number(byDefault.rows.back()[3]) - number(classic.rows.back()[3]));
        // Positions are in kilometres, so this asks for more than a millimetre between the models.
        EXPECT_GT(apart, 1e-6);
    }
}

// An orbit mean-elements message is read by its content, whatever its
// name, with the same record choice as an element file.
TEST(Ephemeris, OmmFilesGiveTheRowsOfTheSameSet) {
    Command c;
    const std::string str3Kvn = "CCSDS_OMM_VERS = 2.0\n"
                                "OBJECT_NAME = SGP4 TEST 88888\nOBJECT_ID = 1980-000A\n"
                                "EPOCH = 1980-275T23:41:24.113760\nMEAN_MOTION = 16.05824518 [rev/day]\n"
                                "ECCENTRICITY = .0086731\nINCLINATION = 72.8435 [deg]\n"
                                "RA_OF_ASC_NODE = 115.9689\nARG_OF_PERICENTER = 52.6988\nMEAN_ANOMALY = 110.5714\n"
                                "NORAD_CAT_ID = 88888\nREV_AT_EPOCH = 105\nBSTAR = .66816E-4\n"
                                "MEAN_MOTION_DOT = .00073094\nMEAN_MOTION_DDOT = .13844E-3\n";
    c.files.files["MINOTAUR.TXT"] = Minotaur;
    // Another record goes first, so "*2" has to count to the second one and a reader that took the
    // first record would give different rows. The values match the two-line form: 66816-4 there is
    // .66816E-4 here, and the epoch of 23:41:24.113760 on day 275 is the fraction .98708465.
    c.files.files["OMM.TXT"] = "CCSDS_OMM_VERS = 2.0\nOBJECT_NAME = OTHER\nNORAD_CAT_ID = 1\n"
                               "EPOCH = 1980-275T00:00:00\nMEAN_MOTION = 15\nECCENTRICITY = .001\nINCLINATION = 51\n"
                               "RA_OF_ASC_NODE = 1\nARG_OF_PERICENTER = 2\nMEAN_ANOMALY = 3\n" +
                               str3Kvn;
    const std::vector<std::string> span = {"--to", "1440", "--step", "720"};
    const auto run = [&](const char* file, const char* satellite) {
        std::vector<std::string> args = {"--elements", file, "--satellite", satellite};
        args.insert(args.end(), span.begin(), span.end());
        return c.run(args);
    };
    const CommandRun lines = run("ELEMENTS.TXT", "88888");
    ASSERT_EQ(lines.status, 0);
    // Three ways to name the same record: by catalogue number, by position in the file and by name
    // in lower case.
    for (const char* satellite : {"88888", "*2", "sgp4 test"}) {
        SCOPED_TRACE(satellite);
        const CommandRun omm = run("OMM.TXT", satellite);
        ASSERT_EQ(omm.status, 0) << omm.err;
        ASSERT_EQ(omm.rows.size(), lines.rows.size());
        for (std::size_t i = 1; i < omm.rows.size(); ++i)
            for (std::size_t k = 1; k <= 3; ++k) EXPECT_NEAR(number(omm.rows[i][k]), number(lines.rows[i][k]), 1e-6);
    }
    const CommandRun missing = run("OMM.TXT", "hubble");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("Satellite 'HUBBLE' not found!"), std::string::npos);
    // Recognised as a mean-elements message by its first line but broken in the second, which has
    // no equals sign. It must end in status 1 and not be tried as two-line elements.
    c.files.files["OMM.TXT"] = "CCSDS_OMM_VERS = 2.0\nNOT A KEYWORD LINE\n";
    EXPECT_EQ(run("OMM.TXT", "*").status, 1);
}

// Row times are from + k x step with a whole k: far from zero every row
// still has a time of its own, in steps of exactly the step's size.
TEST(Ephemeris, RowTimesCountWholeSteps) {
    Command c;
    const CommandRun r = c.run({"--simple", "--inclination", "28.46", "--period", "5400", "--launch-utc",
                                "1989-03-13T14:57:00", "--from", "1e9", "--to", "1000000001", "--step", "0.1"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.rows.size(), 12u);
    // 0.1 has no exact binary form, so adding it up row by row would gather rounding errors. The
    // comparison is exact: each printed time has to read back as the very double that 1e9 + k x
    // 0.1 gives.
    for (std::size_t k = 0; k + 1 < r.rows.size(); ++k)
        EXPECT_EQ(number(r.rows[k + 1][0]), 1e9 + static_cast<double>(k) * 0.1) << k;
    // Exactly 10 million rows are still allowed.
    EphemerisRequest request;
    std::string error;
    EXPECT_TRUE(parseEphemerisArguments({"--elements", "E.TXT", "--satellite", "X", "--to", "9999999"}, request,
                                        error)) << error;
}

// An output that takes only so many bytes, or fails at the final flush.
class LimitedOutput : public std::streambuf {
public:
    // No buffer area is ever set, so what the stream writes arrives at xsputn or overflow at once,
    // and the room is counted down at the moment of the write.
    LimitedOutput(std::size_t room, bool failFlush) : room_(room), failFlush_(failFlush) {}
    int writesRefused = 0;

protected:
    std::streamsize xsputn(const char*, std::streamsize n) override {
        // A block that does not fit is refused whole, and the room drops to zero so that no
        // smaller block gets through afterwards. Returning fewer characters than asked makes the
        // stream go bad.
        if (static_cast<std::size_t>(n) > room_) {
            ++writesRefused;
            room_ = 0;
            return 0;
        }
        room_ -= static_cast<std::size_t>(n);
        return n;
    }
    int overflow(int c) override {
        // An end-of-file argument means there is no character to store; any other return value
        // than eof reports success.
        if (c == traits_type::eof()) return 0;
        if (room_ == 0) {
            ++writesRefused;
            return traits_type::eof();
        }
        --room_;
        return c;
    }
    // A result of -1 makes the stream's flush set its bad bit, the way a device reports an error
    // after having taken the data.
    int sync() override { return failFlush_ ? -1 : 0; }

private:
    std::size_t room_;
    bool failFlush_;
};

TEST(Ephemeris, OutputThatCannotBeWrittenEndsWithStatus1) {
    struct Case {
        const char* what;
        // Room in characters. The largest size_t in the last case cannot run out in practice, so
        // there the flush alone decides.
        std::size_t room;
        bool failFlush;
    };
    const Case cases[] = {
        {"no room at all", 0, false},
        {"room for the header and a few rows", 1000, false},
        {"every write taken, the final flush fails", std::size_t(-1), true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Command c;
        EphemerisRequest request;
        std::string error;
        ASSERT_TRUE(parseEphemerisArguments({"--elements", "ELEMENTS.TXT", "--satellite", "88888"}, request, error));
        LimitedOutput buffer(k.room, k.failFlush);
        std::ostream out(&buffer);
        std::ostringstream err;
        EXPECT_EQ(runEphemeris(request, c.files, c.files, out, err), 1);
        EXPECT_NE(err.str().find("zentrack ephemeris: cannot write the output"), std::string::npos) << err.str();
        // The rows stop at the first failed write.
        EXPECT_LE(buffer.writesRefused, 1);
    }
}

// The program itself with standard output on /dev/full.
TEST(Ephemeris, StandardOutputOnAFullDevice) {
    // On Linux each write to /dev/full fails with "No space left on device", so the program must
    // notice the failure and carry the system's reason into its message. The help text goes to
    // standard output too and has to report the same failure instead of ending with status 0.
    testing::WorkDir dir;
    dir.write("ELEMENTS.TXT", Str3);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"ephemeris", "--elements", "ELEMENTS.TXT", "--satellite", "88888", "--to", "60"},
          std::vector<std::string>{"ephemeris", "--help"}}) {
        const testing::RunResult r = testing::runZentrack(dir, args, "/dev/full");
        EXPECT_EQ(r.exitStatus, 1) << args.back();
        EXPECT_NE(r.output.find("zentrack ephemeris: cannot write the output: No space left on device"),
                  std::string::npos)
            << r.output;
    }
}

TEST(Ephemeris, Help) {
    EphemerisRequest request;
    std::string error;
    // --simple alone would be refused for its missing inclination, period and launch time; --help
    // lifts those demands.
    ASSERT_TRUE(parseEphemerisArguments({"--simple", "--help"}, request, error));
    EXPECT_TRUE(request.help);
    const std::string usage = ephemerisUsage();
    for (const char* option : {"--elements", "--satellite", "--from", "--to", "--step", "--site", "--simple",
                               "--inclination", "--period", "--launch-utc", "--longitude-adjust", "--time-adjust",
                               "--adapter"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}

// The simple model as when tracking starts: the demonstration's orbit
// starts over the launch site; the velocity columns stay empty.
TEST(Ephemeris, SimpleModel) {
    Command c;
    const CommandRun r = c.run({"--simple", "--inclination", "28.46", "--period", "5426.919921875", "--launch-utc",
                         "1989-03-13T14:57:00", "--to", "600", "--step", "300"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.rows.size(), 4u);
    const auto& first = r.rows[1];
    ASSERT_EQ(first.size(), 15u);
    EXPECT_EQ(first[14], "1989-03-13T14:57:00.000Z");  // seconds from the launch
    EXPECT_EQ(r.rows[3][14], "1989-03-13T15:07:00.000Z");
    // Compared as text because number would throw on an empty field.
    EXPECT_EQ(first[4], "");
    EXPECT_EQ(first[6], "");
    EXPECT_NEAR(number(first[7]), 28.47, 1e-9);
    EXPECT_NEAR(number(first[8]), -80.7, 1e-9);
    EXPECT_NEAR(number(first[9]), 160, 1);
    // 0.25 is exact in binary, so plain equality holds. The count starts a quarter into an orbit
    // here, not at a whole number.
    EXPECT_EQ(number(first[10]), 0.25);
    const double radius = std::hypot(number(first[1]), number(first[2]), number(first[3]));
    // The radius from x, y and z must match the printed altitude, which is in nautical miles. The
    // factor differs from the international mile of 1.852 km and has to be the command's own: at
    // 160 miles the two are about 0.2 km apart, far beyond the tolerance.
    EXPECT_NEAR(radius, 6378.135 + number(first[9]) * 1.8532488547877932, 1e-6);

    // The display kind sets the step of the launch-point search.
    const std::vector<std::string> steep = {"--simple", "--inclination", "57", "--period", "5426.9", "--launch-utc",
                                            "1989-03-13T14:57:00", "--to", "0"};
    std::vector<std::string> cga = steep;
    cga.insert(cga.end(), {"--adapter", "cga"});
    // The two latitudes are compared as printed text; the runs differ in nothing but the adapter.
    EXPECT_NE(c.run(steep).rows[1][7], c.run(cga).rows[1][7]);
}

}  // namespace
}  // namespace zentrack

namespace zentrack {
namespace {

// The rows count seconds from the epoch (1980-10-01 23:41 UTC): one warning
// when some row lies more than 14 days from it.
TEST(Ephemeris, RowsFarFromTheEpochAreWarnedOfOnce) {
    // The text shared by the three warnings, up to the newline that ends each one.
    const std::string tail =
        "; positions that far from the epoch are unreliable; `zentrack elements fetch --catnr 88888` gets current "
        "ones\n";
    struct Case {
        std::string from, to, warning;
    };
    // 1123200 s are 13 days and 1296000 s are 15, one day to either side of the limit. Counted
    // from 1 October the dates are 16 October and 16 September. When the range starts near the
    // epoch and ends far from it, the message adds that it speaks of the end of the window.
    const Case cases[] = {
        {"0", "1123200", ""},  // 13 days
        {"-1123200", "0", ""},
        {"0", "1296000",
         "zentrack ephemeris: the elements of SGP4 TEST 88888 are 15 days old at 1980-10-16 (the end of the window)" +
             tail},
        {"1296000", "1296000", "zentrack ephemeris: the elements of SGP4 TEST 88888 are 15 days old at 1980-10-16" + tail},
        {"-1296000", "-1296000",
         "zentrack ephemeris: the elements of SGP4 TEST 88888 have their epoch 15 days after 1980-09-16" + tail},
    };
    for (const Case& k : cases) {
        Command c;
        const CommandRun r =
            c.run({"--elements", "ELEMENTS.TXT", "--satellite", "SGP4", "--from", k.from, "--to", k.to, "--step", "86400"});
        EXPECT_EQ(r.status, 0) << k.from << " " << k.to;
        // Equality with the whole error text, not a search in it, is what proves that the warning
        // appears once. The status stays 0 because the rows are still printed.
        EXPECT_EQ(r.err, k.warning) << k.from << " " << k.to;
        EXPECT_GT(r.rows.size(), 1u);
    }
}

}  // namespace
}  // namespace zentrack

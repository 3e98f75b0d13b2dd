// Number values of the batch commands' options: decimal only, one parser.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "report/BatchCommand.h"
#include "report/ElementsCommand.h"
#include "report/EphemerisCommand.h"
#include "report/PassesCommand.h"

namespace zentrack {
namespace {

// Each text goes through parseNumber, and accepted ones also have their value compared. Many of
// the refused forms are ones C's strtod would take whole or in part: hexadecimal, inf and nan, a
// leading blank, or "5 " read as far as the 5. "1e400" is well formed but overflows a double, so
// it is refused as well.
TEST(BatchOptionValues, NumbersAreDecimalOnly) {
    struct Case {
        const char* text;
        bool accepted;
        double value;
    } const cases[] = {
        {"12", true, 12},       {"-0.5", true, -0.5},  {"+3.", true, 3},     {".25", true, 0.25},
        {"1e-3", true, 1e-3},   {"2E+2", true, 200},   {"0x10", false, 0},   {"0X1p4", false, 0},
        {"inf", false, 0},      {"nan", false, 0},     {"infinity", false, 0}, {" 5", false, 0},
        {"5 ", false, 0},       {"", false, 0},        {".", false, 0},      {"1e", false, 0},
        {"1e+", false, 0},      {"--1", false, 0},     {"1.2.3", false, 0},  {"1e400", false, 0},
        {"1,5", false, 0},
    };
    for (const Case& c : cases) {
        // No row expects -99, so a parser that reported success without storing a value would fail
        // the comparison below. For refused texts v is not looked at.
        double v = -99;
        EXPECT_EQ(parseNumber(c.text, v), c.accepted) << c.text;
        if (c.accepted) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
}

// Every number option of every batch command refuses what the parser
// refuses, and the ones with limits their limits.
TEST(BatchOptionValues, EveryNumberOptionRefusesBadValues) {
    using Parse = std::function<bool(const std::vector<std::string>&)>;
    // The base arguments form a complete request, so the outcome of the parse hangs on the option
    // appended to them. Request and message are dropped; the return value is all the test needs.
    const Parse elements = [](const std::vector<std::string>& extra) {
        std::vector<std::string> args = {"fetch", "--group", "stations"};
        args.insert(args.end(), extra.begin(), extra.end());
        ElementsRequest r;
        std::string error;
        return parseElementsArguments(args, r, error);
    };
    // No base arguments here: the good values below must be accepted with the option standing
    // alone.
    const Parse passes = [](const std::vector<std::string>& extra) {
        PassesRequest r;
        std::string error;
        return parsePassesArguments(extra, r, error);
    };
    const Parse ephemeris = [](const std::vector<std::string>& extra) {
        std::vector<std::string> args = {"--elements", "E.TXT", "--satellite", "ISS"};
        args.insert(args.end(), extra.begin(), extra.end());
        EphemerisRequest r;
        std::string error;
        return parseEphemerisArguments(args, r, error);
    };
    // This base already carries --inclination 28 and --period 5400, so the rows for those two
    // options pass them a second time. A bad value in second place must still make the parse fail.
    const Parse simple = [](const std::vector<std::string>& extra) {
        std::vector<std::string> args = {"--simple", "--inclination", "28", "--period", "5400", "--launch-utc",
                                         "2020-01-01T00:00:00"};
        args.insert(args.end(), extra.begin(), extra.end());
        EphemerisRequest r;
        std::string error;
        return parseEphemerisArguments(args, r, error);
    };
    struct Case {
        const char* command;
        // Refers to one of the four parsers above, which outlive the table.
        const Parse& parse;
        std::string option;
        // Where an option has limits, values on and just past them are listed: --period takes 5060
        // and 864000 but not 5059 or 864001.
        std::vector<std::string> good, bad;
    } const cases[] = {
        {"elements", elements, "--timeout", {"0.001", "30", "3600"}, {"0.0005", "0", "-1", "0x10", "3601", "nan"}},
        {"passes", passes, "--days", {"1", "0.5", "60"}, {"0x10", "0", "61", "inf", "1e", " 2"}},
        {"passes", passes, "--min-elevation", {"-5", "10.5"}, {"0x1", "-6", "90"}},
        {"passes", passes, "--site", {"10,20,30", "-1.5,2e1,0"}, {"0x1,2,3", "1,0x2,3", "1,2,0x3", "91,0,0"}},
        {"ephemeris", ephemeris, "--from", {"0", "-60"}, {"0x10", "inf"}},
        {"ephemeris", ephemeris, "--to", {"60", "1e3"}, {"0x10", "nan"}},
        {"ephemeris", ephemeris, "--step", {"1", "0.5"}, {"0x10", "0", "-1"}},
        {"ephemeris --simple", simple, "--inclination", {"28.5", "-90", "180", "-180"},
         {"1e308", "180.01", "-181", "0x10"}},
        {"ephemeris --simple", simple, "--period", {"5060", "5400", "864000"}, {"1e300", "1e-300", "0.001", "5059", "864001"}},
        {"ephemeris --simple", simple, "--time-adjust", {"0", "-1e7", "1e7"}, {"1e300", "1.0001e7"}},
        {"ephemeris --simple", simple, "--longitude-adjust", {"-360", "360", "1.5"}, {"360.1", "-1e9"}},
    };
    for (const Case& c : cases) {
        for (const std::string& v : c.good) EXPECT_TRUE(c.parse({c.option, v})) << c.command << " " << c.option << " " << v;
        // Bad values are tried both as a separate argument and joined with an equals sign, since
        // neither spelling may slip past the check.
        for (const std::string& v : c.bad) {
            EXPECT_FALSE(c.parse({c.option, v})) << c.command << " " << c.option << " " << v;
            EXPECT_FALSE(c.parse({c.option + "=" + v})) << c.command << " " << c.option << "=" << v;
        }
    }
}

}  // namespace
}  // namespace zentrack

#include <new>
#include <sstream>
#include <stdexcept>

namespace zentrack {
namespace {

TEST(BatchCommand, FailuresEndTheCommandWithAMessageAndStatus1) {
    struct Case {
        const char* what;
        // A lambda that does nothing but throw would deduce void as its return type and could not
        // be stored here, hence the explicit int in the table.
        std::function<int()> run;
        int status;
        std::string message;
    } const cases[] = {
        {"memory", [] () -> int { throw std::bad_alloc(); }, 1, "zentrack passes: out of memory\n"},
        {"an error", [] () -> int { throw std::runtime_error("cannot read X\x1b[2J"); }, 1,
         "zentrack passes: cannot read X^[[2J\n"},
        {"anything else", [] () -> int { throw 42; }, 1, "zentrack passes: an unexpected error\n"},
        {"no failure", [] { return 2; }, 2, ""},
    };
    for (const Case& c : cases) {
        std::ostringstream err;
        // Without an exception the callable's own status comes back and nothing is written, as in
        // the last row with its 2.
        EXPECT_EQ(runGuarded("passes", err, c.run), c.status) << c.what;
        EXPECT_EQ(err.str(), c.message) << c.what;
    }
}

}  // namespace
}  // namespace zentrack

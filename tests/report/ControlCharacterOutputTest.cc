// Names and lines from element files reach standard output and standard
// error with their control characters shown, on every message path of the
// batch commands.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/HeadlessRun.h"

namespace zentrack {
namespace {

using testing::RunResult;
using testing::WorkDir;

// Must stay above EvilCsv, which is built from it at program start: objects at namespace scope in
// one source file are initialised in order of definition, so the other order would read a string
// not yet constructed.
const std::string Header =
    "OBJECT_NAME,OBJECT_ID,EPOCH,MEAN_MOTION,ECCENTRICITY,INCLINATION,RA_OF_ASC_NODE,ARG_OF_PERICENTER,MEAN_ANOMALY,"
    "EPHEMERIS_TYPE,CLASSIFICATION_TYPE,NORAD_CAT_ID,ELEMENT_SET_NO,REV_AT_EPOCH,BSTAR,MEAN_MOTION_DOT,"
    "MEAN_MOTION_DDOT\r\n";
// A set the two-line form cannot hold (eccentricity 1.5), a good one, and
// one whose epoch cannot be read; every name carries control characters.
const std::string EvilCsv =
    Header +
    "\"EVIL \x1b]0;PWNED\x07\x1b[2J\x1b[31mRED\",1998-067A,2027-01-02T12:00:00,15.5,1.5,51.64,1,2,3,0,U,25545,999,1,0,"
    "0,0\r\n"
    "\"OK \x1b[41mBG\x7f\xc2\x9b\",1998-067A,2027-01-02T12:00:00,15.5,.0005,51.64,1,2,3,0,U,25544,999,1,0,0,0\r\n"
    "\"BAD\xc2\x85\x1b[8m\",1998-067A,yesterday,15.5,.0005,51.64,1,2,3,0,U,25546,999,1,0,0,0\r\n";
// The second line has no equals sign, so the KVN reader has to report it, and its control
// characters travel into that message.
const std::string EvilKvn = "CCSDS_OMM_VERS = 2.0\n\x1b]0;PWNED\x07 no equals\n";

// A control character anywhere but at a line end: C0, DEL, or UTF-8's
// U+0080 to U+009F.
bool holdsRawControl(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Where plain char is signed, bytes from 0x80 up are negative and would count as less than
        // 0x20; the cast keeps them at 128 to 255.
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c < 0x20 && c != '\n') || c == 0x7F) return true;
        // The mask keeps the top three bits of the second byte: 0x9B gives 0x80 and is a control,
        // while 0xA0, the no-break space, stays 0xA0 and passes.
        if (c == 0xC2 && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80) return true;
    }
    return false;
}

TEST(ControlCharacterOutput, EveryMessagePathShowsStandIns) {
    struct Case {
        const char* path;
        std::vector<std::string> args;
        std::string shown;  // the stand-in text the output holds
    } const cases[] = {
        {"elements: a set left out", {"elements", "convert", "evil.csv", "--out", "X.TXT"},
         "left out 25545 EVIL ^[]0;PWNED^G^[[2J^[[31mRED"},
        {"elements: a problem line of the reader", {"elements", "convert", "evil.csv", "--out", "X.TXT"},
         "(BAD<U+0085>^[[8m)"},
        {"elements: a syntax error of KVN", {"elements", "convert", "evil.kvn", "--out", "Y.TXT"},
         "^[]0;PWNED^G no equals"},
        {"passes --all: messages", {"passes", "--elements", "evil.csv", "--all", "--start", "2027-01-02T12:00:00Z"},
         "EVIL ^[]0;PWNED^G^[[2J^[[31mRED"},
        {"passes --all: the set of each pass",
         {"passes", "--elements", "evil.csv", "--all", "--start", "2027-01-02T12:00:00Z"}, "  OK ^[[41mBG^?<U+009B>\n"},
        {"passes: the text header",
         {"passes", "--elements", "evil.csv", "--satellite", "OK", "--start", "2027-01-02T12:00:00Z"},
         "Passes of OK ^[[41mBG^?<U+009B>"},
        {"passes: csv",
         {"passes", "--elements", "evil.csv", "--all", "--format", "csv", "--start", "2027-01-02T12:00:00Z"},
         "\nOK ^[[41mBG^?<U+009B>,"},
        {"passes: json", {"passes", "--elements", "evil.csv", "--all", "--format", "json", "--start", "2027-01-02T12:00:00Z"},
         "\"OK \\u001b[41mBG\\u007f\\u009b\""},
        {"ephemeris: a faulty set", {"ephemeris", "--elements", "evil.csv", "--satellite", "EVIL", "--to", "0"},
         "EVIL ^[]0;PWNED^G^[[2J^[[31mRED"},
        {"ephemeris: arguments", {"ephemeris", "--elements", "evil.csv", "--satellite=\x1b[2J"}, "^[[2J"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        WorkDir dir;
        dir.write("evil.csv", EvilCsv);
        dir.write("evil.kvn", EvilKvn);
        const RunResult r = testing::runZentrack(dir, c.args);
        EXPECT_FALSE(holdsRawControl(r.output)) << r.output;
        EXPECT_NE(r.output.find(c.shown), std::string::npos) << r.output;
    }
}

TEST(ControlCharacterOutput, WrittenNameLinesHoldNone) {
    WorkDir dir;
    dir.write("evil.csv", EvilCsv);
    const RunResult r = testing::runZentrack(dir, {"elements", "convert", "evil.csv", "--out", "X.TXT"});
    // Sets that are left out do not fail the conversion: one good set of three is enough for
    // status 0.
    ASSERT_EQ(r.exitStatus, 0) << r.output;
    const std::string file = dir.read("X.TXT");
    // ESC has become a blank beside the one already there, hence two blanks, and DEL and U+009B
    // leave nothing at the end. EVIL comes first in the CSV, so finding OK here shows that it was
    // not written.
    EXPECT_EQ(file.substr(0, file.find('\r')), "OK  [41mBG");
    // holdsRawControl counts a carriage return as a control, so the CR LF pairs are reduced first;
    // a lone carriage return would still be caught.
    std::string withoutLineEnds = std::regex_replace(file, std::regex("\r\n"), "\n");
    EXPECT_FALSE(holdsRawControl(withoutLineEnds)) << file;
}

}  // namespace
}  // namespace zentrack

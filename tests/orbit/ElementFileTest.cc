/*
 * Checks the reading of two-line element records from the bottom up. The check digit, the single
 * fields and the epoch conversion are called directly on strings; whole file contents then go
 * through findElementRecord by way of the helper search(). That helper keeps one reader and one
 * search state over repeated calls and returns the last outcome with the name, number, comment and
 * messages left behind. Damaged records are sound lines with fixed columns overwritten or cut off,
 * and several get their check digit recomputed so that only the intended fault is left.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "orbit/ElementFile.h"
#include "timekeeping/Calendar.h"
#include "orbit/OrbitTestSupport.h"

namespace zentrack {
namespace {

using testing::Str3Line1;
using testing::Str3Line2;

const std::string IssLine1 = "1 25544U 98067A   19366.82137887  .00016717  00000-0  10270-3 0  9129";
const std::string IssLine2 = "2 25544  51.6392  96.6358 0005156  88.7140 271.4601 15.49497216  6061";

// A line with its check digit put right.
std::string withCheckDigit(std::string line) {
    // Index 68 is column 69, so the line must have at least 69 characters. With exactly 69,
    // checkDigit leaves this last character out of the sum, and the old digit there does not
    // matter.
    line[68] = static_cast<char>('0' + checkDigit(line));
    return line;
}

// A 70-character line whose check sum over columns 1 to 69 (which then
// includes column 69 itself) still matches column 69: the digits up to
// column 68 add up to a multiple of 10.
std::string longLineWithMatchingSum(std::string line) {
    // One of the ten digits must bring the sum to a multiple of 10. With IssLine1 the digit 2 in
    // column 68 gives 9, so the loop stops at 3.
    for (char c = '0'; c <= '9'; ++c) {
        line[67] = c;
        if (checkDigit(line) == 0) break;
    }
    // With the sum before it at 0, any digit here matches itself: once the blank is appended,
    // checkDigit also counts column 69 and gets 0 + 5 = 5. The line is then wrong in its length
    // alone.
    line[68] = '5';
    return line + " ";
}

TEST(ElementFile, CheckDigit) {
    struct Case {
        std::string line;
        int digit;
    };
    const Case cases[] = {
        {Str3Line1, 7}, {Str3Line2, 8}, {IssLine1, 9}, {IssLine2, 1},
        {"1-2X", 4},        // '-' counts 1, letters 0, the last character not at all
        {"9+.A Z0", 9},     // '+', '.', blanks and letters count 0
        {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(checkDigit(c.line), c.digit) << c.line;
}

TEST(ElementFile, DragTerm) {
    struct Case {
        std::string columns54to61;
        double bstar;
    };
    // The field is a sign, five digits after an implied decimal point, and a signed power of ten.
    // A blank inside the digits reads as 0, so " 1 6 6-4" is 0.10606e-4, and a blank before the
    // exponent counts as plus, so " 12345 2" is 0.12345 times 100, or 12.345.
    const Case cases[] = {
        {" 11606-4", 0.11606e-4}, {"-11606-4", -0.11606e-4}, {"+11606-4", 0.11606e-4},
        {" 00000-0", 0},          {"        ", 0},           {" 1 6 6-4", 0.10606e-4},
        {" 66816-4", 0.66816e-4}, {" 12345+1", 1.2345},      {" 12345 2", 12.345},
    };
    for (const Case& c : cases) {
        std::string line = Str3Line1;
        line.replace(53, 8, c.columns54to61);
        EXPECT_DOUBLE_EQ(readBstar(line), c.bstar) << c.columns54to61;
    }
}

TEST(ElementFile, LineFields) {
    ElementSet e;
    readLine1Fields(IssLine1, e);
    readLine2Fields(IssLine2, e);
    EXPECT_EQ(e.satelliteNumber, 25544);
    EXPECT_EQ(e.launchYear, 98);
    EXPECT_EQ(e.launchNumber, 67);
    EXPECT_EQ(e.launchPiece, 'A');
    EXPECT_EQ(e.epochYear, 19);
    EXPECT_DOUBLE_EQ(e.epochDay, 366.82137887);
    EXPECT_DOUBLE_EQ(e.meanMotionDot, 0.00016717);
    EXPECT_DOUBLE_EQ(e.bstar, 0.10270e-3);
    EXPECT_EQ(e.ephemerisType, 0);
    EXPECT_EQ(e.elementNumber, 912);
    EXPECT_DOUBLE_EQ(e.inclinationDeg, 51.6392);
    EXPECT_DOUBLE_EQ(e.raanDeg, 96.6358);
    EXPECT_DOUBLE_EQ(e.eccentricity, 0.0005156);
    EXPECT_DOUBLE_EQ(e.argPerigeeDeg, 88.7140);
    EXPECT_DOUBLE_EQ(e.meanAnomalyDeg, 271.4601);
    EXPECT_DOUBLE_EQ(e.meanMotionRevDay, 15.49497216);
    EXPECT_EQ(e.revolutionNumber, 606);
    // The launch piece is the last character of the piece, which is
    // written from column 15.
    for (const auto& [piece, code] : {std::pair<std::string, char>{"A  ", 'A'}, {"AB ", 'B'}, {"ABC", 'C'}, {"   ", ' '}}) {
        std::string line = IssLine1;
        line.replace(14, 3, piece);
        // The same set is filled again for each piece. Each expected letter differs from the one
        // before, so a value left over from the previous pass would show.
        readLine1Fields(line, e);
        EXPECT_EQ(e.launchPiece, code) << piece;
    }
    std::string zero = IssLine2;
    // An eccentricity of exactly zero is not kept: the reader puts 1e-07 in its place. The check
    // digit no longer fits this line, which does not matter when the fields are read directly.
    zero.replace(26, 7, "0000000");
    readLine2Fields(zero, e);
    EXPECT_EQ(e.eccentricity, 1e-07);
}

// Two-digit years: 57 to 99 in the last century, 00 to 56 in this one.
TEST(ElementFile, EpochYearsAndJulianDay) {
    struct Case {
        double twoDigitYear, epochDay;
        int year;
        double julianDay;
    };
    // Day 1.0 is midnight at the start of 1 January, hence the Julian days ending in .5. The years
    // 57 and 56 stand on either side of the century change. For the last case, 1 January 2019 is
    // 2458484.5, and adding 365.82137887 gives 2458850.32137887.
    const Case cases[] = {
        {99, 1.0, 1999, 2451179.5},
        {5, 1.0, 2005, 2453371.5},
        {57, 1.0, 1957, 2435839.5},
        {56, 1.0, 2056, 2471998.5},
        {0, 1.5, 2000, 2451545.0},
        {96, 123.5, 1996, 2450206.0},        // 2 May 1996, 12:00 UTC
        {26, 100.25, 2026, 2461140.75},      // 10 April 2026, 06:00 UTC
        {19, 366.82137887, 2019, 2458850.32137887},  // day 366 of 2019 is 1 January 2020
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.twoDigitYear);
        EXPECT_EQ(fullYear(c.twoDigitYear), c.year);
        ElementSet e;
        e.epochYear = c.twoDigitYear;
        e.epochDay = c.epochDay;
        convertEpoch(e);
        // The tolerance of 1e-8 day is a little under a millisecond, yet well above the spacing of
        // doubles of this size.
        EXPECT_NEAR(e.epochJulianDay, c.julianDay, 1e-8);
    }
}

// Collects the search's line messages.
struct MessageLog : RecordMessages {
    std::vector<std::string> lines;
    // Empty lines are kept too, since the expected messages include the blank line put before each
    // notice.
    void line(const std::string& text) override { lines.push_back(text); }
};

// The state after the last call of a search. Name and number belong to the last record looked at,
// which need not be a match.
struct Search {
    RecordResult result;
    std::string name;
    int recordNumber;
    std::string comment;
    std::vector<std::string> messages;
};

// Reader and search state live outside the loop, so each further call goes on behind the record
// found before. Only the last result is returned, while the messages of all calls are collected.
Search search(const std::string& file, const std::string& requested, int times = 1) {
    ElementFileReader reader(file);
    ElementSearch s;
    s.requestedName = requested;
    ElementSet e;
    MessageLog log;
    RecordResult r = RecordResult::recordNotFound;
    for (int i = 0; i < times; ++i) r = findElementRecord(reader, s, e, log);
    return {r, s.recordName, s.recordNumber, s.lastCommentLine, log.lines};
}

// The first record ends its lines with LF and the second with CR LF, so searches reaching the
// second cover both. Its name is in lower case to show that matching ignores the record's case
// while the name is returned as written.
const std::string Two = "ISS (ZARYA)\n" + IssLine1 + "\n" + IssLine2 + "\n" +  //
                        "iss deb\r\n" + Str3Line1 + "\r\n" + Str3Line2 + "\r\n";

TEST(ElementFile, SearchMatchesNamesAndNumbers) {
    struct Case {
        const char* what;
        std::string file, requested;
        int times;
        RecordResult result;
        std::string name;
        int recordNumber;
    };
    // The empty line and the one that begins with blanks must not be taken for names, or B SAT
    // would not be record 2. The last line has no line end and must still complete C SAT.
    const std::string three = "-comment one\nA SAT\n" + Str3Line1 + "\n" + Str3Line2 + "\n\n  blank led\n" +
                              "-comment two\nB SAT\n" + IssLine1 + "\n" + IssLine2 + "\nC SAT\n" + Str3Line1 +
                              "\n" + Str3Line2;
    // A search that fails keeps the last record passed, so HST in Two ends with "iss deb" and 2. A
    // record cut short is faulty even when its name does not match. The Ctrl-Z literal is split
    // from "B SAT" because B is a hex digit and would otherwise join the escape.
    const Case cases[] = {
        {"anywhere in the name, in capitals", Two, "ISS", 1, RecordResult::recordFound, "ISS (ZARYA)", 1},
        {"second match", Two, "ISS", 2, RecordResult::recordFound, "iss deb", 2},
        {"no more matches", Two, "ISS", 3, RecordResult::recordNotFound, "iss deb", 2},
        {"lower case record, part of the name", Two, "DEB", 1, RecordResult::recordFound, "iss deb", 2},
        {"not in the file", Two, "HST", 1, RecordResult::recordNotFound, "iss deb", 2},
        {"star matches every record", three, "*", 2, RecordResult::recordFound, "B SAT", 2},
        {"star and a number", three, "*2", 1, RecordResult::recordFound, "B SAT", 2},
        {"then every following record", three, "*2", 2, RecordResult::recordFound, "C SAT", 3},
        {"star and a number past the end", three, "*9", 1, RecordResult::recordNotFound, "C SAT", 3},
        {"name is 16 characters, blanks cut", "A NAME THAT IS LONGER\n" + IssLine1 + "\n" + IssLine2 + "\n", "*", 1,
         RecordResult::recordFound, "A NAME THAT IS L", 1},
        {"file ends inside a skipped record", "A SAT\n" + IssLine1 + "\n", "B", 1, RecordResult::recordFaulty,
         "A SAT", 1},
        {"file ends after a name", "A SAT", "A", 1, RecordResult::recordFaulty, "A SAT", 1},
        {"file ends before line 2", "A SAT\n" + IssLine1, "A", 1, RecordResult::recordFaulty, "A SAT", 1},
        {"Ctrl-Z ends the file", "A SAT\n" + IssLine1 + "\n" + IssLine2 + "\n\x1a" + "B SAT\n", "B", 1,
         RecordResult::recordNotFound, "A SAT", 1},
        {"lines ended by CR", "A SAT\r" + IssLine1 + "\r" + IssLine2, "A", 1, RecordResult::recordFound, "A SAT", 1},
        {"empty file", "", "*", 1, RecordResult::recordNotFound, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Search s = search(c.file, c.requested, c.times);
        EXPECT_EQ(s.result, c.result);
        EXPECT_EQ(s.name, c.name);
        EXPECT_EQ(s.recordNumber, c.recordNumber);
        EXPECT_TRUE(s.messages.empty());
    }
    // The comment shown is the last one met, also from a skipped record.
    EXPECT_EQ(search(three, "C", 1).comment, "-comment two");
    // The search stops at the first record, so the second comment is not reached.
    EXPECT_EQ(search(three, "A", 1).comment, "-comment one");
}

TEST(ElementFile, FaultyRecords) {
    const std::string longLine1 = longLineWithMatchingSum(IssLine1);
    std::string badDigit1 = IssLine1;
    badDigit1[68] = '3';
    std::string blankDigit2 = IssLine2;
    blankDigit2[68] = ' ';
    std::string zeroMotion = IssLine2;
    // Columns 53 to 63 hold the mean motion. The new text has the same 11 characters, and the
    // recomputed check digit leaves the zero as the only fault.
    zeroMotion.replace(52, 11, " 0.00000000");
    zeroMotion = withCheckDigit(zeroMotion);
    std::string badEpoch = IssLine1;
    badEpoch.replace(20, 12, "999.00000000");
    badEpoch = withCheckDigit(badEpoch);
    struct Case {
        const char* what;
        std::string line1, line2;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"line 1 does not begin with 1", "X" + IssLine1.substr(1), IssLine2, {}},
        {"line 2 does not begin with 2", IssLine1, "1" + IssLine2.substr(1), {}},
        {"line 1 too long", longLine1, IssLine2, {"", "Line 1 > 69 characters"}},
        {"line 1 too long, with the wrong digit", IssLine1 + " ", IssLine2,
         {"", "Line 1 > 69 characters", "", "Line 1 Checksum Error:", "    Check Digit now is:     9",
          "    Check Digit should be:  8 "}},
        {"line 1 too short", IssLine1.substr(0, 68), IssLine2, {"", "Line 1 < 69 characters"}},
        {"line 1 check digit", badDigit1, IssLine2,
         {"", "Line 1 Checksum Error:", "    Check Digit now is:     3", "    Check Digit should be:  9 "}},
        {"line 2 too short", IssLine1, IssLine2.substr(0, 40), {"", "Line 2 < 69 characters"}},
        {"line 2 too long", IssLine1, longLineWithMatchingSum(IssLine2), {"", "Line 2 > 69 characters"}},
        {"line 2 blank check digit", IssLine1, blankDigit2,
         {"", "Line 2 Checksum Error:", "    Check Digit now is:      ", "    Check Digit should be:  1 "}},
        {"mean motion zero", IssLine1, zeroMotion, {}},
        {"epoch day beyond the year", badEpoch, IssLine2, {}},
        {"line 1 empty", "", IssLine2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A sound record follows: the search does not go on past a faulty one.
        const Search s = search("SAT\n" + c.line1 + "\n" + c.line2 + "\nSAT\n" + IssLine1 + "\n" + IssLine2 + "\n", "SAT");
        EXPECT_EQ(s.result, RecordResult::recordFaulty);
        EXPECT_EQ(s.messages, c.messages);
        EXPECT_EQ(s.recordNumber, 1);
    }
}

// A numeric field holds only digits, blanks, signs and one point: any other
// character (which the check digit does not see) makes the record faulty,
// while every form of a sound line is still read.
TEST(ElementFile, CharactersThatAreNoPartOfANumberMakeTheRecordFaulty) {
    struct Case {
        const char* what;
        int line;            // 1 or 2
        std::size_t column;  // counted from 1
        std::string text;    // put in from that column
        bool faulty;
    };
    // NUL is built as std::string(1, '\0') because a plain "\0" literal would convert to an empty
    // string and change nothing. The sound cases mark the limits of the rule: signs and blanks are
    // allowed in numbers, and letters in the catalogue number and launch piece.
    const Case cases[] = {
        {"NUL inside the epoch", 1, 24, std::string(1, '\0'), true},
        {"letter inside the epoch", 1, 30, "x", true},
        {"second point in the epoch", 1, 27, ".", true},
        {"NUL in the first derivative", 1, 40, std::string(1, '\0'), true},
        {"letter in the drag term", 1, 57, "O", true},
        {"tab in the element number", 1, 66, "\t", true},
        {"letter in the launch year", 1, 10, "9O", true},
        {"NUL in the inclination", 2, 12, std::string(1, '\0'), true},
        {"letter in the eccentricity", 2, 30, "l", true},
        {"comma in the mean anomaly", 2, 47, ",", true},
        {"NUL in the mean motion", 2, 58, std::string(1, '\0'), true},
        {"letter in the revolution number", 2, 66, "e", true},
        {"sound: plus signs in the drag term", 1, 54, "+10270+3", false},
        {"sound: a minus sign on the first derivative", 1, 34, "-", false},
        {"sound: blank launch designator", 1, 10, "        ", false},
        {"sound: catalogue number beginning with a letter", 1, 3, "A5544", false},
        {"sound: letters in the launch piece", 1, 15, "ABC", false},
        {"sound: anything in line 2's catalogue number", 2, 3, "Z\x01Z  ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string line1 = IssLine1, line2 = IssLine2;
        std::string& changed = c.line == 1 ? line1 : line2;
        // Replacing as many characters as are put in keeps the line at 69, so no length fault can
        // arise.
        changed.replace(c.column - 1, c.text.size(), c.text);
        // Without this, changed digits or signs would fail the check digit first. A minus sign
        // counts 1, so the one put on the first derivative turns the digit from 9 to 0.
        changed = withCheckDigit(changed);
        const Search s = search("SAT\n" + line1 + "\n" + line2 + "\n", "SAT");
        EXPECT_EQ(s.result, c.faulty ? RecordResult::recordFaulty : RecordResult::recordFound);
        // Faulty characters are reported by the result alone, without a notice.
        EXPECT_TRUE(s.messages.empty());
    }
}

// A found record is converted to the propagator's units.
TEST(ElementFile, UnitConversion) {
    ElementSet e = testing::elementsFromLines(IssLine1, IssLine2);
    EXPECT_DOUBLE_EQ(e.inclination, 51.6392 * 0.017453292519943278);
    EXPECT_DOUBLE_EQ(e.raan, 96.6358 * 0.017453292519943278);
    // Revolutions per day become radians per minute: the two factors together are 2 pi / 1440,
    // which makes 15.49497216 about 0.0676. The derivative below is divided by 1440 once more, as
    // it is per minute squared.
    EXPECT_DOUBLE_EQ(e.meanMotion, 3.030085506934597e-06 * 15.49497216 * 1440);
    EXPECT_DOUBLE_EQ(e.meanMotionDotRad, 3.030085506934597e-06 * 0.00016717);
}

}  // namespace
}  // namespace zentrack

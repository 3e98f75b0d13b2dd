/*
 * Feeds orbit data messages in CSV, KVN, XML and JSON to the reader and checks the records, then
 * checks how the two-line writer puts a record into fixed columns or refuses it. Reading fails at
 * two levels: a fault in one object goes into the list of problems and the other objects stay,
 * while a broken text or a passed limit sets the error and leaves no records. The writer tests
 * start from one sound record and change a single field per case. The limit tests generate large
 * texts and check the object bound, the time limit and the growth of the reading time.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "orbit/OmmReader.h"
#include "orbit/TleWriter.h"

namespace zentrack {
namespace {

// Binary mode keeps the line ends as they are in the file. A file that cannot be opened gives an
// empty text, which then fails the format check of the caller.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(ZENTRACK_TEST_DATA_DIR) + "/omm/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The CSV records are checked against known values first and then serve as the reference for the
// other three formats.
TEST(OmmReader, TheFourFormatsGiveTheSameRecords) {
    const OmmReadResult csv = readOmm(fixture("objects.csv"));
    ASSERT_EQ(csv.format, OmmFormat::Csv);
    ASSERT_EQ(csv.records.size(), 4u);
    // In CSV this name has to be quoted, because of its comma, with its inner quotes doubled.
    EXPECT_EQ(csv.records[2].objectName, "GEO, TEST \"Z\"");
    // Six digits are more than the five columns of a two-line set hold as plain digits; the reader
    // must not be bound by that.
    EXPECT_EQ(csv.records[1].catalogueNumber, 123456);
    EXPECT_EQ(csv.records[1].meanMotionDdot, 1.2345e-6);
    EXPECT_EQ(csv.records[0].epoch.dayOfYear, 354);
    EXPECT_DOUBLE_EQ(csv.records[0].epoch.secondsOfDay, 6 * 3600 + 14 * 60 + 44.863872);
    const std::pair<const char*, OmmFormat> others[] = {
        {"objects.xml", OmmFormat::Xml}, {"objects.json", OmmFormat::Json}, {"objects.kvn", OmmFormat::Kvn}};
    for (const auto& [name, format] : others) {
        SCOPED_TRACE(name);
        const OmmReadResult r = readOmm(fixture(name));
        EXPECT_EQ(r.format, format);
        EXPECT_TRUE(r.error.empty()) << r.error;
        // The loop below indexes both lists, so a difference in size has to end the test here.
        ASSERT_EQ(r.records.size(), csv.records.size());
        for (std::size_t i = 0; i < r.records.size(); ++i) {
            const OmmRecord &a = r.records[i], &b = csv.records[i];
            EXPECT_EQ(a.objectName, b.objectName);
            EXPECT_EQ(a.objectId, b.objectId);
            EXPECT_EQ(a.catalogueNumber, b.catalogueNumber);
            EXPECT_EQ(a.epoch.dayOfYear, b.epoch.dayOfYear);
            EXPECT_EQ(a.epoch.secondsOfDay, b.epoch.secondsOfDay);
            // The comparison is exact, without a tolerance: each format has to deliver the number
            // so that it converts to the very same double.
            for (auto field : {&OmmRecord::meanMotion, &OmmRecord::eccentricity, &OmmRecord::inclinationDeg,
                               &OmmRecord::raanDeg, &OmmRecord::argPericenterDeg, &OmmRecord::meanAnomalyDeg,
                               &OmmRecord::bstar, &OmmRecord::meanMotionDot, &OmmRecord::meanMotionDdot})
                EXPECT_EQ(a.*field, b.*field);
            EXPECT_EQ(a.revolutionNumber, b.revolutionNumber);
            EXPECT_EQ(a.elementSetNumber, b.elementSetNumber);
        }
    }
}

TEST(OmmReader, DetectsTheFormatByContent) {
    // A byte order mark and leading blanks are skipped before the first character is judged. A
    // leading COMMENT line does not hide a KVN text. A two-line set is no message at all, and
    // NORAD_CAT_ID alone does not make a CSV header when no comma separates columns.
    const std::pair<std::string, OmmFormat> cases[] = {
        {"\xEF\xBB\xBF  <ndm/>", OmmFormat::Xml},
        {"\n [ ]", OmmFormat::Json},
        {"CCSDS_OMM_VERS = 2.0\n", OmmFormat::Kvn},
        {"COMMENT x\nEPOCH = 2020-01-01T00:00:00\n", OmmFormat::Kvn},
        {"\"NORAD_CAT_ID\",EPOCH\r\n", OmmFormat::Csv},
        {"ISS (ZARYA)\r\n1 25544U 98067A   19366.82137887", OmmFormat::None},
        {"NORAD_CAT_ID only\n", OmmFormat::None},
        {"", OmmFormat::None},
    };
    for (const auto& [text, format] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(detectOmmFormat(text), format);
    }
}

TEST(OmmReader, KvnBlockMarkersCommentsAndUnitsAreSkipped) {
    // The comment holds an equals sign and must still not become a field, while META_START and
    // META_STOP have none and must not count as broken lines. The unit in brackets is cut off
    // before the number is converted. The epoch uses the day of the year, and fields such as BSTAR
    // are left out without causing a problem.
    const OmmReadResult r = readOmm(
        "CCSDS_OMM_VERS = 3.0\nCOMMENT a = b\nMETA_START\nOBJECT_NAME = A B\nNORAD_CAT_ID = 7\nMETA_STOP\n"
        "EPOCH = 2020-001T00:00:00\nMEAN_MOTION = 15.5 [rev/day]\nECCENTRICITY = 0.001\nINCLINATION = 51\n"
        "RA_OF_ASC_NODE = 1\nARG_OF_PERICENTER = 2 [deg]\nMEAN_ANOMALY = 3\n");
    EXPECT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.records.size(), 1u);
    EXPECT_EQ(r.records[0].objectName, "A B");
    EXPECT_EQ(r.records[0].meanMotion, 15.5);
    EXPECT_EQ(r.records[0].argPericenterDeg, 2);
}

TEST(OmmReader, FaultyObjectsAreReportedAndTheOthersKept) {
    // These nine columns are the fields an object needs; the rows below follow their order.
    const std::string header = "OBJECT_NAME,NORAD_CAT_ID,EPOCH,MEAN_MOTION,ECCENTRICITY,INCLINATION,RA_OF_ASC_NODE,"
                               "ARG_OF_PERICENTER,MEAN_ANOMALY\n";
    // Day 287 of the leap year 2020 is 13 October, so the first two rows name the same day in both
    // date forms. 2021 has no 29 February, and hour 24 is refused. 0x1A and inf are forms that
    // strtod would accept, so the reader has to be stricter than that. An empty value counts as an
    // absent field. The last two rows yield fewer than nine columns: one value is left out, or an
    // open quote swallows all the commas.
    struct Case {
        std::string row;
        const char* problem;  // empty: read
    } const cases[] = {
        {"A,5,2020-10-13T04:52:48.472320,10.8,.18,34,225,162,205", ""},
        {"A,5,2020-287T04:52:48Z,10.8,.18,34,225,162,205", ""},
        {"A,5,2020-10-13 04:52:48,10.8,.18,34,225,162,205", "EPOCH"},
        {"A,5,2021-02-29T00:00:00,10.8,.18,34,225,162,205", "EPOCH"},
        {"A,5,2020-10-13T24:00:00,10.8,.18,34,225,162,205", "EPOCH"},
        {"A,x5,2020-10-13T04:52:48,10.8,.18,34,225,162,205", "NORAD_CAT_ID"},
        {"A,5.5,2020-10-13T04:52:48,10.8,.18,34,225,162,205", "NORAD_CAT_ID"},
        {"A,5,2020-10-13T04:52:48,0x1A,.18,34,225,162,205", "MEAN_MOTION"},
        {"A,5,2020-10-13T04:52:48,inf,.18,34,225,162,205", "MEAN_MOTION"},
        {"A,5,2020-10-13T04:52:48,10.8,,34,225,162,205", "no ECCENTRICITY"},
        {"A,5,2020-10-13T04:52:48,10.8,.18,34,225,162", "columns"},
        {"\"A,5,2020-10-13T04:52:48,10.8,.18,34,225,162,205", "columns"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const OmmReadResult r = readOmm(header + c.row + "\n");
        if (*c.problem == 0) {
            EXPECT_EQ(r.records.size(), 1u);
            EXPECT_TRUE(r.problems.empty());
        } else {
            EXPECT_TRUE(r.records.empty());
            // One faulty row gives one problem, which must name the field or the reason.
            ASSERT_EQ(r.problems.size(), 1u);
            EXPECT_NE(r.problems[0].find(c.problem), std::string::npos) << r.problems[0];
        }
    }
}

TEST(OmmReader, BrokenFilesGiveAnError) {
    // In order: a closing tag that does not match, a comma before the closing bracket, brackets
    // closed in the wrong order, and a KVN line without an equals sign. After such a fault nothing
    // tells where the next object starts, so the whole text is refused.
    for (const char* text : {"<ndm><omm><segment></omm>", "[{\"NORAD_CAT_ID\": 5,}]", "{\"a\": [}",
                             "CCSDS_OMM_VERS = 2.0\nthis line has no equals sign\n"}) {
        SCOPED_TRACE(text);
        const OmmReadResult r = readOmm(text);
        EXPECT_FALSE(r.error.empty());
        EXPECT_TRUE(r.records.empty());
    }
}

// A record whose values all fit the two-line form, so that a refusal or a changed column in a test
// comes from the one field that the case alters.
OmmRecord sound() {
    OmmRecord r;
    r.objectName = "VANGUARD 1";
    r.objectId = "1958-002B";
    r.classification = "U";
    r.catalogueNumber = 5;
    r.epoch = {2020, 287, 17568.47232};
    r.meanMotion = 10.84869164;
    r.eccentricity = .1845686;
    r.inclinationDeg = 34.2443;
    r.raanDeg = 225.5254;
    r.argPericenterDeg = 162.2516;
    r.meanAnomalyDeg = 205.2356;
    r.bstar = -.22483e-4;
    r.meanMotionDot = -1.6e-7;
    r.elementSetNumber = 999;
    r.revolutionNumber = 21814;
    return r;
}

TEST(TleWriter, ValuesTheTwoLineFormCannotHoldAreRefused) {
    struct Case {
        const char* what;
        void (*change)(OmmRecord&);
    } const cases[] = {
        {"catalogue", [](OmmRecord& r) { r.catalogueNumber = 340000; }},
        {"eccentricity", [](OmmRecord& r) { r.eccentricity = 1.0; }},
        {"eccentricity", [](OmmRecord& r) { r.eccentricity = 0.99999996; }},
        {"mean motion", [](OmmRecord& r) { r.meanMotion = 100.0; }},
        {"mean motion", [](OmmRecord& r) { r.meanMotion = 99.999999996; }},
        {"mean motion", [](OmmRecord& r) { r.meanMotion = 0; }},
        // Above 0, but written as 0.00000000, which the readers refuse.
        {"mean motion", [](OmmRecord& r) { r.meanMotion = 1e-300; }},
        {"mean motion", [](OmmRecord& r) { r.meanMotion = 4.9e-9; }},
        {"BSTAR", [](OmmRecord& r) { r.bstar = 1.0; }},
        {"BSTAR", [](OmmRecord& r) { r.bstar = -0.999999; }},
        {"BSTAR", [](OmmRecord& r) { r.bstar = 1e308; }},
        {"MEAN_MOTION_DDOT", [](OmmRecord& r) { r.meanMotionDdot = -1e308; }},
        {"MEAN_MOTION_DDOT", [](OmmRecord& r) { r.meanMotionDdot = 2.5; }},
        {"MEAN_MOTION_DOT", [](OmmRecord& r) { r.meanMotionDot = 1.0; }},
        {"epoch year", [](OmmRecord& r) { r.epoch.year = 1956; }},
        {"epoch year", [](OmmRecord& r) { r.epoch.year = 2057; }},
        {"inclination", [](OmmRecord& r) { r.inclinationDeg = 180.5; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OmmRecord r = sound();
        c.change(r);
        TleLines lines;
        std::string problem;
        EXPECT_FALSE(writeTle(r, lines, problem));
        // The message has to name the field that does not fit, or a refusal for another reason
        // would go unnoticed.
        EXPECT_NE(problem.find(c.what), std::string::npos) << problem;
    }
}

TEST(TleWriter, FieldsAreRoundedAsTheTwoLineFormHoldsThem) {
    // BSTAR is five digits after an implied decimal point and a one-digit power of ten:
    // 0.000123456 = 0.12346e-3. Below e-9 leading zeros appear, so 4.5e-12 is 0.00450e-9, and
    // 3e-15 rounds to zero. An epoch of 86399.9999 seconds rounds up to a full day and carries
    // from day 365 of 2019 into 20001. Revolutions keep their last five digits. Column 69 is the
    // checksum: in the first row the digits, with 1 for each minus sign, add up to 128, hence 8.
    struct Case {
        void (*change)(OmmRecord&);
        int line;
        std::size_t column, length;  // column counted from 1
        const char* text;
    } const cases[] = {
        {[](OmmRecord&) {}, 1, 1, 69, "1 00005U 58002B   20287.20333880 -.00000016  00000-0 -22483-4 0  9998"},
        {[](OmmRecord&) {}, 2, 1, 69, "2 00005  34.2443 225.5254 1845686 162.2516 205.2356 10.84869164218149"},
        {[](OmmRecord& r) { r.catalogueNumber = 100000; }, 1, 3, 5, "A0000"},
        {[](OmmRecord& r) { r.bstar = 0.000123456; }, 1, 54, 8, " 12346-3"},
        {[](OmmRecord& r) { r.bstar = 0.999994; }, 1, 54, 8, " 99999+0"},
        {[](OmmRecord& r) { r.bstar = 3e-15; }, 1, 54, 8, " 00000+0"},
        {[](OmmRecord& r) { r.bstar = 4.5e-12; }, 1, 54, 8, " 00450-9"},
        {[](OmmRecord& r) { r.meanMotionDdot = -1.2345e-6; }, 1, 45, 8, "-12345-5"},
        {[](OmmRecord& r) { r.meanMotionDot = 0.1234567851; }, 1, 34, 10, " .12345679"},
        {[](OmmRecord& r) { r.epoch = {2019, 365, 86399.9999}; }, 1, 19, 14, "20001.00000000"},
        {[](OmmRecord& r) { r.epoch = {2020, 366, 43200}; }, 1, 19, 14, "20366.50000000"},
        {[](OmmRecord& r) { r.raanDeg = -90; }, 2, 18, 8, "270.0000"},
        {[](OmmRecord& r) { r.revolutionNumber = 123456; }, 2, 64, 5, "23456"},
        {[](OmmRecord& r) { r.objectId = "UNKNOWN"; }, 1, 10, 8, "        "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        OmmRecord r = sound();
        c.change(r);
        TleLines lines;
        std::string problem;
        ASSERT_TRUE(writeTle(r, lines, problem)) << problem;
        // Checking the length first also keeps substr() below inside the line.
        ASSERT_EQ(lines.line1.size(), 69u);
        ASSERT_EQ(lines.line2.size(), 69u);
        const std::string& line = c.line == 1 ? lines.line1 : lines.line2;
        EXPECT_EQ(line.substr(c.column - 1, c.length), c.text);
    }
}

TEST(TleWriter, NameLinesAreNeverCommentsOrBlank) {
    // Outer blanks are trimmed. An empty name is replaced by one made from the catalogue number,
    // and a name with a leading dash gets a prefix, as such a line would read as a comment. CR and
    // LF each become a blank, so that the name stays on one line.
    const std::pair<const char*, const char*> cases[] = {
        {"  ISS (ZARYA)  ", "ISS (ZARYA)"}, {"", "OBJECT 5"}, {"-DEB", "OBJECT -DEB"}, {"A\r\nB", "A  B"}};
    for (const auto& [name, line] : cases) {
        OmmRecord r = sound();
        r.objectName = name;
        TleLines lines;
        std::string problem;
        ASSERT_TRUE(writeTle(r, lines, problem));
        EXPECT_EQ(lines.name, line);
    }
}

}  // namespace
}  // namespace zentrack

namespace zentrack {
namespace {

TEST(OmmCsv, QuotedFieldsRunAcrossLineEnds) {
    const std::string header =
        "OBJECT_NAME,EPOCH,MEAN_MOTION,ECCENTRICITY,INCLINATION,RA_OF_ASC_NODE,ARG_OF_PERICENTER,MEAN_ANOMALY,"
        "NORAD_CAT_ID\r\n";
    // Begins with the comma after the name, so each case can put its own name field in front.
    const std::string values = ",2027-01-02T12:00:00,15.5,.0005,51.64,1,2,3,25550\r\n";
    const std::string next = "NEXT" + values;
    // A CR LF inside quotes reaches the name as a single LF, and a doubled quote as one quote. In
    // the last case the good row comes before the open quote, which runs on to the end of the text
    // and would have swallowed any row after it.
    struct Case {
        std::string body;
        std::vector<std::string> names;  // of the records read
        std::size_t problems;
    } const cases[] = {
        {"\"TWO\r\nINSIDE\"" + values + next, {"TWO\nINSIDE", "NEXT"}, 0},
        {"\"A \"\"B\r\n\"\"\r\nC\"" + values, {"A \"B\n\"\nC"}, 0},
        // Quotes inside an unquoted field are letters and open nothing.
        {"SAY \"HI" + values + next, {"SAY \"HI", "NEXT"}, 0},
        // A quote that never closes spoils its record only, no half of it
        // turns into another object.
        {next + "\"OPEN\r\nINSIDE" + values, {"NEXT"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const OmmReadResult r = readOmm(header + c.body);
        ASSERT_EQ(r.format, OmmFormat::Csv);
        std::vector<std::string> names;
        for (const OmmRecord& record : r.records) names.push_back(record.objectName);
        // Comparing the lists checks the number and the order of the records as well as their
        // names.
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(r.problems.size(), c.problems);
    }
}

}  // namespace
}  // namespace zentrack

#include <chrono>

namespace zentrack {
namespace {

// The text of n objects of one catalogue number in each of the four forms.
std::string manyObjects(OmmFormat format, std::size_t n) {
    std::string t;
    switch (format) {
        case OmmFormat::Csv:
            t = "OBJECT_NAME,EPOCH,MEAN_MOTION,ECCENTRICITY,INCLINATION,RA_OF_ASC_NODE,ARG_OF_PERICENTER,MEAN_ANOMALY,"
                "NORAD_CAT_ID\r\n";
            for (std::size_t i = 0; i < n; ++i) t += "SAT,2027-01-02T12:00:00,15.5,.0005,51.64,1,2,3,25544\r\n";
            break;
        // KVN has no enclosing element: the repeated CCSDS_OMM_VERS line marks where the next
        // object begins.
        case OmmFormat::Kvn:
            for (std::size_t i = 0; i < n; ++i)
                t += "CCSDS_OMM_VERS = 2.0\nOBJECT_NAME = SAT\nEPOCH = 2027-01-02T12:00:00\nMEAN_MOTION = 15.5\n"
                     "ECCENTRICITY = .0005\nINCLINATION = 51.64\nRA_OF_ASC_NODE = 1\nARG_OF_PERICENTER = 2\n"
                     "MEAN_ANOMALY = 3\nNORAD_CAT_ID = 25544\n";
            break;
        // All objects are segments inside a single omm element, so the reader has to count
        // segments to find them.
        case OmmFormat::Xml:
            t = "<ndm><omm><body>";
            for (std::size_t i = 0; i < n; ++i)
                t += "<segment><OBJECT_NAME>SAT</OBJECT_NAME><EPOCH>2027-01-02T12:00:00</EPOCH><MEAN_MOTION>15.5"
                     "</MEAN_MOTION><ECCENTRICITY>.0005</ECCENTRICITY><INCLINATION>51.64</INCLINATION>"
                     "<RA_OF_ASC_NODE>1</RA_OF_ASC_NODE><ARG_OF_PERICENTER>2</ARG_OF_PERICENTER><MEAN_ANOMALY>3"
                     "</MEAN_ANOMALY><NORAD_CAT_ID>25544</NORAD_CAT_ID></segment>";
            t += "</body></omm></ndm>";
            break;
        // JSON is written here. The comma goes before every object but the first, since one after
        // the last would make the text invalid.
        default:
            t = "[";
            for (std::size_t i = 0; i < n; ++i)
                t += std::string(i ? "," : "") +
                     "{\"OBJECT_NAME\":\"SAT\",\"EPOCH\":\"2027-01-02T12:00:00\",\"MEAN_MOTION\":15.5,"
                     "\"ECCENTRICITY\":0.0005,\"INCLINATION\":51.64,\"RA_OF_ASC_NODE\":1,\"ARG_OF_PERICENTER\":2,"
                     "\"MEAN_ANOMALY\":3,\"NORAD_CAT_ID\":25544}";
            t += "]";
            break;
    }
    return t;
}

const OmmFormat AllFormats[] = {OmmFormat::Csv, OmmFormat::Kvn, OmmFormat::Xml, OmmFormat::Json};

TEST(OmmLimits, MoreObjectsThanTheBoundAreRefused) {
    for (OmmFormat format : AllFormats) {
        SCOPED_TRACE(static_cast<int>(format));
        OmmReadLimits limits;
        limits.maxObjects = 3;
        // Exactly the bound is accepted, and one more refuses the whole text instead of returning
        // the first three. The objects share one catalogue number and are still counted one by
        // one.
        EXPECT_EQ(readOmm(manyObjects(format, 3), limits).records.size(), 3u);
        const OmmReadResult r = readOmm(manyObjects(format, 4), limits);
        EXPECT_EQ(r.error, "more than 3 objects");
        EXPECT_TRUE(r.records.empty());
        EXPECT_EQ(readOmm(manyObjects(format, 2)).records.size(), 2u);
    }
}

TEST(OmmLimits, TheTimeLimitCoversTheReading) {
    for (OmmFormat format : AllFormats) {
        SCOPED_TRACE(static_cast<int>(format));
        int asked = 0;
        OmmReadLimits limits;
        // Answers no to the first question and yes to the second. The count of 2 at the end shows
        // that the reader asks again while it works and stops asking once told that time is up.
        limits.timeUp = [&] { return ++asked > 1; };
        const OmmReadResult r = readOmm(manyObjects(format, 10000), limits);
        EXPECT_EQ(r.error, "the reading ran past the time limit");
        EXPECT_TRUE(r.records.empty());
        EXPECT_EQ(asked, 2);
    }
}

// Reading time grows in proportion to the text: eight times the objects
// take about eight times as long (a reader that looks at every object
// read so far for each new one would take 64 times). The shortest of a
// few runs of each size, measured in the same run.
TEST(OmmLimits, ReadingTimeGrowsLinearly) {
    // Other work on the machine can only lengthen a run, so the shortest of three is closest to
    // the real cost. The start value of 1e9 seconds gives way to the first measurement.
    const auto shortest = [](const std::string& text) {
        double best = 1e9;
        for (int k = 0; k < 3; ++k) {
            const auto start = std::chrono::steady_clock::now();
            const OmmReadResult r = readOmm(text);
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            EXPECT_TRUE(r.error.empty());
            best = std::min(best, took.count());
        }
        return best;
    };
    for (OmmFormat format : AllFormats) {
        SCOPED_TRACE(static_cast<int>(format));
        // Empty objects too: they were the slowest case of a callback
        // reader that scanned its array after every object.
        const std::string small = manyObjects(format, 2500), large = manyObjects(format, 20000);
        const double ratio = shortest(large) / shortest(small);
        // Linear reading gives a ratio near 8 and quadratic reading one near 64; 24 leaves a
        // factor of three for uneven timing.
        EXPECT_LT(ratio, 24.0) << "8 x the objects took " << ratio << " x the time";
    }
    // The closing bracket is left off here and added when the text is read.
    std::string emptySmall = "[", emptyLarge = "[";
    for (int i = 0; i < 10000; ++i) emptySmall += i ? ",{}" : "{}";
    for (int i = 0; i < 80000; ++i) emptyLarge += i ? ",{}" : "{}";
    // Calls the JSON splitter directly, because empty objects have no fields from which a record
    // could be made. Copying the text falls inside the measured time, but it grows linearly too.
    const auto time = [](const std::string& text) {
        double best = 1e9;
        for (int k = 0; k < 3; ++k) {
            const auto start = std::chrono::steady_clock::now();
            const OmmFieldSets sets = readOmmJson(text + "]");
            EXPECT_TRUE(sets.error.empty());
            best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        return best;
    };
    EXPECT_LT(time(emptyLarge) / time(emptySmall), 24.0);
}

TEST(OmmJson, NestingAndItemsThatAreNoObjects) {
    // 65 levels are one more than allowed.
    const std::string deep = std::string(65, '[') + std::string(65, ']');
    EXPECT_EQ(readOmmJson(deep).error, "JSON nested deeper than 64 levels");
    // The array, the object and 60 inner arrays make 62 levels, which is within the bound. The
    // nested value is passed over and leaves no field X, while its neighbour OBJECT_NAME is kept.
    const std::string deepMember = "[{\"OBJECT_NAME\":\"A\",\"X\":" + std::string(60, '[') + std::string(60, ']') + "}]";
    const OmmFieldSets nested = readOmmJson(deepMember);
    ASSERT_EQ(nested.objects.size(), 1u);
    EXPECT_EQ(nested.objects[0].at("OBJECT_NAME"), "A");
    EXPECT_EQ(nested.objects[0].count("X"), 0u);
    // Items that are no objects stay in the list as a set with the field JSON_ITEM, so they are
    // not lost without a trace. Inside an object the nested member A is dropped, and the number
    // 1.50 comes back as the text 1.5.
    const OmmFieldSets items = readOmmJson("[1, \"x\", [2], {\"A\": {\"B\": \"C\"}, \"D\": 1.50}]");
    ASSERT_EQ(items.objects.size(), 4u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(items.objects[i].at("JSON_ITEM"), "not an object");
    EXPECT_EQ(items.objects[3], (OmmFields{{"D", "1.5"}}));
    // A lone string is valid JSON, so it gets a message of its own, unlike the unclosed array
    // below.
    EXPECT_EQ(readOmmJson("\"text\"").error, "JSON that is neither an array nor an object");
    EXPECT_EQ(readOmmJson("[{\"A\": 1}").error, "not valid JSON");
}

}  // namespace
}  // namespace zentrack

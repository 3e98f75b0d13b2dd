// Which records the SATELLITE of zentrack track means.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/TrackCommand.h"

namespace zentrack {
namespace {

// Three satellites, the ISS in two files; "ISS" is also inside "ISS DEB".
const std::string First =
    "ISS (ZARYA)\r\n"
    "1 25544U 98067A   19366.82137887  .00016717  00000-0  10270-3 0  9129\r\n"
    "2 25544  51.6392  96.6358 0005156  88.7140 271.4601 15.49497216  6061\r\n"
    "ISS DEB\r\n"
    "1 49999U 98067XY  19366.50000000  .00016717  00000-0  10270-3 0  9120\r\n"
    "2 49999  51.6392  96.6358 0005156  88.7140 271.4601 15.49497216  6060\r\n"
    "BIG ONE\r\n"
    "1 A0001U 20001A   20001.50000000  .00000000  00000-0  00000-0 0  9990\r\n"
    "2 A0001   0.0500  80.0000 0003000 200.0000 100.0000  1.00273000 10000\r\n";
// The same satellite as the first record of First, at a later epoch, so one catalogue number has a
// record in each of two files.
const std::string Second =
    "ISS (ZARYA)\r\n"
    "1 25544U 98067A   20010.00000000  .00016717  00000-0  10270-3 0  9129\r\n"
    "2 25544  51.6392  96.6358 0005156  88.7140 271.4601 15.49497216  6061\r\n";

TEST(TrackSatellite, NumbersNamesAndCandidates) {
    // A.TXT's records go in before B.TXT's, and the expected file lists below rely on that order.
    std::vector<SatelliteRecord> records = satelliteRecords(First, "A.TXT");
    const std::vector<SatelliteRecord> more = satelliteRecords(Second, "B.TXT");
    records.insert(records.end(), more.begin(), more.end());
    // Three records from First and one from Second; a wrong count must stop the test here, because
    // records[2] is read next.
    ASSERT_EQ(records.size(), 4u);
    // In Alpha-5 a leading A stands for 10, so A0001 is 10 * 10000 + 1 = 100001.
    EXPECT_EQ(records[2].catalogueNumber, 100001);
    struct Case {
        std::string query;
        std::vector<std::string> files;  // of the records found
        // Catalogue numbers, filled only when a name fits several satellites; 25544 is listed once
        // for "iss" although two records carry it.
        std::vector<long> candidates;
    };
    const Case cases[] = {
        {"25544", {"A.TXT", "B.TXT"}, {}},
        {" 25544 ", {"A.TXT", "B.TXT"}, {}},
        {"A0001", {"A.TXT"}, {}},   // Alpha-5
        {"a0001", {"A.TXT"}, {}},
        {"100001", {"A.TXT"}, {}},
        {"iss (zarya)", {"A.TXT", "B.TXT"}, {}},  // exact, any case
        {"iss deb", {"A.TXT"}, {}},
        {"zarya", {"A.TXT", "B.TXT"}, {}},  // inside one satellite's names
        {"big", {"A.TXT"}, {}},
        {"iss", {}, {25544, 49999}},  // inside two: the candidates
        {"12345", {}, {}},
        {"hubble", {}, {}},
    };
    for (const Case& c : cases) {
        const SatelliteMatch m = matchSatellite(records, c.query);
        std::vector<std::string> files;
        for (const SatelliteRecord* r : m.records) files.push_back(r->fileName);
        std::vector<long> candidates;
        for (const SatelliteRecord* r : m.candidates) candidates.push_back(r->catalogueNumber);
        // Comparing vectors checks order and duplicates as well as content; the query is printed
        // to tell which case failed.
        EXPECT_EQ(files, c.files) << c.query;
        EXPECT_EQ(candidates, c.candidates) << c.query;
    }
}

TEST(TrackSatellite, TheNoticeNamesAgeEpochAndTheWayToCurrentElements) {
    AcceptedElementSet set;
    set.satelliteName = "ISS (ZARYA)";
    // Julian day 2458849.5 is midnight at the start of 1 January 2020; the other 0.8214 day is
    // about 70969 seconds, or 19:42:49.
    set.elements.epochJulianDay = 2458850.3214;  // 2020-01-01 19:42:49 UTC
    // The difference is 2558.6786 days and the notice gives 2558, so the age counts completed
    // days; rounding would give 2559.
    const std::vector<std::string> lines = oldElementNotice(set, 25544, 2461409.0);
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(lines[0], "The elements of ISS (ZARYA) are 2558 days old.");
    EXPECT_EQ(lines[1], "Epoch: 01/01/2020  19:42:49 UTC");
    EXPECT_EQ(lines[6], "Current elements:  zentrack elements fetch --catnr 25544");
}

}  // namespace
}  // namespace zentrack

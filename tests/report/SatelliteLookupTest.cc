// The batch commands' one satellite lookup (report/BatchCommand.h): which
// record --satellite picks, and what it says when it picks none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/BatchCommand.h"
#include "support/FakePlatform.h"

namespace zentrack {
namespace {

// Ten sets of one orbit under names and numbers that tell them apart, and
// a record with a wrong check digit.
const std::string Catalogue =
    "NOAA 15\r\n"
    "1 25338U 98067A   19366.82137887  .00016717  00000-0  10270-3 0  9120\r\n"
    "2 25338  51.6392  96.6358 0005156  88.7140 271.4601 15.49497216  6062\r\n"
    "NOAA 18\r\n"
    "1 28654U 98067A   19366.82137887  .00016717  00000-0  10270-3 0  9124\r\n"
    "2 28654  51.6392  96.6358 0005156  88.7140 271.4601 15.49497216  6066\r\n"
    "NOAA 19   \r\n"
    "1 33591U 98067A   19366.82137887  .00016717  00000-0  10270-3 0  9120\r\n"
    "2 33591  51.6392  96.6358 0005156  88.7140 271.4601 15.49497216  6062\r\n"
    "NOAA 1\r\n"
    "1 04793U 98067A   19366.82137887  .00016717  00000-0  10270-3 0  9122\r\n"
    "2 04793  51.6392  96.6358 0005156  88.7140 271.4601 15.49497216  6064\r\n"
    "SL-14 R/B\r\n"
    "1 20000U 98067A   19366.82137887  .00016717  00000-0  10270-3 0  9121\r\n"
    "2 20000  51.6392  96.6358 0005156  88.7140 271.4601 15.49497216  6063\r\n"
    "SL-14 R/B\r\n"
    "1 20001U 98067A   19366.82137887  .00016717  00000-0  10270-3 0  9122\r\n"
    "2 20001  51.6392  96.6358 0005156  88.7140 271.4601 15.49497216  6064\r\n"
    "GPS BIIR-12 (PRN 23)\r\n"
    "1 28361U 98067A   19366.82137887  .00016717  00000-0  10270-3 0  9129\r\n"
    "2 28361  51.6392  96.6358 0005156  88.7140 271.4601 15.49497216  6061\r\n"
    "GPS BIIR-13 (PRN 02)\r\n"
    "1 28474U 98067A   19366.82137887  .00016717  00000-0  10270-3 0  9124\r\n"
    "2 28474  51.6392  96.6358 0005156  88.7140 271.4601 15.49497216  6066\r\n"
    "STARLINK-31000\r\n"
    "1 A0001U 98067A   19366.82137887  .00016717  00000-0  10270-3 0  9120\r\n"
    "2 A0001  51.6392  96.6358 0005156  88.7140 271.4601 15.49497216  6062\r\n"
    "BROKEN SAT\r\n"
    "1 25544U 98067A   19366.82137887  .00016717  00000-0  10270-3 0  9128\r\n"
    "2 25544  51.6392  96.6358 0005156  88.7140 271.4601 15.49497216  6061\r\n";

// Each case runs the wanted text through chooseSatellite against one parsed catalogue and compares
// the result, the candidates and, for a hit, whether the record is usable. The texts fall into
// three kinds: a catalogue number, a name or part of one, and *N for a position. Positions count
// from 1, so with ten records both *0 and *11 find nothing, while *6 reaches the second of the two
// SL-14 R/B sets, which their shared name alone leaves ambiguous.
TEST(SatelliteLookup, Rules) {
    // The length of records follows the result: one number for Found or Faulty, several for
    // Ambiguous, none for NotFound. A new row must list the numbers in catalogue order, because
    // the vectors are compared element by element.
    struct Case {
        const char* wanted;
        SatelliteLookupResult result;
        std::vector<int> records;  // record numbers of the candidates (the one found first)
    } const cases[] = {
        {"28654", SatelliteLookupResult::Found, {2}},                    // a catalogue number
        {"4793", SatelliteLookupResult::Found, {4}},                     // without its leading zero
        {"A0001", SatelliteLookupResult::Found, {9}},                    // Alpha-5
        {"a0001", SatelliteLookupResult::Found, {9}},
        {"100001", SatelliteLookupResult::Found, {9}},                   // the number Alpha-5 stands for
        {"noaa 1", SatelliteLookupResult::Found, {4}},                   // the exact name before the names holding it
        {"NOAA 19", SatelliteLookupResult::Found, {3}},                  // the name line without its trailing blanks
        {" noaa 19 ", SatelliteLookupResult::Found, {3}},
        {"PRN 23", SatelliteLookupResult::Found, {7}},                   // inside one name, past its 16th character
        {"starlink", SatelliteLookupResult::Found, {9}},
        {"NOAA", SatelliteLookupResult::Ambiguous, {1, 2, 3, 4}},        // inside several
        {"GPS BIIR", SatelliteLookupResult::Ambiguous, {7, 8}},
        {"SL-14 R/B", SatelliteLookupResult::Ambiguous, {5, 6}},         // several exact
        {"*", SatelliteLookupResult::Found, {1}},
        {"*6", SatelliteLookupResult::Found, {6}},
        {"*11", SatelliteLookupResult::NotFound, {}},
        {"*0", SatelliteLookupResult::NotFound, {}},
        {"hubble", SatelliteLookupResult::NotFound, {}},
        {"99999", SatelliteLookupResult::NotFound, {}},
        {"broken", SatelliteLookupResult::Faulty, {10}},                 // found, but its check digit is wrong
        {"25544", SatelliteLookupResult::Faulty, {10}},
    };
    testing::MemoryFileSystem files;
    files.files["CAT.TXT"] = Catalogue;
    const ElementCatalogue catalogue = readElementCatalogue(files, "CAT.TXT");
    ASSERT_TRUE(catalogue.fileFound);
    // The count of ten includes BROKEN SAT: a set with a wrong check digit stays in the catalogue,
    // so it still takes up number 10 and can be reported as Faulty rather than NotFound. A fatal
    // assertion is used because the loop below indexes into these records.
    ASSERT_EQ(catalogue.records.size(), 10u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wanted);
        const SatelliteChoice choice = chooseSatellite(catalogue, c.wanted);
        EXPECT_EQ(choice.result, c.result);
        std::vector<int> records;
        // Candidates are indices into catalogue.records, not record numbers. Index 6, for
        // instance, is the set numbered 7, so they are translated before being compared with the
        // table.
        for (std::size_t i : choice.candidates) records.push_back(catalogue.records[i].recordNumber);
        EXPECT_EQ(records, c.records);
        if (c.result == SatelliteLookupResult::Found) {
            // The index is read only for Found; the other results are judged by their candidates
            // alone.
            EXPECT_TRUE(catalogue.records[choice.index].usable);
        }
    }
}

// The records keep their whole names and their numbers.
TEST(SatelliteLookup, RecordIdentity) {
    testing::MemoryFileSystem files;
    files.files["CAT.TXT"] = Catalogue;
    const ElementCatalogue catalogue = readElementCatalogue(files, "CAT.TXT");
    ASSERT_EQ(catalogue.records.size(), 10u);
    // Index 6 is the seventh set. Its name is 20 characters long, which makes it fit to show the
    // difference between name and setName.
    const CatalogueRecord& gps = catalogue.records[6];
    EXPECT_EQ(gps.name, "GPS BIIR-12 (PRN 23)");
    // setName stops after 16 characters, which here drops " 23)". A search for "PRN 23" can
    // therefore succeed only against the full name.
    EXPECT_EQ(gps.setName, "GPS BIIR-12 (PRN");
    EXPECT_EQ(gps.catalogueNumber, 28361);
    EXPECT_EQ(catalogue.records[2].name, "NOAA 19");
    // In Alpha-5 the leading letter stands for the ten-thousands, with A as 10, so A0001 becomes
    // 10 * 10000 + 1 = 100001.
    EXPECT_EQ(catalogue.records[8].catalogueNumber, 100001);
    EXPECT_FALSE(catalogue.records[9].usable);
}

// Here the whole lookup runs from file name to record, and every failure must return no record and
// leave its explanation in lines. The texts are matched exactly, including the case of the echoed
// name: as typed when ambiguous, in capitals when not found.
TEST(SatelliteLookup, Messages) {
    testing::MemoryFileSystem files;
    files.files["CAT.TXT"] = Catalogue;
    std::string many;
    // The text before "NOAA 18" is the complete first set, three lines with their line ends.
    // Twelve copies give twelve records alike in name and number, which only *N can tell apart.
    for (int i = 0; i < 12; ++i) many += Catalogue.substr(0, Catalogue.find("NOAA 18"));
    files.files["MANY.TXT"] = many;
    struct Case {
        const char* file;
        const char* wanted;
        std::vector<std::string> lines;
    } const cases[] = {
        {"CAT.TXT", "gps biir",
         {"Satellite 'gps biir' matches 2 sets of CAT.TXT; give its catalogue number, its whole name or *N:",
          "28361  GPS BIIR-12 (PRN 23)  (*7)", "28474  GPS BIIR-13 (PRN 02)  (*8)"}},
        {"CAT.TXT", "hubble", {"Satellite 'HUBBLE' not found!"}},
        {"CAT.TXT", "broken",
         {"Line 1 Checksum Error:", "Check Digit now is:     8", "Check Digit should be:  9",
          "Problems with data in file CAT.TXT"}},
        {"NONE.TXT", "noaa", {"File NONE.TXT not found!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wanted);
        std::vector<std::string> lines;
        EXPECT_FALSE(lookUpSatellite(files, c.file, c.wanted, lines));
        EXPECT_EQ(lines, c.lines);
    }
    // Twelve candidates: ten are shown, and the count of the others.
    std::vector<std::string> lines;
    EXPECT_FALSE(lookUpSatellite(files, "MANY.TXT", "noaa 15", lines));
    // One heading, ten candidates and the closing count make 12 lines, so lines[10] is the tenth
    // candidate and lines[11] the remainder, 12 - 10 = 2.
    ASSERT_EQ(lines.size(), 12u);
    // The first 45 characters end within the file name; the rest of the heading is covered by the
    // "gps biir" case above.
    EXPECT_EQ(lines[0].substr(0, 45), "Satellite 'noaa 15' matches 12 sets of MANY.T");
    EXPECT_EQ(lines[10], "25338  NOAA 15  (*10)");
    EXPECT_EQ(lines[11], "and 2 more");
    // lines still holds the twelve messages of the previous call. Passing it again checks that a
    // successful lookup empties it, so a caller can reuse one vector without seeing old messages.
    const std::optional<CatalogueRecord> found = lookUpSatellite(files, "CAT.TXT", "noaa 18", lines);
    ASSERT_TRUE(found);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(found->catalogueNumber, 28654);
}

}  // namespace
}  // namespace zentrack

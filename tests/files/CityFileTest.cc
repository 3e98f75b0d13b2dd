// Reading, matching and appending the records of the city file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/CityFile.h"
#include "support/FakePlatform.h"

namespace zentrack {
namespace {

std::vector<CityRecord> readAll(const std::string& text) {
    CityReader reader(text);
    std::vector<CityRecord> records;
    CityRecord record;
    while (reader.next(record)) records.push_back(record);
    return records;
}

TEST(CityReader, RecordsAreFourItemsInARow) {
    const std::string text =
        "\"Kelmarsh, CA\",-118.4,33.8,186\r\n"
        "\"Quito, Ecuador\",-78.5,-.2167,2850\r\n"
        "\"No Numbers\",east,north,high\r\n"  // items that are not numbers: a faulty record
        "\"Short\",1,2\r\n"                   // only three items: the next line's name ...
        "\"Next\",3,4,5\r\n";                 // ... becomes the elevation, the rest is no record
    const std::vector<CityRecord> records = readAll(text);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].name, "Kelmarsh, CA");
    EXPECT_EQ(records[0].longitudeDeg, -118.4);
    EXPECT_EQ(records[0].latitudeDeg, 33.8);
    EXPECT_EQ(records[0].elevationM, 186);
    EXPECT_EQ(records[1].latitudeDeg, -0.2167);
    EXPECT_EQ(records[2].name, "No Numbers");
    EXPECT_TRUE(records[2].faulty);
    EXPECT_EQ(records[2].longitudeDeg, 0);
    EXPECT_EQ(records[2].elevationM, 0);
    EXPECT_EQ(records[3].name, "Short");
    EXPECT_EQ(records[3].elevationM, 0);
}

TEST(CityReader, AnIncompleteLastRecordEndsTheFile) {
    const struct {
        std::string text;
        size_t records;
    } cases[] = {
        {"", 0},
        {"\"A\",1,2,3", 1},              // no line end after the last record
        {"\"A\",1,2,3\r\n\r\n", 1},      // a blank last line
        {"\"A\",1,2,3\r\n\"B\",4,5", 1},  // the last record lacks its elevation
        {"\"A\",1,2,3\r\n\"Unclosed,4,5,6\r\n", 2},  // an unclosed name is a (faulty) record of its own
    };
    for (const auto& c : cases) EXPECT_EQ(readAll(c.text).size(), c.records) << c.text;
}

// Values the program cannot show or compute make a record faulty, and so
// does a name without its closing quote, which is a record of its own:
// the next line is the next record.
TEST(CityReader, FaultyRecords) {
    struct Case {
        std::string line;
        bool faulty;
    };
    const Case cases[] = {
        {"\"Edge\",-180,-90,-500", false},
        {"\"Edge\",180,90,10000", false},
        {"\"North of the pole\",0,95,0", true},
        {"\"South of the pole\",0,-90.001,0", true},
        {"\"East of the date line\",180.5,0,0", true},
        {"\"West of the date line\",-181,0,0", true},
        {"\"Deep\",0,0,-100000", true},
        {"\"High\",0,0,10000.5", true},
        {"\"Unreadable\",1.5.5,0,0", true},
        {"\"Empty\",,0,0", true},
        {"\"Springfield,-89.6,39.8,180", true},
    };
    for (const Case& c : cases) {
        const std::vector<CityRecord> records = readAll(c.line + "\r\n\"Paris\",2.35,48.85,35\r\n");
        ASSERT_EQ(records.size(), 2u) << c.line;
        EXPECT_EQ(records[0].faulty, c.faulty) << c.line;
        EXPECT_EQ(records[1].name, "Paris") << c.line;
        EXPECT_FALSE(records[1].faulty) << c.line;
        EXPECT_EQ(records[1].elevationM, 35) << c.line;
        for (const CityRecord& r : records) EXPECT_EQ(r.name.find_first_of("\r\n"), std::string::npos) << c.line;
    }
}

TEST(CityNameMatches, SearchTextAnywhereInTheNameInCapitals) {
    const struct {
        std::string name, search;
        bool matches;
    } cases[] = {
        {"San Diego, CA", "SAN", true},
        {"Thousand Oaks, CA", "SAN", true},
        {"santa ana", "SANTA", true},
        {"Houston, TX", "SAN", false},
        {"San Diego, CA", "DIEGO, CA", true},  // a comma is part of the search text
        {"San Diego, CA", "SAN DIEGO,CA", false},
    };
    for (const auto& c : cases) EXPECT_EQ(cityNameMatches(c.name, c.search), c.matches) << c.name << " / " << c.search;
}

TEST(CityRecordLine, QuotedNameAndBareNumbers) {
    EXPECT_EQ(cityRecordLine({"Kelmarsh, CA", -118.4, 33.8, 186}), "\"Kelmarsh, CA\",-118.4,33.8,186\r\n");
    EXPECT_EQ(cityRecordLine({"The \"Dish\"", .5, -0.25, 304.8006}), "\"The 'Dish'\",.5,-.25,304.8006\r\n");
}

TEST(AppendCityRecord, OneWholeRecordOnALineOfItsOwn) {
    const CityRecord city{"New", 1, 2, 3};
    const std::string record = "\"New\",1,2,3\r\n";
    const struct {
        std::string before, after;
    } cases[] = {
        {"\"A\",1,2,3\r\n", "\"A\",1,2,3\r\n" + record},
        {"\"A\",1,2,3", "\"A\",1,2,3\r\n" + record},  // the last line had no line end
        {"\"A\",1,2,3\n", "\"A\",1,2,3\n" + record},
        {"", record},
    };
    for (const auto& c : cases) {
        testing::MemoryFileSystem files;
        files.files["ZENTRACK.CTY"] = c.before;
        appendCityRecord(files, city);
        EXPECT_EQ(files.files["ZENTRACK.CTY"], c.after) << c.before;
    }
}

TEST(AppendCityRecord, TheDataFolderFileIsCopiedNotWritten) {
    testing::MemoryFileSystem files;
    files.dataFiles["ZENTRACK.CTY"] = "\"A\",1,2,3";
    ASSERT_EQ(readCityFile(files), "\"A\",1,2,3");
    appendCityRecord(files, {"New", 1, 2, 3});
    EXPECT_EQ(files.files["ZENTRACK.CTY"], "\"A\",1,2,3\r\n\"New\",1,2,3\r\n");
    EXPECT_EQ(files.dataFiles["ZENTRACK.CTY"], "\"A\",1,2,3");
}

TEST(AppendCityRecord, AFailedWriteThrows) {
    testing::MemoryFileSystem files;
    files.files["ZENTRACK.CTY"] = "\"A\",1,2,3\r\n";
    files.failWrites = true;
    EXPECT_THROW(appendCityRecord(files, {"New", 1, 2, 3}), FileError);
    EXPECT_EQ(files.files["ZENTRACK.CTY"], "\"A\",1,2,3\r\n");
}

}  // namespace
}  // namespace zentrack

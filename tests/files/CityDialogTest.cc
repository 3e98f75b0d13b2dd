// The observer-site dialog: searching the city file, the built-in codes,
// typed sites and their append to the file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "files/CityDialog.h"
#include "files/SettingsFile.h"
#include "support/FakePlatform.h"
#include "support/Golden.h"
#include "support/HeadlessRun.h"

namespace zentrack {
namespace {

using testing::expectGolden;
using testing::FakePlatform;

// Plays scripted keystrokes into the observer-site dialog on a fake platform and checks what it
// leaves behind: the screen, the chosen site and the city file. Each test builds its own CityFake,
// adjusts its files where needed and queues the keys before starting the dialog, because the
// dialog takes its input from that queue. Scripts that bring the dialog to its end use run();
// those that stop at an open page use runUntilWaiting() and compare the screen with a golden file.
// The records below are the default city file, and their order fixes which match a search shows
// first.
const std::string cities =
    "\"Kelmarsh, CA\",-118.4,33.8,186\r\n"
    "\"San Diego, CA\",-117.1625,32.715,20\r\n"
    "\"Thousand Oaks, CA\",-118.8376,34.1706,270\r\n"
    "\"Houston, TX\",-95.3633,29.7633,15\r\n"
    "\"Santa Ana, CA\",-117.8678,33.7456,33\r\n";

// A platform with the city file in the working directory and a site that
// no key of the tests selects.
struct CityFake : FakePlatform {
    CityFake() {
        files.files["ZENTRACK.CTY"] = cities;
        // The radius agrees with the elevation, 6378.135 + 30 / 1000 = 6378.165, so the radius
        // check in ChoosingASite also holds for cases that keep this site.
        state.site = Site{"Old Site", 10, 20, 30, 6378.165};
    }
    void run() { cityDialog(ctx, state.colours.LightGreen, state.colours.Yellow, state.colours.LightRed); }
    // Runs until the keys are used up while the dialog waits for a key.
    void runUntilWaiting() { EXPECT_THROW(run(), ScriptExhausted); }
};

// The search "san" ignores case and matches San Diego, Thousand Oaks and Santa Ana, in file order.
// Each space moves on by one match, so no space, one space and three spaces show the first match,
// the second match and the page after the last.
TEST(CityDialog, SearchPages) {
    {
        CityFake fake;
        fake.keyboard.type("san\r");
        fake.runUntilWaiting();
        expectGolden(fake, "city_search_found.txt");
    }
    {
        CityFake fake;
        fake.keyboard.type("san\r ");
        fake.runUntilWaiting();
        expectGolden(fake, "city_search_next.txt");
    }
    {
        CityFake fake;
        fake.keyboard.type("san\r   ");
        fake.runUntilWaiting();
        expectGolden(fake, "city_search_not_found.txt");
    }
}

TEST(CityDialog, TypedSiteConfirmationAndAppendQuestion) {
    CityFake fake;
    // The answers come in the order name, latitude, longitude, elevation. The last Enter accepts
    // the site, which leaves the append question open and unanswered.
    fake.keyboard.type("*\rTest Site\r33,45,30\r-118,15\r1000F\r\r");
    fake.runUntilWaiting();
    expectGolden(fake, "city_typed_append.txt");
}

TEST(CityDialog, NoCityFile) {
    CityFake fake;
    fake.files.files.clear();
    fake.keyboard.type(" ");
    // The single space must be enough to leave the dialog: if it asked for another key,
    // ScriptExhausted would escape and fail the test.
    fake.run();
    EXPECT_EQ(fake.state.site.siteName, "Old Site");
    expectGolden(fake, "city_no_file.txt");
}

TEST(CityDialog, ChoosingASite) {
    struct Case {
        std::string label, file, keys;
        Site site;  // the site afterwards; siteRadiusKm is checked from the elevation
    };
    // The radius of 0 here and in the table is only a filler, since the loop never compares it.
    const Site old{"Old Site", 10, 20, 30, 0};
    // Typed angles may be degrees, minutes and seconds, with the sign applying to the whole:
    // 33,45,30 is 33 + 45/60 + 30/3600 = 33.758333, and -118,15 is -118.25. An F marks feet, so
    // 1000F becomes 304.8006 m. Latitude is typed before longitude, but Site holds longitude
    // first. An empty answer counts as 0, and the closing n declines the append.
    const std::vector<Case> cases = {
        {"first match", cities, "san\r\r", {"San Diego, CA", -117.1625, 32.715, 20, 0}},
        {"THOUSAND contains SAN", cities, "san\r \r", {"Thousand Oaks, CA", -118.8376, 34.1706, 270, 0}},
        {"third match", cities, "San\r  \r", {"Santa Ana, CA", -117.8678, 33.7456, 33, 0}},
        {"past the last match", cities, "san\r   \r", old},
        {"not found, another search", cities, "xyz\r houston\r\r", {"Houston, TX", -95.3633, 29.7633, 15, 0}},
        {"comma in the search text", cities, "diego, ca\r\r", {"San Diego, CA", -117.1625, 32.715, 20, 0}},
        {"empty search", cities, "\r", old},
        {"code in small letters", "", "ksh\r", {"Kelmarsh, CA", -118.4, 33.8, 186, 0}},
        {"code CAL", "", "CAL\r", {"Calaveras County, CA", -120.5666667, 38.15, 402, 0}},
        {"code JSC", "", "jsc\r", {"Johnson Space Center, TX", -95.35, 29.767, 0, 0}},
        {"a short last record is the end of the file", "\"Kelmarsh, CA\",-118.4,33.8,186\r\n\"Sanford\",-81.3\r\n",
         "sanford\r\r", old},
        {"a number item that is not a number: the record is skipped", "\"San Jose, CA\",west,37.3,0\r\n", "jose\r\r",
         old},
        {"a latitude beyond the pole: skipped, the next record found",
         "\"San Jose, CA\",-121.9,95,0\r\n\"San Jose, CR\",-84.1,9.9,1170\r\n", "jose\r\r",
         {"San Jose, CR", -84.1, 9.9, 1170, 0}},
        {"an unclosed quote: skipped, the next record found",
         "\"Springfield, IL,-89.6,39.8,180\r\n\"Springfield, MO\",-93.3,37.2,396\r\n", "springfield\r\r",
         {"Springfield, MO", -93.3, 37.2, 396, 0}},
        {"typed, feet", cities, "*\rTest\r33,45,30\r-118,15\r1000F\r\rn", {"Test", -118.25, 33.75833333333333, 304.8006, 0}},
        {"typed, comma in the elevation", cities, "*\rTest\r-33.5\r151\r1,500\r\rn", {"Test", 151, -33.5, 1, 0}},
        {"typed, degrees and minutes", cities, "*\rTest\r-33,30.5\r\r12\r\rn", {"Test", 0, -33.508333333333333, 12, 0}},
        {"typed, name cut to 30", cities, "*\r1234567890123456789012345678901234567890\r\r\r\r\rn",
         {"123456789012345678901234567890", 0, 0, 0, 0}},
        {"typed, double quote", cities, "*\rThe \"Dish\"\r\r\r\r\rn", {"The 'Dish'", 0, 0, 0, 0}},
        {"typed, cancelled", cities, "*\rTest\r1\r2\r3\r ", old},
    };
    for (const Case& c : cases) {
        CityFake fake;
        // An empty file column stands for the default records, not for an empty city file.
        fake.files.files["ZENTRACK.CTY"] = c.file.empty() ? cities : c.file;
        fake.keyboard.type(c.keys);
        // Too few keys make this throw, and the check for an empty queue below catches too many,
        // so each script must match the dialog's questions exactly.
        fake.run();
        const Site& site = fake.state.site;
        EXPECT_EQ(site.siteName, c.site.siteName) << c.label;
        EXPECT_NEAR(site.siteLongitudeDeg, c.site.siteLongitudeDeg, 1e-12) << c.label;
        EXPECT_NEAR(site.siteLatitudeDeg, c.site.siteLatitudeDeg, 1e-12) << c.label;
        EXPECT_NEAR(site.siteElevationM, c.site.siteElevationM, 1e-9) << c.label;
        EXPECT_EQ(site.siteRadiusKm, 6378.135 + site.siteElevationM / 1000) << c.label;
        EXPECT_TRUE(fake.keyboard.keys.empty()) << c.label;
        // None of these cases accepts an append, so the file must stay identical byte for byte.
        EXPECT_EQ(fake.files.files["ZENTRACK.CTY"], c.file.empty() ? cities : c.file) << c.label << ": file changed";
    }
}

TEST(CityDialog, TypedSiteAppendedToTheFile) {
    const std::string last = "\"Santa Ana, CA\",-117.8678,33.7456,33";
    // The stored form differs from the typed one: double quotes become apostrophes, longitude
    // comes before latitude, and numbers keep fifteen significant digits.
    const std::string record = "\"Test 'Site'\",-118.25,33.7583333333333,304.8006\r\n";
    const std::string keys = "*\rTest \"Site\"\r33,45,30\r-118,15\r1000F\r\r";
    // Enter alone counts as yes, as do both cases of the letter.
    for (const std::string& answer : {std::string("\r"), std::string("y"), std::string("Y")}) {
        CityFake fake;
        fake.files.files["ZENTRACK.CTY"] = cities + last;  // the last line has no line end
        fake.keyboard.type(keys + answer);
        fake.run();
        // The missing line end is added first; otherwise the new record would run on from the 33
        // of Santa Ana.
        EXPECT_EQ(fake.files.files["ZENTRACK.CTY"], cities + last + "\r\n" + record);
        EXPECT_EQ(fake.state.site.siteName, "Test 'Site'");
    }
}

TEST(CityDialog, OnlyTheDataFolderHasTheFile) {
    CityFake fake;
    fake.files.files.clear();
    fake.files.dataFiles["ZENTRACK.CTY"] = cities;
    fake.keyboard.type("houston\r\r");
    fake.run();
    EXPECT_EQ(fake.state.site.siteName, "Houston, TX");

    // The second run uses the same platform, so it starts from the files as the first one left
    // them. Latitude 1 and longitude 2 are stored as 2,1.
    fake.keyboard.type("*\rNew\r1\r2\r3\r\r\r");
    fake.run();
    // The working directory receives the data folder's records plus the new one, while the data
    // folder's own file stays as it was.
    EXPECT_EQ(fake.files.files["ZENTRACK.CTY"], cities + "\"New\",2,1,3\r\n");
    EXPECT_EQ(fake.files.dataFiles["ZENTRACK.CTY"], cities);
}

TEST(CityDialog, AFailedAppendIsReportedAndTheSiteStaysTaken) {
    CityFake fake;
    fake.files.failWrites = true;
    // The last Enter accepts the append, and the space after it answers the error message.
    fake.keyboard.type("*\rNew\r1\r2\r3\r\r\r ");
    fake.run();
    EXPECT_EQ(fake.state.site.siteName, "New");
    EXPECT_EQ(fake.files.files["ZENTRACK.CTY"], cities);
    EXPECT_EQ(fake.row(23).substr(0, 58), "Cannot write to file ZENTRACK.CTY: the city was not added.");
    EXPECT_EQ(fake.row(1).substr(0, 10), std::string(10, ' ')) << "the screen scrolled";
    EXPECT_EQ(fake.colourAt(23, 1), fake.state.colours.LightRed);
}

TEST(CityDialog, TheChosenSiteIsSavedInTheSettingsFile) {
    CityFake fake;
    fake.keyboard.type("cal\r");
    fake.run();
    const std::string settings = settingsFileText(fake.state);
    // The line ends on both sides of the search text make sure that the site fills a whole line of
    // its own, with nothing before or after it.
    EXPECT_NE(settings.find("\r\n\"Calaveras County, CA\",-120.5666667,38.15,402\r\n"), std::string::npos) << settings;
}

}  // namespace
}  // namespace zentrack

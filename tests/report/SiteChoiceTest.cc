// The one reader of --site values: coordinates with or without the
// elevation, the built-in codes and the cities of the city file.
#include <gtest/gtest.h>

#include <string>

#include "report/BatchCommand.h"

namespace zentrack {
namespace {

// Each row holds the quoted name, then longitude before latitude, the reverse of the LAT,LON order
// of --site, so a swap in the reader shows up in the Berlin cases. The order of the rows matters
// too: 'san' must find San Francisco first.
const std::string cities =
    "\"San Francisco, CA\",-122.42,37.77,16\r\n"
    "\"Berlin, Germany\",13.3667,52.5,34\r\n"
    "\"Thousand Oaks, CA\",-118.84,34.17,270\r\n"
    "\"San Diego, CA\",-117.16,32.72,19\r\n";

TEST(SiteChoice, CoordinatesCodesAndCities) {
    struct Case {
        std::string text;
        SiteChoice choice;
        std::string name;
        double latitude, longitude, elevation;
        std::string message;
    };
    // Shared tail of the messages that quote a refused value. The empty value and the unknown city
    // word their brackets differently and are spelled out in full.
    const std::string forms =
        " for --site (LAT,LON[,ELEV_M]: latitude -90 to 90, longitude -360 to 360, elevation -500 to 10000 m; or a "
        "city of ZENTRACK.CTY)";
    // An elevation left out is expected as 0. 'jsc' stands in none of the city rows above, so it
    // must come from the built-in codes.
    const Case cases[] = {
        {"51.5,-0.1", SiteChoice::Coordinates, "--site", 51.5, -0.1, 0, ""},
        {"51.5,-0.1,35", SiteChoice::Coordinates, "--site", 51.5, -0.1, 35, ""},
        {"-33.9,200,0", SiteChoice::Coordinates, "--site", -33.9, -160, 0, ""},  // east of 180: west
        {"+10,.5", SiteChoice::Coordinates, "--site", 10, 0.5, 0, ""},
        {"91,0", SiteChoice::Invalid, "", 0, 0, 0, "invalid value '91,0'" + forms},
        {"45", SiteChoice::Invalid, "", 0, 0, 0, "invalid value '45'" + forms},
        {"45,7,0,1", SiteChoice::Invalid, "", 0, 0, 0, "invalid value '45,7,0,1'" + forms},
        {"45,7,20000", SiteChoice::Invalid, "", 0, 0, 0, "invalid value '45,7,20000'" + forms},
        {"45,x", SiteChoice::Invalid, "", 0, 0, 0, "invalid value '45,x'" + forms},
        {"", SiteChoice::Invalid, "", 0, 0, 0,
         "--site needs a value (LAT,LON[,ELEV_M]: latitude -90 to 90, longitude -360 to 360, elevation -500 to "
         "10000 m; or a city of ZENTRACK.CTY)"},
        {"berlin", SiteChoice::City, "Berlin, Germany", 52.5, 13.3667, 34, ""},
        {"Berlin, Germany", SiteChoice::City, "Berlin, Germany", 52.5, 13.3667, 34, ""},
        // As in the site dialog: THOUSAND holds SAN; the first is taken and named.
        {"san", SiteChoice::City, "San Francisco, CA", 37.77, -122.42, 16,
         "3 cities of ZENTRACK.CTY contain 'SAN'; the site is the first, San Francisco, CA"},
        {"jsc", SiteChoice::City, "Johnson Space Center, TX", 29.767, -95.35, 0, ""},
        {"Atlantis", SiteChoice::CityNotFound, "", 0, 0, 0,
         "no city in ZENTRACK.CTY contains 'ATLANTIS' (give LAT,LON[,ELEV_M]: latitude -90 to 90, longitude -360 "
         "to 360, elevation -500 to 10000 m; or a city of ZENTRACK.CTY)"},
    };
    // Site and message are made anew for each case, so a result cannot be left over from the case
    // before.
    for (const Case& c : cases) {
        Site site;
        std::string message;
        EXPECT_EQ(chooseSite(c.text, cities, site, message), c.choice) << c.text;
        EXPECT_EQ(message, c.message) << c.text;
        // The refused rows hold zeros only to fill the struct; their site is not compared.
        if (c.choice != SiteChoice::Coordinates && c.choice != SiteChoice::City) continue;
        EXPECT_EQ(site.siteName, c.name) << c.text;
        EXPECT_DOUBLE_EQ(site.siteLatitudeDeg, c.latitude) << c.text;
        EXPECT_NEAR(site.siteLongitudeDeg, c.longitude, 1e-12) << c.text;
        EXPECT_DOUBLE_EQ(site.siteElevationM, c.elevation) << c.text;
        // The radius must follow the elevation, in metres, into kilometres: Berlin's 34 m give
        // 6378.135 + 0.034 = 6378.169.
        EXPECT_DOUBLE_EQ(site.siteRadiusKm, 6378.135 + c.elevation / 1000) << c.text;
    }
}

TEST(SiteChoice, ACityNeedsTheCityFile) {
    Site site;
    std::string message;
    // No text at all means there is no city file, which gets another message than a file without a
    // match, and quotes the name as typed.
    EXPECT_EQ(chooseSite("Berlin", std::nullopt, site, message), SiteChoice::CityNotFound);
    EXPECT_EQ(message, "no city 'Berlin': ZENTRACK.CTY is neither in the working folder nor in the data folders");
    EXPECT_EQ(site.siteName, "Kelmarsh, CA") << "the site is left as it was";
    // Coordinates must work without the city file.
    EXPECT_EQ(chooseSite("51,7", std::nullopt, site, message), SiteChoice::Coordinates);
}

}  // namespace
}  // namespace zentrack

// A geostationary element set tracked headless two weeks after its epoch,
// once as the tracker has always computed it and once with --deep-space:
// the lunar-solar terms and the one-day resonance move the satellite, so
// the position fields of the status panel differ, and everything else on
// the screen is the same.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "support/HeadlessRun.h"

namespace zentrack {
namespace {

using testing::headlessArgs;
using testing::runZentrack;
using testing::RunResult;
using testing::WorkDir;

const std::string settings =
    "\"\"\r\n0,0\r\n0,0\r\n0\r\n0,0\r\n0,-1\r\n-8,1,0\r\n0,\"\",\"\"\r\n\"Kelmarsh, CA\",-118.4,33.8,186\r\n"
    "9049,0,0,0,\" UTC\"\r\n";

const std::string geostationary =
    "GEO TEST 90001\r\n"
    "1 90001U 20001A   20150.50000000 -.00000150  00000-0  00000+0 0  9992\r\n"
    "2 90001   0.0520  85.1234 0002100 240.5000 200.3000  1.00271000  1238\r\n";

std::string trackedScreen(bool deepSpace) {
    WorkDir dir;
    dir.write("ZENTRACK.INI", settings);
    dir.write("GEO.TXT", geostationary);
    std::vector<std::string> args = headlessArgs(
        "wait:20 F2 \"geo\" ENTER \"geo\" ENTER ENTER wait:5 text:track.txt ENTER wait:1 ESC", "2020-06-12T05:00:00");
    args.push_back("--data-dir=" + std::string(ZENTRACK_SOURCE_DATA_DIR));
    if (deepSpace) args.push_back("--deep-space");
    const RunResult r = runZentrack(dir, args);
    EXPECT_EQ(r.exitStatus, 0) << r.output;
    return dir.read("track.txt");
}

// The values that follow from the satellite's position: altitude, range,
// latitude, longitude, elevation and azimuth.
std::string withoutPositionValues(std::string screen) {
    static const std::regex fields[] = {
        std::regex("()[0-9.]+( nm )"),        std::regex("(Rng: +)[0-9]+()"),
        std::regex("(Latitude: +)[0-9.]+()"), std::regex("(Longitude: +)[0-9.]+()"),
        std::regex("(Alt: +)-?[0-9.]+()"),    std::regex("(Azm: +)[0-9.]+()"),
    };
    for (const std::regex& field : fields) screen = std::regex_replace(screen, field, "$1#$2");
    return screen;
}

TEST(DeepSpaceTracking, GeostationarySetMovesOnlyThePositionFields) {
    const std::string nearEarth = trackedScreen(false);
    const std::string deepSpace = trackedScreen(true);
    ASSERT_NE(nearEarth.find(" Satellite:    GEO TEST 90001"), std::string::npos) << nearEarth;
    EXPECT_NE(nearEarth, deepSpace);
    EXPECT_EQ(withoutPositionValues(nearEarth), withoutPositionValues(deepSpace));
    // The masking leaves the labels and masks the values only.
    EXPECT_NE(withoutPositionValues(deepSpace).find("Longitude:    #°E"), std::string::npos)
        << withoutPositionValues(deepSpace);
}

}  // namespace
}  // namespace zentrack

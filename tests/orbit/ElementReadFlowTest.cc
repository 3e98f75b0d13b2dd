// Main menu F2 through the whole program, headless, on the shipped ISS.TXT
// and on a damaged copy of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/Golden.h"
#include "support/HeadlessRun.h"

namespace zentrack {
namespace {

using testing::expectGolden;
using testing::headlessArgs;
using testing::runZentrack;
using testing::RunResult;
using testing::WorkDir;

const std::filesystem::path shipped = ZENTRACK_SOURCE_DATA_DIR;

// A UTC offset is set, so that the program starts at the main menu.
const std::string settings =
    "\"\"\r\n0,0\r\n0,0\r\n0\r\n0,0\r\n0,-1\r\n-8,1,0\r\n0,\"\",\"\"\r\n\"Kelmarsh, CA\",-118.4,33.8,186\r\n"
    "9049,0,0,0,\" UTC\"\r\n";

TEST(ElementReadFlow, ShippedFileAndDamagedFile) {
    WorkDir dir;
    dir.write("ZENTRACK.INI", settings);
    dir.copyFrom(shipped / "ISS.TXT", "ISS.TXT");
    const std::string iss = dir.read("ISS.TXT");
    dir.write("DAMAGED.TXT", iss.substr(0, iss.rfind("\r\n2 ")));  // ends inside the record
    const RunResult r = runZentrack(
        dir, headlessArgs("wait:20 F2 \"iss\" ENTER \"zarya\" ENTER text:elements.txt SPACE text:notfound.txt SPACE "
                          "wait:1 F2 \"damaged\" ENTER \"iss\" ENTER text:damaged.txt SPACE "
                          "wait:1 F2 \"iss\" ENTER \"iss\" ENTER ENTER wait:5 text:track.txt ENTER wait:1 "
                          "text:menu.txt ESC",
                          "2020-01-01T12:00:00"));
    EXPECT_EQ(r.exitStatus, 0) << r.output;
    expectGolden(dir.read("elements.txt"), "flow_iss_elements.txt");
    expectGolden(dir.read("notfound.txt"), "flow_rejected_not_found.txt");
    expectGolden(dir.read("damaged.txt"), "flow_damaged_file.txt");
    // The last read was accepted and tracked; back in the menu, the menu
    // offers its mission.
    const std::string track = dir.read("track.txt");
    EXPECT_NE(track.find(" Satellite:    ISS (ZARYA)"), std::string::npos) << track;
    const std::string menu = dir.read("menu.txt");
    EXPECT_NE(menu.find("(ISS (ZARYA) [ISS])"), std::string::npos) << menu;
}

}  // namespace
}  // namespace zentrack

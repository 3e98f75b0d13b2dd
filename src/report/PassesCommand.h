// The passes command: when a satellite rises over the observer's site, how
// high it culminates and when it sets, over a window of days, as an
// 80-column table, CSV or JSON.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "core/ProgramState.h"
#include "platform/CivilTime.h"
#include "platform/FileSystem.h"

namespace zentrack {

enum class PassFormat { Text, Csv, Json };

struct PassesRequest {
    bool help = false;
    std::string elementFile;  // empty: the mission of ZENTRACK.INI
    std::string satellite;
    bool all = false;
    bool haveSite = false;
    // The --site value: LAT,LON[,ELEV_M] or a city (chooseSite).
    std::string siteText;
    bool geodetic = false;
    bool haveStart = false;
    bool startIsUtc = false;
    CivilMicros start = 0;  // as given: local time, or UTC when startIsUtc
    double days = 3;
    double minElevationDeg = 0;
    bool visible = false;
    bool utc = false;
    PassFormat format = PassFormat::Text;
    std::string adapter = "vga";
    Sgp4Model model = Sgp4Model::Revised;  // --classic, --deep-space
    // --plot DIR: a sky chart of each listed pass written into DIR.
    std::string plotFolder;
    std::string plotFormat = "png";  // png, svg or pdf
    int plotSize = 800;              // pixels (points for PDF) on a side
    int plotLimit = 50;              // at most so many charts
    unsigned threads = 0;  // --threads; 0: those of PassesIo
};

// Reads the arguments that follow "zentrack passes". False with a message
// for an unknown option, a missing value or a value out of range.
bool parsePassesArguments(const std::vector<std::string>& args, PassesRequest& request, std::string& error);

std::string passesUsage();

// Where a run writes and what it knows of its surroundings.
struct PassesIo {
    std::ostream& out;
    std::ostream& err;
    CivilMicros nowLocal = 0;  // the start when none is given
    int progressFd = -1;       // a descriptor for the progress line, or -1
    unsigned threads = 0;      // 0: the processors this process may use
    // The passes kept in memory before they are listed in order; more end
    // the run with a message (about 300 bytes each).
    std::size_t maxKeptPasses = 4'000'000;
    // Standard output and standard error are one terminal: a note that
    // the text table shows is not repeated on standard error.
    bool oneTerminal = false;
};

// Runs a parsed request: ZENTRACK.INI from settingsFiles, the element file
// (a plain name) from elementFiles. Returns the exit status.
int runPasses(const PassesRequest& request, FileSystem& settingsFiles, FileSystem& elementFiles, const PassesIo& io);

// What the map command shares with this one.
//
// The one satellite of a command: the set of elementFile that satellite
// names (lookUpSatellite, report/BatchCommand.h), or without elementFile
// the mission saved in ZENTRACK.INI (an element-set mission reads its set
// again as the F2 dialog found it; a simple-model mission is set up in
// state as the tracking display resumes it). False with the reason on err,
// as "zentrack COMMAND: ...".
struct CommandSatellite {
    std::string name;      // as the F2 dialog names the set: at most 16 characters
    std::string fullName;  // the whole name line, or the simple-model mission's title
    std::optional<long> catalogueNumber;
    bool elementSet = true;
    ElementSet elements;
};
bool chooseCommandSatellite(ProgramState& state, FileSystem& settingsFiles, FileSystem& elementFiles,
                            const std::string& elementFile, const std::string& satellite, const std::string& command,
                            CommandSatellite& chosen, std::ostream& err);

// The command line "zentrack passes ...": argv[1] is "passes".
int runPasses(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace zentrack

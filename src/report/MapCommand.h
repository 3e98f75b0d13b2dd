// The map command: a picture of the world map with a satellite's ground
// track, its footprint, the observer's site and, when asked, day and night,
// as PNG, SVG or PDF.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "core/ProgramState.h"
#include "platform/CivilTime.h"
#include "platform/FileSystem.h"

namespace zentrack {

struct MapRequest {
    bool help = false;
    std::string elementFile;  // empty: the mission of ZENTRACK.INI
    std::string satellite;
    bool haveSite = false;
    std::string siteText;
    bool geodetic = false;
    bool haveTime = false;
    bool timeIsUtc = false;
    CivilMicros time = 0;  // as given: local time, or UTC when timeIsUtc
    double orbits = 1;
    bool terminator = false;
    std::string format;  // png, svg or pdf; empty: from the extension of out
    std::string out;
    int width = 1440;
    double centreLongitudeDeg = 0;
    std::string adapter = "vga";
    Sgp4Model model = Sgp4Model::Revised;  // --classic, --deep-space
};

// Reads the arguments that follow "zentrack map". False with a message for
// an unknown option, a missing value or a value out of range.
bool parseMapArguments(const std::vector<std::string>& args, MapRequest& request, std::string& error);

std::string mapUsage();

struct MapIo {
    std::ostream& out;
    std::ostream& err;
    CivilMicros nowLocal = 0;  // the time when none is given
};

// Runs a parsed request: ZENTRACK.INI and ZENTRACK.CTY from settingsFiles,
// the element file (a plain name) from elementFiles, the coastlines
// (ZENTRACK.CST) from the data files of dataFiles; the picture is written
// to outputFiles under outName. Returns the exit status.
int runMap(const MapRequest& request, FileSystem& settingsFiles, FileSystem& elementFiles, FileSystem& dataFiles,
           FileSystem& outputFiles, const std::string& outName, const MapIo& io);

// The command line "zentrack map ...": argv[1] is "map".
int runMap(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace zentrack

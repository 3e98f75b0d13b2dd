// The ephemeris command: prints what the orbit computation gives for a
// satellite of an element file or for a simple-model orbit, as CSV, for
// scripts and for checking the model against other software.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "core/ProgramState.h"
#include "platform/CivilTime.h"
#include "platform/FileSystem.h"

namespace zentrack {

struct EphemerisRequest {
    bool help = false;
    bool simple = false;
    Sgp4Model model = Sgp4Model::Revised;  // --classic, --deep-space
    // Element sets.
    std::string elementFile;
    std::string satellite;
    // The simple orbit model.
    double inclinationDeg = 0, periodSeconds = 0;
    std::string launchUtc;  // YYYY-MM-DDTHH:MM:SS
    double longitudeAdjustDeg = 0, timeAdjustSeconds = 0;
    std::string adapter = "vga";
    // Both.
    double fromSeconds = 0, toSeconds = 86400, stepSeconds = 60;
    // --start and --stop: calendar times (local, or UTC when marked) that
    // take the place of --from and --to; a stop without a start counts
    // from the epoch (launch), a start without a stop runs for a day.
    bool haveStart = false, haveStop = false, startIsUtc = false, stopIsUtc = false;
    CivilMicros start = 0, stop = 0;
    bool haveSite = false;
    // The --site value: LAT,LON[,ELEV_M] or a city (chooseSite).
    std::string siteText;
    unsigned threads = 0;  // --threads; 0: the processors the process may use
};

// Reads the arguments that follow "zentrack ephemeris". False with a
// message for a missing, unknown or malformed option.
bool parseEphemerisArguments(const std::vector<std::string>& args, EphemerisRequest& request, std::string& error);

std::string ephemerisUsage();

// Runs a parsed request: ZENTRACK.INI is read from settingsFiles, the
// element file (a plain name) from elementFiles. Returns the exit status.
int runEphemeris(const EphemerisRequest& request, FileSystem& settingsFiles, FileSystem& elementFiles,
                 std::ostream& out, std::ostream& err);

// The command line "zentrack ephemeris ...": argv[0] is the program,
// argv[1] "ephemeris". Files come from the working directory; an element
// file may be given with a path.
int runEphemeris(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace zentrack

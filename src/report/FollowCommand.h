// The follow command: an antenna rotator and a radio, reached through
// hamlib's network daemons (rotctld, rigctld), follow the passes of a
// satellite over the site. Each pass is planned before AOS (report/
// AntennaPlan), the rotator turns to the rising point --lead seconds
// before AOS, and during the pass the position and the Doppler-corrected
// frequencies go out at the ticks of the program's clock (report/
// PassControl), the real one or a simulated one (--start, --speed).
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "orbit/sgp4/Sgp4.h"
#include "platform/CivilTime.h"
#include "report/PassControl.h"

namespace zentrack {

struct DeviceAddress {
    std::string host;
    int port = 0;
    std::string text() const;
};

struct FollowRequest {
    bool help = false;
    std::string elementFile, satellite;
    bool haveSite = false;
    std::string siteText;
    bool geodetic = false;
    Sgp4Model model = Sgp4Model::Revised;
    std::optional<DeviceAddress> rotator, radio;
    FollowSettings settings;
    double minElevationDeg = 0;
    double leadSeconds = 120;
    long passes = 0;  // 0: no end
    bool haveStart = false, startIsUtc = false;
    CivilMicros start = 0;  // as given: local time, or UTC when startIsUtc
    double speed = 1;
    std::string logFile;
};

// Reads the arguments that follow "zentrack follow". False with a message.
bool parseFollowArguments(const std::vector<std::string>& args, FollowRequest& request, std::string& error);

std::string followUsage();

// The command line "zentrack follow ...": argv[1] is "follow". Returns the
// exit status.
int runFollow(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace zentrack

// sgp4_reference MODEL: the literal transcription (Sgp4Reference.h) on
// standard input's lines "LINE1|LINE2|MINUTES", one answer line each:
// "x y z vx vy vz" (km, km/s, 17 significant digits) or "failed REASON".
// MODEL is classic, revised or deep (the deep-space equations). tests/orbit/test_sgp4_reference.py compares
// the answers with python3-sgp4's.
#include <cstdio>
#include <iostream>
#include <string>

#include "orbit/ElementFile.h"
#include "Sgp4Reference.h"

int main(int argc, char** argv) {
    using namespace zentrack;
    const std::string name = argc == 2 ? argv[1] : "";
    if (name != "classic" && name != "revised" && name != "deep") {
        std::cerr << "usage: sgp4_reference classic|revised|deep < LINE1|LINE2|MINUTES lines\n";
        return 2;
    }
    const Sgp4Model model = std::string(argv[1]) == "revised" ? Sgp4Model::Revised : Sgp4Model::Classic;
    std::string line;
    while (std::getline(std::cin, line)) {
        const std::size_t a = line.find('|'), b = line.find('|', a + 1);
        if (a == std::string::npos || b == std::string::npos) {
            std::cerr << "sgp4_reference: not LINE1|LINE2|MINUTES: " << line << "\n";
            return 1;
        }
        ElementSet e;
        readLine1Fields(line.substr(0, a), e);
        readLine2Fields(line.substr(a + 1, b - a - 1), e);
        convertEpoch(e);
        convertUnits(e);
        const double t = std::stod(line.substr(b + 1));
        const reference::Result r = name == "deep" ? reference::deepSpace(e, t) : reference::nearEarth(e, model, t);
        if (r.failed) {
            std::printf("failed %s\n", r.reason.c_str());
        } else {
            std::printf("%.17g %.17g %.17g %.17g %.17g %.17g\n", r.positionKm.x, r.positionKm.y, r.positionKm.z,
                        r.velocityKms.x, r.velocityKms.y, r.velocityKms.z);
        }
    }
    return 0;
}

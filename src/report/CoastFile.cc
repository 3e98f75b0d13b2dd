#include "report/CoastFile.h"

#include <cmath>
#include <cstdlib>

namespace zentrack {

bool readCoastFile(const std::string& text, std::vector<std::vector<GeoPoint>>& coasts, int& badLine) {
    coasts.clear();
    std::vector<GeoPoint> current;
    auto endLine = [&] {
        if (current.size() > 1) coasts.push_back(current);
        current.clear();
    };
    int number = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) {
            endLine();
            continue;
        }
        if (line[0] == '#') continue;
        const char* p = line.c_str();
        char* next = nullptr;
        const double lon = std::strtod(p, &next);
        const bool haveLon = next != p && *next == ' ';
        p = next;
        const double lat = haveLon ? std::strtod(p, &next) : 0;
        if (!haveLon || next == p || *next != '\0' || !std::isfinite(lon) || !std::isfinite(lat) ||
            std::fabs(lon) > 180.0 || std::fabs(lat) > 90.0) {
            endLine();
            badLine = number;
            return false;
        }
        current.push_back({lat, lon});
    }
    endLine();
    return true;
}

}  // namespace zentrack

#include "orbit/TleWriter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "orbit/Alpha5.h"
#include "orbit/ElementFile.h"
#include "platform/VisibleText.h"
#include "timekeeping/Calendar.h"

namespace zentrack {

namespace {

std::string printed(const char* format, double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}

// A field of the form sddddd-p (sign, five digits with a point implied
// before them, power of ten), as BSTAR and the second derivative of the
// mean motion are written. An exponent of 0 is written as zeroPower ("+0"
// for BSTAR, "-0" for the derivative, as the services write them). Empty
// when the value is 1 or more in size once rounded.
std::string powerField(double value, const char* zeroPower) {
    if (value == 0) return std::string(" 00000") + zeroPower;
    if (!(std::fabs(value) < 1)) return "";
    // d.dddde+XX of ten times the value is 0.ddddd x 10^XX of the value.
    std::string text = printed("%+.4e", value * 10.0);
    int power = std::atoi(text.c_str() + text.find('e') + 1);
    std::string digits = text.substr(1, 1) + text.substr(3, 4);
    if (power > 0) return "";
    if (power < -9) {
        // Too small for a one-digit power: the nearest value of power -9.
        const long scaled = std::lround(std::fabs(value) * 1e14);
        if (scaled == 0) return std::string(" 00000") + zeroPower;
        digits = printed("%05.0f", static_cast<double>(scaled));
        power = -9;
    }
    const std::string sign = value < 0 ? "-" : " ";
    return sign + digits + (power == 0 ? std::string(zeroPower) : "-" + std::to_string(-power));
}

// An angle of degrees as F8.4; out of range angles are taken into
// [0, 360) first.
std::string angleField(double degrees) {
    double a = std::fmod(degrees, 360.0);
    if (a < 0) a += 360.0;
    return printed("%8.4f", a);
}

std::string internationalDesignator(const std::string& objectId) {
    // YYYY-NNNPPP becomes YYNNNPPP; anything else is left blank.
    std::string id;
    if (objectId.size() >= 9 && objectId.size() <= 11 && objectId[4] == '-') {
        id = objectId.substr(2, 2) + objectId.substr(5);
        for (char c : id)
            if (c < '!' || c > '~') id.clear();
    }
    id.resize(8, ' ');
    return id;
}

std::string nameLine(const OmmRecord& r) {
    // Control characters (C0, DEL, U+0080 to U+009F) become blanks: the
    // file is shown by other programs too.
    std::string name = controlCharactersBlanked(r.objectName);
    const auto first = name.find_first_not_of(' ');
    name = first == std::string::npos ? "" : name.substr(first);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    // A name line must not be empty, begin with a blank or with "-" (a
    // comment line in the element file).
    if (name.empty()) return "OBJECT " + std::to_string(r.catalogueNumber);
    if (name[0] == '-') return "OBJECT " + name;
    return name;
}

std::string withCheckDigit(std::string line) {
    line += ' ';
    line.back() = static_cast<char>('0' + checkDigit(line));
    return line;
}

}  // namespace

bool writeTle(const OmmRecord& r, TleLines& out, std::string& problem) {
    const std::string catalogue = encodeCatalogueNumber(r.catalogueNumber);
    if (catalogue.empty()) {
        problem = "the catalogue number " + std::to_string(r.catalogueNumber) +
                  " is above 339999, which a two-line set cannot hold";
        return false;
    }
    // The epoch as YYDDD.DDDDDDDD; a time that rounds up to the next year
    // is written as day 1 of that year.
    int year = r.epoch.year;
    std::string day = printed("%012.8f", r.epoch.dayOfYear + r.epoch.secondsOfDay / 86400.0);
    if (std::strtod(day.c_str(), nullptr) >= 366 + isLeapYear(year)) {
        day = printed("%012.8f", std::strtod(day.c_str(), nullptr) - (365 + isLeapYear(year)));
        ++year;
    }
    if (year < 1957 || year > 2056) {
        problem = "the epoch year " + std::to_string(year) + " is outside 1957 to 2056";
        return false;
    }
    if (!(r.eccentricity >= 0) || printed("%9.7f", r.eccentricity).rfind("0.", 0) != 0) {
        problem = "the eccentricity " + printed("%g", r.eccentricity) + " is not below 1";
        return false;
    }
    // Judged as written: a positive mean motion that rounds to 0.00000000
    // would give a set that the program's own readers refuse.
    const std::string motion = printed("%11.8f", r.meanMotion);
    if (!(r.meanMotion > 0) || motion.size() != 11 || !(std::strtod(motion.c_str(), nullptr) > 0)) {
        problem = "the mean motion " + printed("%g", r.meanMotion) + " is not from 0.00000001 to 99.99999999 once written to 8 decimals";
        return false;
    }
    if (!(r.inclinationDeg >= 0 && r.inclinationDeg <= 180)) {
        problem = "the inclination " + printed("%g", r.inclinationDeg) + " is not from 0 to 180 degrees";
        return false;
    }
    // First derivative: F10.8 without the zero before the point.
    std::string dot = printed("% .8f", r.meanMotionDot);
    if (dot.size() != 11 || dot[1] != '0') {
        problem = "MEAN_MOTION_DOT " + printed("%g", r.meanMotionDot) + " does not fit its field";
        return false;
    }
    dot.erase(1, 1);
    const std::string ddot = powerField(r.meanMotionDdot, "-0");
    if (ddot.empty()) {
        problem = "MEAN_MOTION_DDOT " + printed("%g", r.meanMotionDdot) + " does not fit its field";
        return false;
    }
    const std::string bstar = powerField(r.bstar, "+0");
    if (bstar.empty()) {
        problem = "BSTAR " + printed("%g", r.bstar) + " does not fit its field";
        return false;
    }
    const char classification = r.classification.empty() ? 'U' : r.classification[0];
    char elementNumber[8], revolution[8];
    std::snprintf(elementNumber, sizeof elementNumber, "%4ld", r.elementSetNumber % 10000);
    std::snprintf(revolution, sizeof revolution, "%5ld", r.revolutionNumber % 100000);
    const std::string yy = printed("%02.0f", static_cast<double>(year % 100));

    out.name = nameLine(r);
    out.line1 = withCheckDigit("1 " + catalogue + classification + " " + internationalDesignator(r.objectId) + " " +
                               yy + day + " " + dot + " " + ddot + " " + bstar + " " +
                               std::to_string(r.ephemerisType) + " " + elementNumber);
    out.line2 = withCheckDigit("2 " + catalogue + " " + printed("%8.4f", r.inclinationDeg) + " " +
                               angleField(r.raanDeg) + " " + printed("%9.7f", r.eccentricity).substr(2) + " " +
                               angleField(r.argPericenterDeg) + " " + angleField(r.meanAnomalyDeg) + " " + motion +
                               revolution);
    return true;
}

}  // namespace zentrack

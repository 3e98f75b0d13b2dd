// Julian dates from calendar dates, the Gregorian leap-year rule, day-of-year
// conversion, month names, sidereal angle and the arc functions used by the
// orbit computation.
#include "timekeeping/Calendar.h"

#include <cmath>
#include <cstdlib>

#include "timekeeping/NumberFormat.h"

namespace zentrack {

namespace {

int signOf(int v) { return (v > 0) - (v < 0); }

}  // namespace

double julianDayFromDate(int day, int month, int year) {
    // Integer-only formulation valid for every Gregorian date; the result
    // always ends in .5 (0h UT).
    const double d = day, m = month, y = year;
    const int s = signOf(month - 9);
    const double a = std::floor(7.0 * (y + std::floor((m + 9.0) / 12.0)) / 4.0);
    const double inner = std::floor(y + s * std::floor(std::abs(month - 9) / 7.0));
    const double c = std::floor(3.0 * (std::floor(inner / 100.0) + 1.0) / 4.0);
    const double b = std::floor(275.0 * m / 9.0);
    return 367.0 * y - a - c + b + d + 1721028.5;
}

double julianDayFromDateAndHours(int month, int day, int year, double hours) {
    double y = year, m = month;
    if (month == 1 || month == 2) {
        y = year - 1;
        m = month + 12;
    }
    const double k = y < 0 ? 0.75 : 0.0;
    const double b = std::floor(365.25 * y - k);
    const double c = std::floor(30.6001 * (m + 1.0));
    double j = b + c + day + 1720994.5;
    // Gregorian correction from 15 October 1582 onwards.
    const bool gregorian =
        year > 1582 || (year == 1582 && (month > 10 || (month == 10 && day >= 15)));
    if (gregorian) {
        const double a = std::floor(y / 100.0);
        j = j + 2.0 - a + std::floor(a / 4.0);
    }
    return j + hours / 24.0;
}

int fullYear(double twoDigitYear) {
    const int y = static_cast<int>(roundHalfEven(twoDigitYear));
    return y < 57 ? 2000 + y : 1900 + y;
}

int isLeapYear(int year) {
    return (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)) ? 1 : 0;
}

int daysInMonth(int month, int year) {
    static const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return lengths[month - 1] + (month == 2 ? isLeapYear(year) : 0);
}

void monthAndDayFromDayOfYear(double dayOfYear, int year, std::int16_t& day, std::int16_t& month) {
    const double whole = std::floor(dayOfYear);
    if (!(whole > -32768.0 && whole < 32768.0)) return;  // outside any 16-bit day number
    const int n = static_cast<int>(whole);
    if (n == 0) return;
    const int leap = isLeapYear(year);
    // Last day of months 1..11 (February and later shifted by the leap day)
    // and the offset of each month.
    static const int lastDay[11] = {31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    static const int offset[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    int chosen = 12;
    for (int i = 0; i < 11; ++i) {
        const int first = i == 0 ? 1 : (i == 1 ? 32 : lastDay[i - 1] + 1 + leap);
        const int last = lastDay[i] + (i == 0 ? 0 : leap);
        if (n >= first && n <= last) {
            chosen = i + 1;
            break;
        }
    }
    int dom = n - offset[chosen - 1];
    if (chosen >= 3) dom -= leap;
    day = static_cast<std::int16_t>(dom);
    month = static_cast<std::int16_t>(chosen);
}

std::string monthName(int month) {
    static const char* const names[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    if (month >= 1 && month <= 11) return names[month - 1];
    return "DEC";
}

double hoursOfDayUt(double julianDay) {
    double h = (julianDay - std::trunc(julianDay)) * 24.0 + 12.0;
    if (h >= 24.0) h -= 24.0;
    return h;
}

void carryIntoDay(double& seconds, double& date) {
    if (!std::isfinite(seconds)) return;
    if (seconds >= 86400.0 || seconds < 0.0) {
        const double days = std::floor(seconds / 86400.0);
        seconds -= days * 86400.0;
        date += days;
        if (seconds >= 86400.0) {  // rounding of a value just below a day
            seconds -= 86400.0;
            date += 1.0;
        }
    }
}

double greenwichSiderealAngle(double julianDay, double hoursUt) {
    // Referred to 1900 January 0.5; T includes the time of day, so the hours
    // use the plain 15 degrees per hour.
    const double t = (julianDay - 2415020.0) / 36525.0;
    const double a = hoursUt * 0.2617993878 + 1.739935894 + 628.3319511 * t + 6.7559e-06 * t * t;
    return reduceTwoPi(a);
}

double arcSine(double x) {
    const double d = 1.0 - x * x;
    const double divisor = d < 9.9999999e-21 ? 9.9999999e-21 : std::sqrt(d);
    return std::atan(x / divisor);
}

double arcTanFullCircle(double y, double x) {
    if (x == 0) {
        if (y == 0) return 0;
        return y > 0 ? angle::HalfPi : angle::ThreeHalfPi;
    }
    if (x > 0) {
        if (y == 0) return 0;
        if (y > 0) return std::atan(y / x);
        return angle::TwoPi + std::atan(y / x);
    }
    return angle::Pi + std::atan(y / x);
}

double arcTanSigned(double y, double x) {
    if (x > 0) return std::atan(y / x);
    if (x < 0) {
        if (y > 0) return std::atan(y / x) + angle::Pi;
        if (y < 0) return std::atan(y / x) - angle::Pi;
        return angle::Pi;
    }
    if (y > 0) return angle::HalfPi;
    if (y < 0) return -angle::HalfPi;
    return 0;
}

}  // namespace zentrack

// Calendar and Julian dates, sidereal angle, angle reduction and the arc
// functions of the orbit computation. Pure computation.
#pragma once

#include <cmath>
#include <numbers>
#include <cstdint>
#include <string>

namespace zentrack {

namespace angle {
constexpr double Pi = 3.14159265358979;
constexpr double TwoPi = 6.28318530717958;
constexpr double HalfPi = 1.570796326794895;
constexpr double ThreeHalfPi = 4.712388980384685;
constexpr double DegreesPerRadian = 57.29577951308238;
// Degrees to radians as the classic program computes it: 0.017453292519943278,
// five units in the last place below pi / 180. The classic model's element
// conversion, the simple model and the classic screens depend on its digits.
constexpr double ClassicRadiansPerDegree = 0.017453292519943278;
// Degrees to radians exactly: pi / 180 rounded to double, for everything
// that is not bound to the classic digits (the revised and deep-space
// models, the pass search's geometry, the Sun, the charts).
constexpr double ExactRadiansPerDegree = 0.017453292519943295;
static_assert(ExactRadiansPerDegree == std::numbers::pi / 180.0);
constexpr double HoursPerRadian = 3.819718634205492;
constexpr double RadiansPerHour = 0.2617993877991492;
}  // namespace angle

double julianDayFromDate(int day, int month, int year);
double julianDayFromDateAndHours(int month, int day, int year, double hours);
int isLeapYear(int year);
// The year of a two-digit year of an element set: 57 to 99 are 1957 to
// 1999, 0 to 56 are 2000 to 2056 (the first satellite flew in 1957).
int fullYear(double twoDigitYear);
// The number of days of a month (1..12) of the Gregorian calendar; 0 for
// any other month number.
int daysInMonth(int month, int year);
// Writes day and month unless floor(dayOfYear) is 0.
void monthAndDayFromDayOfYear(double dayOfYear, int year, std::int16_t& day, std::int16_t& month);
std::string monthName(int month);
double hoursOfDayUt(double julianDay);
// Brings seconds into 0 <= seconds < 86400, carrying every whole day,
// forwards or backwards, into the 0h date; launch times on either side of
// midnight and after a time zone shift end on their own day. A value that
// is not finite is left as it is.
void carryIntoDay(double& seconds, double& date);
double greenwichSiderealAngle(double julianDay, double hoursUt);
// a reduced to 0 <= a < 2 pi (inline: the propagator's inner loop uses it).
inline double reduceTwoPi(double a) {
    double r = a - std::floor(a / angle::TwoPi) * angle::TwoPi;
    // Rounding can leave exactly one turn for values just below a multiple.
    if (r >= angle::TwoPi) r -= angle::TwoPi;
    if (r < 0) r = 0;
    return r;
}
double arcSine(double x);
double arcTanFullCircle(double y, double x);
double arcTanSigned(double y, double x);

}  // namespace zentrack

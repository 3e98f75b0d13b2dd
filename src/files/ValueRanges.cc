/*
 * Turns each range into a yes-or-no test that keeps no state: the fixed limits go through one
 * shared check, while a Julian day is judged by trying the calendar conversion.
 */
#include "files/ValueRanges.h"

#include <cmath>

#include "timekeeping/TimeDateText.h"

namespace zentrack {

namespace {

// Both limits count as inside; NaN and the infinities give false.
bool within(double value, double low, double high) { return std::isfinite(value) && value >= low && value <= high; }

}  // namespace

bool isOrbitPeriod(double seconds) { return within(seconds, 5060.0, 10 * 86400.0); }

bool isInclination(double degrees) { return within(degrees, -180.0, 180.0); }

bool isTimeAdjustment(double seconds) { return within(seconds, -1e7, 1e7); }

bool isLongitudeAdjustment(double degrees) { return within(degrees, -360.0, 360.0); }

bool isUtcOffset(double hours) { return within(hours, -24.0, 24.0); }

bool isCalendarDay(double julianDay) { return calendarDateFromJulianDay(julianDay).valid; }

// A launch at 23:00 local time (82800 s) moved 5 hours later becomes 100800 s, past 86400 but
// still accepted.
bool isTimeOfDay(double seconds) { return within(seconds, -2 * 86400.0, 2 * 86400.0); }

bool isSiteLatitude(double degrees) { return within(degrees, -90.0, 90.0); }

bool isSiteLongitude(double degrees) { return within(degrees, -180.0, 180.0); }

bool isSiteElevation(double metres) { return within(metres, -500.0, 10000.0); }

}  // namespace zentrack

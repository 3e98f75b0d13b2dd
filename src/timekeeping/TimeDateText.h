// The time, date and angle texts of the entry fields, without the screen:
// the number at the start of a typed text, the time and date parsers, the
// time and date formatters, the calendar date of a Julian day and the
// reduction of degrees and seconds of a day. The batch commands and the
// orbit computations use them as the dialogs do.
#pragma once

#include <cstdint>
#include <string>

namespace zentrack {

// Value of the number at the start of a text (sign, digits, one point, an
// exponent with E or D; blanks skipped); 0 when there is none.
double numericValue(const std::string& text);

enum TimeEntryKind : std::int16_t { TimeNothing = 0, TimeLocal = 1, TimeUtc = 2 };
TimeEntryKind parseTime(const std::string& text, double& hours);

enum DateEntryKind : std::int16_t {
    DateNothing = 0,
    DateCalendar = 1,
    DateCalendarUtc = 2,
    DateOther = 3,
    DateGregorianGap = -24,
    DateNotLeapYear = -25,
    DateOutOfRange = -26,
};
// Writes result only when the kind is above 0. Any form whose result has no
// calendar date with a 16-bit year (a JD of 1E20, a year of 99999) gives
// DateOutOfRange.
DateEntryKind parseDate(const std::string& text, double base, double& result);

std::string formatTime(double seconds, int decimals, int mode, char pad);
std::string twoDigits(int value);
std::string formatDate(int day, int month, int year);

struct CalendarDate {
    std::int16_t day = 0, month = 0, year = 0;
    double fraction = 0;
    std::string text;
    bool valid = true;  // false for values outside the calendar range
};
CalendarDate calendarDateFromJulianDay(double julianDay);

double wrapDegrees(double a);
double wrapSecondsOfDay(double x);

// The text with every run of blanks shortened to one blank (mission titles
// are shown so).
std::string collapseBlanks(std::string text);

}  // namespace zentrack

// Entry fields and formatters of the dialogs: line entry with the live
// clock, accept-or-repeat, the time, date and angle parsers, the time and
// date formatters, and the small screen helpers.
#pragma once

#include <cstdint>
#include <string>

#include "core/Context.h"

namespace zentrack {

// Value of the number at the start of a text (sign, digits, one point, an
// exponent with E or D; blanks skipped); 0 when there is none.
double numericValue(const std::string& text);

std::string readEntryWithClock(Context& ctx);
std::string plainLineEntry(Context& ctx);
// Returns "\r" or " "; a blank also returns the program clock to real time.
std::string acceptOrRepeat(Context& ctx);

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

// 0 nothing entered (also a line whose angle is too large for a double),
// -1 "*" entered, 1 value read.
int readDegrees(Context& ctx, double& value);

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

// Puts the cursor at (row, column), sets the colour and prints the text.
void printAt(Context& ctx, int row, int column, int colour, const std::string& text);
void centreText(Context& ctx, const std::string& text, int row, int column, int width);
void clearRow(Context& ctx, int row);
// One menu line on the cursor's row: the key in Yellow at column 10; with
// a state above -100 its word (OFF, ON, USA, EUR or blanks) in LightGreen
// at column 17 and the label at column 25, else the label at column 17; the
// label in LightCyan up to a "(" and in Magenta from it; then a new line.
void menuLine(Context& ctx, const std::string& key, int state, const std::string& label);
// The same on the given row.
void menuLine(Context& ctx, int row, const std::string& key, int state, const std::string& label);
// "Select desired function:  " in Yellow from column 10 of the row; the
// place after it becomes promptRow and promptColumn, where the menu shows
// the key it was given.
void selectFunctionPrompt(Context& ctx, int row);
void pressAnyKey(Context& ctx);

}  // namespace zentrack

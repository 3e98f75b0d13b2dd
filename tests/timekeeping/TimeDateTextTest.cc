/*
 * Checks the conversions between typed or displayed text and numbers for times and dates. The
 * parsers return a kind and pass the value back through a reference; the formatters and the Julian
 * day conversion go the other way. The functions keep no state between calls here, so each table
 * row stands alone. Many rows hold odd or oversized input, since entries come as free text and
 * must end in a defined result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "timekeeping/Calendar.h"
#include "timekeeping/TimeDateText.h"

namespace zentrack {
namespace {

// Reading stops at the first character that cannot continue the number, so "1.2.3" is 1.2. Blanks
// inside are skipped ("1 2" is 12), D works like E as exponent letter, an exponent without digits
// is ignored, and too large a value becomes the largest double instead of infinity.
TEST(NumericValue, ReadsTheNumberAtTheStart) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"", 0},         {"abc", 0},      {"12:30", 12},   {"160KM", 160},   {"  -3.5x", -3.5},
        {"+7", 7},       {".5", 0.5},     {"1.2.3", 1.2},  {"1 2", 12},      {"2E3", 2000},
        {"2d-2", 0.02},  {"1000F", 1000}, {"3E", 3},       {"-", 0},         {"1e999", std::numeric_limits<double>::max()},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(numericValue(c.text), c.value) << '"' << c.text << '"';
}

// The parts are simply added up: "25:75" is 25 + 75/60 = 26.25, and "-1:30" is -1 + 0.5 = -0.5. A
// caller that needs a time within one day must test the range itself.
TEST(ParseTime, KindAndHours) {
    const struct {
        const char* text;
        TimeEntryKind kind;
        double hours;
    } cases[] = {
        {"14:05", TimeLocal, 14 + 5 / 60.0},
        {"02:00:00u", TimeUtc, 2.0},
        {"2,30", TimeLocal, 2.5},
        {"10:00g", TimeUtc, 10.0},
        {"25:75", TimeLocal, 26.25},   // no range test
        {"-1:30", TimeLocal, -0.5},    // the sign stays with the hours
        {"12:00 U ", TimeLocal, 12.0}, // only the last character decides
        {"1:2:3", TimeLocal, 1 + 2 / 60.0 + 3 / 3600.0},
    };
    for (const auto& c : cases) {
        double hours = -1;
        EXPECT_EQ(parseTime(c.text, hours), c.kind) << c.text;
        EXPECT_NEAR(hours, c.hours, 1e-12) << c.text;
    }
    // Empty text sets hours to 0, unlike parseDate, which leaves its result alone.
    double hours = 5;
    EXPECT_EQ(parseTime("", hours), TimeNothing);
    EXPECT_EQ(hours, 0.0);
}

struct DateCase {
    const char* text;
    DateEntryKind kind;
    double result;  // checked only when kind > 0
};

// Prefixed day counts are shifted to full Julian days: MJD48057 is 48057 + 2400000.5 = 2448057.5.
// Day 0 means the day before the first, so "6/0/1990" is 31 May. A decimal point in the month
// changes the kind to DateOther although the day is the same.
TEST(ParseDate, FormsAndChecksAgainstABase) {
    const double base = 2448057.5;  // 06/15/1990
    const DateCase cases[] = {
        {"+1", DateOther, 2448058.5},
        {"-2.25", DateOther, 2448055.25},
        {"#", DateOther, 2448057.5},
        {"*", DateOther, base},
        {"jd2451545", DateOther, 2451545.0},
        {"DJD32000", DateOther, 2447020.0},
        {"MJD48057", DateOther, 2448057.5},
        {"TJD8057", DateOther, 2448057.5},
        {"06/15/1990", DateCalendar, 2448057.5},
        {"6/15/1990U", DateCalendarUtc, 2448057.5},
        {"6.0/15/1990", DateOther, 2448057.5},
        {"6", DateCalendar, 2448043.5},        // 06/01/1990
        {"6/15", DateCalendar, 2448057.5},     // year defaults to 1990
        {"6/0/1990", DateCalendar, 2448042.5}, // 05/31/1990
        {"2/29/1996", DateCalendar, 2450142.5},
        {"2/29/1990", DateNotLeapYear, 0},
        {"2/30/1992", DateOutOfRange, 0},
        {"10/10/1582", DateGregorianGap, 0},
        {"13/1/1990", DateOutOfRange, 0},
        {"-1/1/1990", DateOther, base - 1},    // the subtraction form wins
        {"4/31/1990", DateOutOfRange, 0},
        {"1/1/99999", DateOutOfRange, 0},      // year beyond 16 bits
        {"JD1E20", DateOutOfRange, 0},         // far outside the calendar
        {"+1e300", DateOutOfRange, 0},
    };
    for (const auto& c : cases) {
        double result = -7;
        EXPECT_EQ(parseDate(c.text, base, result), c.kind) << c.text;
        // Only kinds above zero carry a date, so callers must test the kind before using the
        // result.
        if (c.kind > 0) EXPECT_DOUBLE_EQ(result, c.result) << c.text;
        else EXPECT_EQ(result, -7) << c.text << " must leave the result untouched";
    }
    double result = 1;
    EXPECT_EQ(parseDate("", base, result), DateNothing);
    EXPECT_EQ(result, 1);
}

// Sidereal days are shorter than solar days, so the count is divided by their ratio after its
// starting offset is taken off.
TEST(ParseDate, GreenwichSiderealDate) {
    double result = 0;
    ASSERT_EQ(parseDate("GSD2455000", 0, result), DateOther);
    EXPECT_NEAR(result, (2455000 - 0.671104312) / 1.00273790934, 1e-6);
}

// Mode 1 gives hours, minutes and seconds, mode 0 decimal minutes and mode -1 decimal hours.
// Rounding carries upward, so 3599.6 s is 01:00:00 and never shows 60 seconds. 86399.7 s wraps to
// 00:00:00 without telling the caller that the date should move on.
TEST(FormatTime, ModesRoundingAndWrap) {
    const struct {
        double seconds;
        int decimals, mode;
        char pad;
        const char* text;
    } cases[] = {
        {3599.6, 0, 1, '0', "01:00:00"},
        {86399.7, 0, 1, '0', "00:00:00"},
        {-1800, 0, 1, '0', "23:30:00"},
        {7.25 * 3600, 2, -1, '0', "07.25"},
        {3723, 0, 1, ' ', " 1:02:03"},
        {45296.25, 1, 1, '0', "12:34:56.3"},
        {45296.25, 2, 0, '0', "12:34.93"},
        {-1800 - 86400.0 * 10, 0, 1, '0', "23:30:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatTime(c.seconds, c.decimals, c.mode, c.pad), c.text) << c.seconds;
    }
    // Huge values end within a day instead of looping; not-a-number shows midnight.
    EXPECT_EQ(formatTime(1e300, 0, 1, '0').size(), 8u);
    EXPECT_EQ(formatTime(std::nan(""), 0, 1, '0'), "00:00:00");
}

// Arguments are day first but the text is month first. The year is written as two pairs: 12345
// splits into 123, which does not fit and becomes %%, and 45. The sign of a negative year is
// dropped.
TEST(FormatDate, DigitsAndOverflow) {
    EXPECT_EQ(formatDate(5, 7, 1990), "07/05/1990");
    EXPECT_EQ(formatDate(31, 12, 90), "12/31/0090");
    EXPECT_EQ(formatDate(1, 1, -44), "01/01/0044");
    EXPECT_EQ(formatDate(1, 1, 12345), "01/01/%%45");
    EXPECT_EQ(twoDigits(7), "07");
    EXPECT_EQ(twoDigits(100), "%%");
}

// The fraction counts from midnight, not from noon as the Julian day does, so 2451545.0 gives 0.5.
TEST(CalendarDate, FromJulianDay) {
    CalendarDate d = calendarDateFromJulianDay(2451545.0);
    EXPECT_EQ(d.text, "01/01/2000");
    EXPECT_DOUBLE_EQ(d.fraction, 0.5);
    d = calendarDateFromJulianDay(2451544.5);
    EXPECT_EQ(d.text, "01/01/2000");
    EXPECT_DOUBLE_EQ(d.fraction, 0.0);
    EXPECT_TRUE(d.valid);
    d = calendarDateFromJulianDay(2451544.4999);
    EXPECT_EQ(d.text, "12/31/1999");
}

TEST(CalendarDate, RoundTripsEveryDayFrom1583To2100) {
    // Adding 1.0 to a value ending in .5 is exact at this size, so no error builds up over the
    // loop.
    for (double jd = julianDayFromDate(1, 1, 1583); jd <= 2488434.5; jd += 1.0) {
        for (double part : {0.0, 0.5, 0.99}) {
            const CalendarDate d = calendarDateFromJulianDay(jd + part);
            ASSERT_DOUBLE_EQ(julianDayFromDate(d.day, d.month, d.year), jd) << jd + part;
        }
    }
}

// Callers must look at valid first, as the text is only a row of zeros. Not-a-number is rejected
// too, though it compares false with every limit.
TEST(CalendarDate, FarOutsideTheCalendarIsMarkedInvalid) {
    for (double jd : {1e20, -1e20, 1e9 + 1, std::numeric_limits<double>::infinity(), std::nan("")}) {
        const CalendarDate d = calendarDateFromJulianDay(jd);
        EXPECT_FALSE(d.valid) << jd;
        EXPECT_EQ(d.text, "00/00/0000");
    }
    // The year 20000 fits a 16-bit year, the year 40000 does not.
    EXPECT_TRUE(calendarDateFromJulianDay(9026000.5).valid);
    EXPECT_FALSE(calendarDateFromJulianDay(16331000.5).valid);
}

// The ranges include 0 but not the upper end: 360 becomes 0, and -725 becomes -725 + 3 * 360 =
// 355.
TEST(Wrap, DegreesAndSecondsOfDay) {
    EXPECT_DOUBLE_EQ(wrapDegrees(-725), 355);
    EXPECT_DOUBLE_EQ(wrapDegrees(360), 0);
    EXPECT_DOUBLE_EQ(wrapDegrees(3600.5), 0.5);
    EXPECT_DOUBLE_EQ(wrapSecondsOfDay(-1), 86399);
    EXPECT_DOUBLE_EQ(wrapSecondsOfDay(86400 * 7 + 5), 5);
    // Tiny negative values and huge values still end inside the range.
    EXPECT_LT(wrapSecondsOfDay(-1e-20), 86400.0);
    const double huge = wrapSecondsOfDay(1e300);
    EXPECT_GE(huge, 0.0);
    EXPECT_LT(huge, 86400.0);
}

}  // namespace
}  // namespace zentrack

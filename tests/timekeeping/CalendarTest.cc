/*
 * Pins the calendar arithmetic: dates to Julian days, month lengths, day-of-year lookups, month
 * names, sidereal angle, angle helpers and the carry of seconds into a date. The functions under
 * test are free functions that share no state, so the tests can run in any order. Most tests walk
 * a table of inputs with hand-set results, while one steps through more than five centuries of
 * days to catch a slip at any month or year end. Julian days start at noon, so midnight dates here
 * end in .5.
 */
#include "timekeeping/Calendar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zentrack {
namespace {

struct DateCase {
    int day, month, year;
    double julianDay;
};

class JulianDayTable : public ::testing::TestWithParam<DateCase> {};

// The two functions take day and month in opposite order, as the swapped arguments show. A mix-up
// goes unnoticed for 1 January but not for 15 October.
TEST_P(JulianDayTable, BothFormulationsGiveTheSameZeroHourValue) {
    const DateCase c = GetParam();
    EXPECT_DOUBLE_EQ(julianDayFromDate(c.day, c.month, c.year), c.julianDay);
    EXPECT_DOUBLE_EQ(julianDayFromDateAndHours(c.month, c.day, c.year, 0.0), c.julianDay);
}

// 28 February and 1 March 1900 lie exactly one day apart (2415078.5 and 2415079.5), which holds
// only if 1900 has no 29 February. 15 October 1582 is the first day of the Gregorian calendar.
INSTANTIATE_TEST_SUITE_P(GregorianDates, JulianDayTable,
                         ::testing::Values(DateCase{1, 1, 2000, 2451544.5},
                                           DateCase{15, 10, 1582, 2299160.5},
                                           DateCase{1, 3, 1900, 2415079.5},
                                           DateCase{28, 2, 1900, 2415078.5},
                                           DateCase{29, 2, 1996, 2450142.5},
                                           DateCase{1, 3, 2100, 2488128.5},
                                           DateCase{31, 12, 1999, 2451543.5}));

TEST(JulianDay, HoursAreAddedAsAFractionOfTheDay) {
    // 12 hours are 12/24 = 0.5 day on top of 2451544.5.
    EXPECT_DOUBLE_EQ(julianDayFromDateAndHours(1, 1, 2000, 12.0), 2451545.0);
}

TEST(JulianDay, ConsecutiveDaysDifferByOneAcrossMonthAndYearEnds) {
    // Walks every day from 1583 to 2100 through the month lengths.
    double previous = julianDayFromDate(31, 12, 1582);
    // The walk starts from 31 December 1582, so the first difference tested is the step into 1583.
    for (int year = 1583; year <= 2100; ++year) {
        for (int month = 1; month <= 12; ++month) {
            int length = 31;
            // Relies on isLeapYear returning exactly 0 or 1, since the result is added to 28.
            if (month == 2) length = 28 + isLeapYear(year);
            else if (month == 4 || month == 6 || month == 9 || month == 11) length = 30;
            for (int day = 1; day <= length; ++day) {
                const double jd = julianDayFromDate(day, month, year);
                // The fatal form stops at the first bad day, which is the one worth reading.
                ASSERT_DOUBLE_EQ(jd - previous, 1.0) << day << "/" << month << "/" << year;
                previous = jd;
            }
        }
    }
}

TEST(LeapYear, CenturiesAreLeapOnlyWhenDivisibleBy400) {
    EXPECT_EQ(isLeapYear(1900), 0);
    EXPECT_EQ(isLeapYear(1996), 1);
    EXPECT_EQ(isLeapYear(2000), 1);
    EXPECT_EQ(isLeapYear(2100), 0);
    EXPECT_EQ(isLeapYear(1999), 0);
}

// A month outside 1 to 12 yields a length of 0 rather than an error, so callers can use 0 as the
// sign of a bad month.
TEST(DaysInMonth, GregorianLengthsAndNothingOutsideTheTwelveMonths) {
    struct Case {
        int month, year, days;
    } const cases[] = {{1, 2021, 31}, {2, 2021, 28}, {2, 2024, 29}, {2, 1900, 28}, {2, 2000, 29}, {4, 2021, 30},
                       {6, 2021, 30}, {9, 2021, 30}, {11, 2021, 30}, {12, 2021, 31}, {0, 2021, 0}, {13, 2021, 0}};
    for (const Case& c : cases) EXPECT_EQ(daysInMonth(c.month, c.year), c.days) << c.month << "/" << c.year;
}

struct DayOfYearCase {
    double dayOfYear;
    int year;
    int day, month;
};

// Day 60 separates the leap rule: January and February hold 59 days in 1995, so it is 1 March, but
// 29 February in 1996. Fractions are cut off, not rounded: 366.99 stays on 31 December.
TEST(DayOfYear, MonthAndDayTable) {
    const DayOfYearCase cases[] = {
        {1, 1995, 1, 1},     {31, 1995, 31, 1},    {32, 1995, 1, 2},    {59, 1995, 28, 2},
        {60, 1996, 29, 2},   {60, 1995, 1, 3},     {61, 1996, 1, 3},    {366.99, 1996, 31, 12},
        {365, 1995, 31, 12}, {335.5, 1995, 1, 12}, {274, 1996, 30, 9},  {305, 1995, 1, 11},
    };
    for (const auto& c : cases) {
        // No valid answer is -1, so a call that writes nothing fails the checks.
        std::int16_t day = -1, month = -1;
        monthAndDayFromDayOfYear(c.dayOfYear, c.year, day, month);
        EXPECT_EQ(day, c.day) << c.dayOfYear << " in " << c.year;
        EXPECT_EQ(month, c.month) << c.dayOfYear << " in " << c.year;
    }
}

// 0.7 has whole day 0, which belongs to no month. The outputs then keep what the caller put in, so
// a caller must set them beforehand.
TEST(DayOfYear, WholeDayZeroLeavesMonthAndDayUnchanged) {
    std::int16_t day = 7, month = 9;
    monthAndDayFromDayOfYear(0.7, 1996, day, month);
    EXPECT_EQ(day, 7);
    EXPECT_EQ(month, 9);
}

TEST(MonthName, TableOrderAndDecemberForEverythingElse) {
    EXPECT_EQ(monthName(1), "JAN");
    EXPECT_EQ(monthName(6), "JUN");
    EXPECT_EQ(monthName(11), "NOV");
    EXPECT_EQ(monthName(12), "DEC");
    EXPECT_EQ(monthName(0), "DEC");
    EXPECT_EQ(monthName(13), "DEC");
}

// The fraction counts from noon: .0 is 12 h, .5 is midnight and .25 is 12 + 6 = 18 h.
TEST(HoursOfDay, NoonAndMidnight) {
    EXPECT_DOUBLE_EQ(hoursOfDayUt(2451545.0), 12.0);
    EXPECT_DOUBLE_EQ(hoursOfDayUt(2451544.5), 0.0);
    EXPECT_NEAR(hoursOfDayUt(2451545.25), 18.0, 1e-8);
}

// The angle is in radians. Half a day earlier it is about 180.49 degrees less, not 180, because
// the Earth turns slightly more than once in a solar day.
TEST(SiderealAngle, KnownInstants) {
    EXPECT_NEAR(greenwichSiderealAngle(2451545.0, 12.0), 4.894956, 1e-6);
    EXPECT_NEAR(greenwichSiderealAngle(2451545.0, 12.0) * angle::DegreesPerRadian, 280.4603, 1e-4);
    EXPECT_NEAR(greenwichSiderealAngle(2451544.5, 0.0), 1.744762, 1e-6);
}

TEST(ReduceTwoPi, ResultsLieInOneTurn) {
    EXPECT_NEAR(reduceTwoPi(-0.5), 5.78318530717958, 1e-14);
    EXPECT_NEAR(reduceTwoPi(7.0), 7.0 - angle::TwoPi, 1e-14);
    EXPECT_DOUBLE_EQ(reduceTwoPi(0.0), 0.0);
    // A tiny negative angle must not come out as a full turn.
    const double r = reduceTwoPi(-1e-18);
    // Adding a full turn to -1e-18 rounds to exactly TwoPi, which is outside the half-open range.
    EXPECT_GE(r, 0.0);
    EXPECT_LT(r, angle::TwoPi);
}

TEST(ArcFunctions, SineSaturatesAtAndBeyondOne) {
    EXPECT_DOUBLE_EQ(arcSine(1.0), std::atan(1.0 / 9.9999999e-21));
    EXPECT_NEAR(arcSine(1.0), angle::HalfPi, 1e-14);
    // An argument slightly above 1, as rounding can produce, gives a quarter turn, where std::asin
    // would give not-a-number.
    EXPECT_NEAR(arcSine(1.0000001), angle::HalfPi, 1e-14);
    EXPECT_NEAR(arcSine(-1.0), -angle::HalfPi, 1e-14);
    EXPECT_NEAR(arcSine(0.5), std::asin(0.5), 1e-14);
}

struct ArcTanCase {
    double y, x, fullCircle, signedAngle;
};

// Both functions take y first. They differ only below the x axis: (-1, 1) is 7 pi/4 on the full
// circle and -pi/4 when signed. The origin gives 0, and (0, -1) gives +pi in both.
TEST(ArcFunctions, TangentQuadrantTable) {
    const double pi = angle::Pi;
    const ArcTanCase cases[] = {
        {0, 0, 0, 0},
        {1, 0, pi / 2, pi / 2},
        {-1, 0, angle::ThreeHalfPi, -pi / 2},
        {0, 1, 0, 0},
        {1, 1, pi / 4, pi / 4},
        {-1, 1, 2 * pi - pi / 4, -pi / 4},
        {1, -1, 3 * pi / 4, 3 * pi / 4},
        {-1, -1, 5 * pi / 4, -3 * pi / 4},
        {0, -1, pi, pi},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(arcTanFullCircle(c.y, c.x), c.fullCircle, 1e-13) << c.y << "," << c.x;
        EXPECT_NEAR(arcTanSigned(c.y, c.x), c.signedAngle, 1e-13) << c.y << "," << c.x;
    }
}

// Both arguments are changed in place, and their sum in time stays the same. For -172805 s, three
// days are borrowed: 3 * 86400 - 172805 = 86395 s, date - 3.
TEST(CarryIntoDay, CarriesAnyNumberOfWholeDaysIntoTheDate) {
    struct Case { double seconds, date, secondsAfter, dateAfter; };
    const double date = 2447892.5;  // 0h of 1 January 1990
    const Case cases[] = {
        {0, date, 0, date},
        {86399.5, date, 86399.5, date},
        {86400, date, 0, date + 1},
        {-1, date, 86399, date - 1},
        {-86400, date, 0, date - 1},
        {3 * 86400.0 + 5, date, 5, date + 3},         // several days forwards
        {-2 * 86400.0 - 5, date, 86395, date - 3},    // several days backwards
        {400 * 86400.0 + 7200, date, 7200, date + 400},
        {-1e-12, date, 0, date},  // a day minus a trace rounds to a whole day: the same date, 0 s
    };
    for (const Case& c : cases) {
        double seconds = c.seconds, day = c.date;
        carryIntoDay(seconds, day);
        EXPECT_EQ(seconds, c.secondsAfter) << c.seconds;
        EXPECT_EQ(day, c.dateAfter) << c.seconds;
        EXPECT_TRUE(seconds >= 0 && seconds < 86400) << c.seconds;
    }
}

TEST(CarryIntoDay, LeavesValuesThatAreNotFinite) {
    const double inf = std::numeric_limits<double>::infinity();
    for (double bad : {std::nan(""), inf, -inf}) {
        double seconds = bad, day = 2447892.5;
        carryIntoDay(seconds, day);
        EXPECT_EQ(day, 2447892.5) << bad;
        // Not-a-number never equals itself, so only its kind is compared. An infinity must not
        // turn into not-a-number on the way.
        EXPECT_EQ(std::isnan(seconds), std::isnan(bad)) << bad;
    }
}

}  // namespace
}  // namespace zentrack

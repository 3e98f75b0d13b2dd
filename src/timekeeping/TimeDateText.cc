// The time, date and angle texts of the entry fields without the screen:
// the number at the start of a typed text, the time and date parsers, the
// time and date formatters, the calendar date of a Julian day and the
// reduction of degrees and seconds of a day.
#include "timekeeping/TimeDateText.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/UpperCase.h"
#include "timekeeping/Calendar.h"
#include "timekeeping/NumberFormat.h"

namespace zentrack {

namespace {

std::string afterFirst(const std::string& text, std::size_t pos) {
    return pos == std::string::npos ? std::string() : text.substr(pos + 1);
}

// Position of the first ':' or, when there is none, of the first ','.
std::size_t timeSeparator(const std::string& text) {
    std::size_t pos = text.find(':');
    if (pos == std::string::npos) pos = text.find(',');
    return pos;
}

char digit(int value) { return static_cast<char>('0' + value); }

// A value that rounds outside the 16-bit range cannot be a calendar field.
bool roundedFitsInt16(double value, std::int16_t& out) {
    const double r = roundHalfEven(value);
    if (!(r >= -32768.0 && r <= 32767.0)) return false;
    out = static_cast<std::int16_t>(r);
    return true;
}

}  // namespace

double numericValue(const std::string& text) {
    // Gather the number's characters, skipping blanks, and stop at the
    // first character that cannot continue it.
    std::string number;
    std::size_t i = 0;
    const auto skipBlanks = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    };
    skipBlanks();
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    bool point = false, anyDigit = false;
    for (;; ++i) {
        skipBlanks();
        if (i >= text.size()) break;
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            number += c;
            anyDigit = true;
        } else if (c == '.' && !point) {
            number += c;
            point = true;
        } else {
            break;
        }
    }
    if (!anyDigit) return 0.0;
    // Exponent: E or D (either case), an optional sign and at least one digit.
    skipBlanks();
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        while (j < text.size() && text[j] == ' ') ++j;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent += text[j++];
        bool expDigit = false;
        for (;; ++j) {
            while (j < text.size() && text[j] == ' ') ++j;
            if (j >= text.size() || text[j] < '0' || text[j] > '9') break;
            exponent += text[j];
            expDigit = true;
        }
        if (expDigit) number += exponent;
    }
    double value = 0.0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: the nearest value that is.
        const bool tiny = number.find("e-") != std::string::npos;
        value = tiny ? 0.0 : std::numeric_limits<double>::max();
    }
    return negative ? -value : value;
}

TimeEntryKind parseTime(const std::string& text, double& hours) {
    if (text.empty()) {
        hours = 0.0;
        return TimeNothing;
    }
    std::string t = upper(text);
    const TimeEntryKind kind = (t.back() == 'U' || t.back() == 'G') ? TimeUtc : TimeLocal;
    hours = numericValue(t);
    std::size_t pos = timeSeparator(t);
    if (pos == std::string::npos) return kind;
    t = afterFirst(t, pos);
    hours += numericValue(t) / 60.0;
    pos = timeSeparator(t);
    if (pos == std::string::npos) return kind;
    t = afterFirst(t, pos);
    hours += numericValue(t) / 3600.0;
    return kind;
}

DateEntryKind parseDate(const std::string& text, double base, double& result) {
    if (text.empty()) return DateNothing;
    std::string t = upper(text);

    double r = 0.0;
    DateEntryKind kind = DateOther;
    const auto startsWith = [&](const char* prefix) { return t.rfind(prefix, 0) == 0; };
    if (startsWith("#")) {
        r = std::floor(base) + 0.5;
    } else if (startsWith("*")) {
        r = base;
    } else if (startsWith("+")) {
        r = base + numericValue(t.substr(1));
    } else if (startsWith("-")) {
        r = base - numericValue(t.substr(1));
    } else if (startsWith("JD")) {
        r = numericValue(t.substr(2));
    } else if (startsWith("DJD")) {
        r = numericValue(t.substr(3)) + 2415020.0;
    } else if (startsWith("MJD")) {
        r = numericValue(t.substr(3)) + 2400000.5;
    } else if (startsWith("TJD")) {
        r = numericValue(t.substr(3)) + 2440000.5;
    } else if (startsWith("GSD")) {
        r = (numericValue(t.substr(3)) - 0.671104312) / 1.00273790934;
    } else {
        std::int16_t month = 1, day = 1, year = 1990;
        kind = t.back() == 'U' ? DateCalendarUtc : DateCalendar;
        if (!roundedFitsInt16(numericValue(t), month)) return DateOutOfRange;
        const std::size_t slash = t.find('/');
        if (slash != std::string::npos) {
            if (t.substr(0, slash).find('.') != std::string::npos) kind = DateOther;
            t = t.substr(slash + 1);
            if (!roundedFitsInt16(numericValue(t), day)) return DateOutOfRange;
            const std::size_t second = t.find('/');
            if (second != std::string::npos) {
                t = t.substr(second + 1);
                if (!roundedFitsInt16(numericValue(t), year)) return DateOutOfRange;
            }
        }
        if (year == 1582 && month == 10 && day >= 5 && day <= 14) return DateGregorianGap;
        if (month < 0 || month > 12) return DateOutOfRange;
        if (!isLeapYear(year) && month == 2 && day == 29) return DateNotLeapYear;
        // Month 0 (a date typed as 0/D/Y) counts as a month of 31 days.
        const int length = month == 0 ? 31 : daysInMonth(month, year);
        if (day < 0 || day > length) return DateOutOfRange;
        r = julianDayFromDate(day, month, year);
    }
    // Relative and Julian-day forms are otherwise unchecked: refuse results
    // whose calendar date cannot be held (16-bit year) or is not a number.
    if (!calendarDateFromJulianDay(r).valid) return DateOutOfRange;
    result = r;
    return kind;
}

std::string formatTime(double seconds, int decimals, int mode, char pad) {
    const int n = decimals < 0 ? 0 : (decimals > 15 ? 15 : decimals);
    double x = seconds + 0.5 * std::pow(10.0, -n);
    x = wrapSecondsOfDay(x);
    long w = static_cast<long>(std::floor(x));
    const long h1 = w / 36000;
    w -= 36000 * h1;
    const long h2 = w / 3600;
    w -= 3600 * h2;
    std::string text;
    text += h1 == 0 ? pad : digit(static_cast<int>(h1));
    text += digit(static_cast<int>(h2));
    double f = 0.0;
    if (mode == -1) {
        f = (x - static_cast<double>(10 * h1 + h2) * 3600.0) / 3600.0;
    } else {
        const long m1 = w / 600;
        w -= 600 * m1;
        const long m2 = w / 60;
        w -= 60 * m2;
        text += ':';
        text += digit(static_cast<int>(m1));
        text += digit(static_cast<int>(m2));
        if (mode == 0) {
            f = (x - static_cast<double>(10 * h1 + h2) * 3600.0 -
                 static_cast<double>(10 * m1 + m2) * 60.0) /
                60.0;
        } else {
            const long s1 = w / 10;
            const long s2 = w - 10 * s1;
            text += ':';
            text += digit(static_cast<int>(s1));
            text += digit(static_cast<int>(s2));
            f = x - std::floor(x);
        }
    }
    if (n >= 1) {
        text += '.';
        for (int i = 0; i < n; ++i) {
            f *= 10.0;
            int d = static_cast<int>(std::floor(f));
            d = d < 0 ? 0 : (d > 9 ? 9 : d);
            text += digit(d);
            f -= d;
        }
    }
    return text;
}

std::string twoDigits(int value) {
    // Only 0..99 fit; anything else (the program never passes it) shows "%%".
    if (value > 99 || value < 0) return "%%";
    return std::string{digit(value / 10), digit(value % 10)};
}

std::string formatDate(int day, int month, int year) {
    const int a = std::abs(year);
    const int k = a / 100;
    const int y = a - 100 * k;
    return twoDigits(month) + "/" + twoDigits(day) + "/" + twoDigits(k) + twoDigits(y);
}

CalendarDate calendarDateFromJulianDay(double julianDay) {
    CalendarDate out;
    // Beyond these bounds the year cannot be held in 16 bits anyway, and the
    // arithmetic below would lose its precision.
    if (!std::isfinite(julianDay) || std::fabs(julianDay) > 1e9) {
        out.valid = false;
        out.text = formatDate(0, 0, 0);
        return out;
    }
    double z = std::trunc(julianDay);
    double f = julianDay - z + 0.5;
    if (f >= 1.0) {
        f -= 1.0;
        z += 1.0;
    } else if (f < 0.0) {  // negative Julian days
        f += 1.0;
        z -= 1.0;
    }
    const double a = std::floor(z / 36524.25 - 51.12264);
    const double aa = z + 1.0 + a - std::floor(a / 4.0);
    const double b = aa + 1524.0;
    const double c = std::floor(b / 365.25 - 0.3343);
    const double d = std::floor(365.25 * c);
    const double e = std::floor((b - d) / 30.61);
    const double day = b - d - std::floor(30.61 * e);
    const double month = e > 13.0 ? e - 13.0 : e - 1.0;
    const double year = month > 2.0 ? c - 4716.0 : c - 4715.0;
    if (year < -32768.0 || year > 32767.0) {
        out.valid = false;
        out.text = formatDate(0, 0, 0);
        return out;
    }
    out.day = static_cast<std::int16_t>(day);
    out.month = static_cast<std::int16_t>(month);
    out.year = static_cast<std::int16_t>(year);
    out.fraction = f;
    out.text = formatDate(out.day, out.month, out.year);
    return out;
}

namespace {

// Reduces x to 0 <= x < period; fmod is exact, so even huge values end in
// range (subtracting whole periods one by one would never finish for them).
double wrapPeriod(double x, double threshold, double period) {
    if (!std::isfinite(x)) return 0.0;
    if (std::fabs(x) >= threshold) x = std::fmod(x, period);
    while (x >= period) x -= period;
    while (x < 0) x += period;
    // A tiny negative value plus one period can round up to the period.
    if (x >= period) x = 0.0;
    return x;
}

}  // namespace

double wrapDegrees(double a) { return wrapPeriod(a, 1440.0, 360.0); }

double wrapSecondsOfDay(double x) { return wrapPeriod(x, 432000.0, 86400.0); }

std::string collapseBlanks(std::string text) {
    for (std::size_t at = text.find("  "); at != std::string::npos; at = text.find("  ")) text.erase(at, 1);
    return text;
}

}  // namespace zentrack

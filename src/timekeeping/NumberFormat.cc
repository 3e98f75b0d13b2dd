// Number to text: print pictures, the general number form and half-to-even
// rounding.
//
// Pictures round with "%.*f", which rounds the exact binary value of the
// double to the shown decimals (so 2.675, stored as 2.67499999..., shows as
// 2.67, and an exact binary half such as 0.125 goes to the even digit).
#include "timekeeping/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace zentrack {

double roundHalfEven(double x) {
    if (!std::isfinite(x)) return x;
    // Every double of this size is already whole.
    if (std::fabs(x) >= 4503599627370496.0) return x;
    const double lower = std::floor(x);
    const double diff = x - lower;  // exact for these magnitudes
    if (diff > 0.5) return lower + 1.0;
    if (diff < 0.5) return lower;
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

std::int16_t roundToInt16(double x) {
    if (std::isnan(x)) return 0;
    const double r = roundHalfEven(x);
    if (r >= 32767.0) return 32767;
    if (r <= -32768.0) return -32768;
    return static_cast<std::int16_t>(r);
}

namespace {

std::string fixedText(double value, int decimals) {
    // A finite double has at most 309 digits before the point.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", std::clamp(decimals, 0, 60), value);
    return buffer;
}

// True when a rounded fixed text has only zero digits ("-0.00").
bool allZeroDigits(const std::string& text) {
    for (char c : text) {
        if (c >= '1' && c <= '9') return false;
    }
    return true;
}

}  // namespace

double wholeHundredths(double value) {
    const double scaled = value * 100.0;
    constexpr double Tolerance = 4.0 * std::numeric_limits<double>::epsilon();
    return std::floor(scaled + std::fabs(scaled) * Tolerance);
}

std::string formatPicture(const std::string& picture, double value) {
    // The digit field: the first run of '#' with at most one '.' inside it
    // (a '.' directly followed by '#' also starts a field, as in ".##").
    std::size_t start = std::string::npos;
    for (std::size_t i = 0; i < picture.size(); ++i) {
        if (picture[i] == '#' ||
            (picture[i] == '.' && i + 1 < picture.size() && picture[i + 1] == '#')) {
            start = i;
            break;
        }
    }
    if (start == std::string::npos) return picture;

    int before = 0, after = 0;
    bool point = false;
    std::size_t end = start;
    while (end < picture.size()) {
        const char c = picture[end];
        if (c == '#') {
            (point ? after : before) += 1;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
        ++end;
    }
    const std::string head = picture.substr(0, start);
    const std::string tail = picture.substr(end);

    if (!std::isfinite(value)) {
        return head + "%" + (std::isnan(value) ? "NAN" : (value < 0 ? "-INF" : "INF")) + tail;
    }

    std::string text = fixedText(value, after);
    // A value that rounds to zero shows no minus sign.
    if (text[0] == '-' && allZeroDigits(text)) text.erase(0, 1);
    if (point && after == 0) text += '.';

    // Integer part (with its sign) must fit the positions before the point.
    const std::size_t dot = text.find('.');
    std::string whole = dot == std::string::npos ? text : text.substr(0, dot);
    const std::string fraction = dot == std::string::npos ? "" : text.substr(dot);
    // Without room for it the leading zero of a value below 1 is dropped.
    if (static_cast<int>(whole.size()) > before) {
        if (whole == "0") whole.clear();
        else if (whole == "-0") whole = "-";
    }
    if (static_cast<int>(whole.size()) > before) {
        return head + "%" + whole + fraction + tail;
    }
    return head + std::string(static_cast<std::size_t>(before) - whole.size(), ' ') + whole +
           fraction + tail;
}

std::string formatGeneralBare(double value, bool singlePrecision) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    const int digits = singlePrecision ? 7 : 15;
    const char letter = singlePrecision ? 'E' : 'D';
    double v = value;
    if (singlePrecision) {
        const float f = static_cast<float>(value);
        if (std::isinf(f)) return value < 0 ? "-INF" : "INF";
        v = f;
    }
    if (v == 0.0) return "0";

    // Round to the significant digits: d.ddddd e+XX.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, std::fabs(v));
    const std::string sci = buffer;
    const std::size_t ePos = sci.find('e');
    std::string mantissa;  // the significant digits without the point
    for (std::size_t i = 0; i < ePos; ++i) {
        if (sci[i] != '.') mantissa += sci[i];
    }
    const int exponent = std::atoi(sci.c_str() + ePos + 1);
    while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
    const int significant = static_cast<int>(mantissa.size());

    const std::string sign = v < 0 ? "-" : "";
    const int digitsBefore = exponent >= 0 ? exponent + 1 : 0;
    const int digitsAfter =
        exponent >= 0 ? std::max(0, significant - exponent - 1) : significant - exponent - 1;

    if (digitsBefore > digits || digitsAfter > digits) {
        std::string out = sign + mantissa.substr(0, 1);
        if (significant > 1) out += "." + mantissa.substr(1);
        char expText[16];
        std::snprintf(expText, sizeof expText, "%c%c%02d", letter, exponent < 0 ? '-' : '+',
                      std::abs(exponent));
        return out + expText;
    }
    std::string out = sign;
    if (exponent >= 0) {
        out += mantissa.substr(0, std::min<std::size_t>(mantissa.size(), digitsBefore));
        if (significant < digitsBefore) out += std::string(digitsBefore - significant, '0');
        if (digitsAfter > 0) out += "." + mantissa.substr(static_cast<std::size_t>(digitsBefore));
    } else {
        out += "." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + mantissa;
    }
    return out;
}

std::string formatGeneral(double value, bool singlePrecision) {
    std::string bare = formatGeneralBare(value, singlePrecision);
    if (bare[0] == '-') return bare + " ";
    return " " + bare + " ";
}

char* writeSignificant15(char* out, double value) {
    constexpr int digits = 15;
    if (!std::isfinite(value)) {
        const int n = std::snprintf(out, SignificantText15Size, "%#.15g", value);
        return out + n;
    }
    // The scientific form rounds the exact binary value to 15 digits, as
    // printf does; its exponent (after rounding) chooses the form.
    char sci[SignificantText15Size];
    const std::to_chars_result r =
        std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific, digits - 1);
    const char* p = sci;
    char* o = out;
    if (*p == '-') *o++ = *p++;
    const char first = *p;
    const char* fraction = p + 2;  // the 14 digits after "d."
    const char* exponentText = fraction + (digits - 1) + 1;
    int exponent = 0;
    std::from_chars(exponentText[0] == '+' ? exponentText + 1 : exponentText, r.ptr, exponent);
    if (exponent < -4 || exponent >= digits) {
        return std::copy(p, static_cast<const char*>(r.ptr), o);
    }
    if (exponent < 0) {
        // 0.000ddd...: the zeros after the point, then all 15 digits.
        *o++ = '0';
        *o++ = '.';
        for (int i = -1; i > exponent; --i) *o++ = '0';
        *o++ = first;
        return std::copy(fraction, fraction + (digits - 1), o);
    }
    // exponent + 1 digits before the point, the rest after it.
    *o++ = first;
    o = std::copy(fraction, fraction + exponent, o);
    *o++ = '.';
    return std::copy(fraction + exponent, fraction + (digits - 1), o);
}

std::string formatSignificant15(double value) {
    char buffer[SignificantText15Size];
    return std::string(buffer, writeSignificant15(buffer, value));
}

std::string formatFixed(double value, int decimals) {
    std::string picture(15, '#');
    if (decimals > 0) picture += "." + std::string(static_cast<std::size_t>(decimals), '#');
    std::string text = formatPicture(picture, value);
    text.erase(0, text.find_first_not_of(' '));
    return text;
}

std::string zeroPadded(int value, int width) {
    // As printf's "%0*d": a minus sign counts in the width.
    const bool negative = value < 0;
    std::string digits = std::to_string(negative ? -static_cast<long long>(value) : static_cast<long long>(value));
    const int room = width - (negative ? 1 : 0);
    if (static_cast<int>(digits.size()) < room) digits.insert(0, static_cast<std::size_t>(room) - digits.size(), '0');
    return negative ? "-" + digits : digits;
}

}  // namespace zentrack

// The one place where numbers become text: print pictures, the general
// number form and the half-to-even rounding of values stored as integers.
#pragma once

#include <cstdint>
#include <string>

namespace zentrack {

// Rounds to the nearest integer, halves to the even one (2.5 -> 2, 3.5 -> 4).
double roundHalfEven(double x);

// The whole hundredths of a value cut (not rounded) to two decimals. A
// value a few ulps below a hundredth, as a computation meant to give that
// hundredth may leave it, counts as that hundredth; one truly below it is
// cut down.
double wholeHundredths(double value);
// The same, as a 16-bit integer (saturating at the 16-bit range).
std::int16_t roundToInt16(double x);

// A print picture: each '#' a digit position, '.' the decimal point, every
// other character copied. The number is rounded to the positions after the
// point and right-aligned in those before it; a minus sign takes a position;
// a number too large is printed whole with a '%' in front. The degree sign
// is byte 248.
std::string formatPicture(const std::string& picture, double value);

// A number with a fixed count of decimals through a picture of fifteen
// positions before the point, without the blanks in front ("-0.50", "12").
std::string formatFixed(double value, int decimals);
// A whole number with zeros in front to at least 'width' characters, a
// minus sign counted among them ("007", "-07").
std::string zeroPadded(int value, int width);

// The general number form: a blank or a minus sign, the digits, one
// trailing blank; 15 significant digits (7 when singlePrecision), no
// trailing zeros, no zero before the point (.5), exponent form 1D+16 /
// 1.5D-16 (E for single precision) when the plain form needs more digits.
std::string formatGeneral(double value, bool singlePrecision = false);
// The same without the leading and trailing blank (settings and city files).
std::string formatGeneralBare(double value, bool singlePrecision = false);

// Fifteen significant digits with trailing zeros kept and always a decimal
// point: the text of printf's "%#.15g" (plain form for exponents -4 to 14,
// else d.dddddddddddddde+XX), written without printf's cost. Writes at
// most SignificantText15Size characters to out, no terminating zero, and
// returns the end of the text.
constexpr int SignificantText15Size = 32;
char* writeSignificant15(char* out, double value);
std::string formatSignificant15(double value);

}  // namespace zentrack

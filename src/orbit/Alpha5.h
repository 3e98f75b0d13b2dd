// Catalogue numbers in the five columns of a two-line set. Numbers up to
// 99999 are written as digits; 100000 to 339999 in the "Alpha-5" form,
// whose first character is a letter standing for the leading two digits:
// A = 10, B = 11, ... H = 17, J = 18 ... N = 22, P = 23 ... Z = 33 (I and O
// are left out so that they are not mistaken for 1 and 0).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zentrack {

constexpr long LargestAlpha5Number = 339999;

// The number that a catalogue field (columns 3-7 of line 1) holds: digits
// with leading blanks or zeros, or a capital letter (not I or O) followed
// by four digits. Nothing for any other text, blank included.
std::optional<long> decodeCatalogueNumber(std::string_view field);

// The five columns for a number from 0 to 339999 (digits with leading
// zeros up to 99999); empty for any other number.
std::string encodeCatalogueNumber(long number);

}  // namespace zentrack

/*
 * Converts between a five-column catalogue field and its number, both ways through Letters, where
 * a letter's index plus 10 gives the leading two digits.
 */
#include "orbit/Alpha5.h"

namespace zentrack {

namespace {

constexpr std::string_view Letters = "ABCDEFGHJKLMNPQRSTUVWXYZ";  // 10 to 33

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<long> decodeCatalogueNumber(std::string_view field) {
    if (field.size() != 5) return std::nullopt;
    std::size_t first = 0;
    while (first < field.size() && field[first] == ' ') ++first;
    if (first == field.size()) return std::nullopt;
    long value = 0;
    std::size_t digitsFrom = first;
    if (!isDigit(field[first])) {
        // A letter is only allowed in the first column.
        const std::size_t letter = Letters.find(field[first]);
        if (first != 0 || letter == std::string_view::npos) return std::nullopt;
        value = static_cast<long>(letter) + 10;
        digitsFrom = 1;
    }
    // Blanks are skipped only in front, so one after the first digit fails here. "B0042" starts
    // with value 11 and ends as 110042.
    for (std::size_t i = digitsFrom; i < field.size(); ++i) {
        if (!isDigit(field[i])) return std::nullopt;
        value = value * 10 + (field[i] - '0');
    }
    return value;
}

std::string encodeCatalogueNumber(long number) {
    // The upper bound keeps lead at 33 or less, so the index into Letters stays within its 24
    // characters.
    if (number < 0 || number > LargestAlpha5Number) return "";
    std::string digits = std::to_string(number % 10000);
    // Restores zeros lost by the remainder: 110042 leaves "42", padded to "0042" behind lead 11,
    // 'B'.
    digits.insert(0, 4 - digits.size(), '0');
    const long lead = number / 10000;
    if (lead < 10) return std::string(1, static_cast<char>('0' + lead)) + digits;
    return std::string(1, Letters[static_cast<std::size_t>(lead - 10)]) + digits;
}

}  // namespace zentrack

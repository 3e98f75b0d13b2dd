// A text without the blanks at its ends.
#pragma once

#include <string>
#include <string_view>

namespace zentrack {

// Spaces, tabs, carriage returns and line feeds count as blanks.
inline bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The text with the blanks at its start and end removed.
inline std::string trimmed(std::string_view text) {
    std::size_t a = 0, b = text.size();
    while (a < b && isBlank(text[a])) ++a;
    while (b > a && isBlank(text[b - 1])) --b;
    return std::string(text.substr(a, b - a));
}

}  // namespace zentrack

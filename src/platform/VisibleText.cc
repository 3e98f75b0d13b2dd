/*
 * Both filters walk the bytes from left to right and ask controlLength at each position how many
 * to replace, copying a byte unchanged when it answers 0.
 */
#include "platform/VisibleText.h"

namespace zentrack {

namespace {

// The length of the control character that begins at text[i]: 1 for C0
// and DEL, 2 for a UTF-8 encoded U+0080 to U+009F, 0 for none.
std::size_t controlLength(std::string_view text, std::size_t i) {
    // Where char is signed, bytes from 0x80 up would be negative and pass the test for C0.
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) return 1;
    // A C2 that ends the text has no second byte to read and counts as ordinary.
    if (c == 0xC2 && i + 1 < text.size()) {
        const auto next = static_cast<unsigned char>(text[i + 1]);
        if (next >= 0x80 && next <= 0x9F) return 2;
    }
    return 0;
}

}  // namespace

std::string visibleText(std::string_view text) {
    static const char* const Hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = controlLength(text, i);
        const auto c = static_cast<unsigned char>(text[i]);
        if (n == 0) {
            out += text[i++];
        } else if (n == 1) {
            out += '^';
            // ESC, 0x1B, becomes 0x5B, '['; DEL would give 0xBF.
            out += c == 0x7F ? '?' : static_cast<char>(c + 0x40);
            ++i;
        } else {
            // After C2 the second byte equals the code point: C2 9B gives 9B.
            const auto code = static_cast<unsigned char>(text[i + 1]);
            out += "<U+00";
            out += Hex[code >> 4];
            out += Hex[code & 15];
            out += '>';
            i += 2;
        }
    }
    return out;
}

std::string controlCharactersBlanked(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = controlLength(text, i);
        if (n == 0) {
            out += text[i++];
        } else {
            out += ' ';
            // A two-byte control leaves one blank, so the result can be shorter.
            i += n;
        }
    }
    return out;
}

}  // namespace zentrack

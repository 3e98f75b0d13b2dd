/*
 * Turns key script text into tokens, and typed UTF-8 into code page 437 key texts. Both parse
 * functions run one Parser over the text in a single pass: skipBlanksAndComments() finds the start
 * of a token, then quoted() or word() consumes it and appends to the list. word() looks up key
 * names through keyTextForName(). The first malformed token throws, so a caller gets the whole
 * script or nothing.
 */
#include "platform/KeyScript.h"

#include <cmath>
#include <cstdlib>
#include <map>

#include "platform/Keyboard.h"
#include "platform/UpperCase.h"
#include "platform/VirtualDisplay.h"

namespace zentrack {
namespace {

// A fixed list instead of isspace(), whose answer depends on the locale and which is undefined for
// negative char values.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// A plain decimal: digits with at most one point, at least one digit, and
// a value a double can hold (a run of hundreds of digits cannot).
bool parseSeconds(std::string_view text, double& out) {
    // Checking the characters first shuts out forms strtod would accept, such as signs, exponents,
    // hexadecimal, "inf" and "nan". ".5" and "5." pass; "." and "1.2.3" fail.
    int digits = 0, points = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9') ++digits;
        else if (c == '.') ++points;
        else return false;
    }
    if (digits == 0 || points > 1) return false;
    // strtod, unlike stod, reports a value beyond the range as infinity
    // instead of throwing, and an underflow as a tiny value or zero.
    const double value = std::strtod(std::string(text).c_str(), nullptr);
    if (!std::isfinite(value)) return false;
    out = value;
    return true;
}

// Good for one run, since run() moves the token list out. It keeps only a view, so the script text
// must outlive it.
class Parser {
public:
    Parser(std::string_view text, bool fileMode) : text_(text), fileMode_(fileMode) {}

    KeyScript run() {
        while (skipBlanksAndComments()) {
            if (text_[pos_] == '"') quoted();
            else word();
        }
        return std::move(tokens_);
    }

private:
    // The line is that of the failing token: in file mode neither quoted() nor word() moves past a
    // line end, so line_ has not run ahead.
    std::string where() const { return fileMode_ ? " (line " + std::to_string(line_) + ")" : ""; }

    [[noreturn]] void fail(const std::string& what) const { throw KeyScriptError("key script: " + what + where()); }

    // Moves to the next token's first character; false at the end.
    bool skipBlanksAndComments() {
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if (c == '\n') {
                ++line_;
                ++pos_;
            } else if (isBlank(c)) {
                ++pos_;
            } else if (fileMode_ && c == '#') {
                while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
            } else {
                return true;
            }
        }
        return false;
    }

    void quoted() {
        std::size_t start = ++pos_;
        while (pos_ < text_.size() && text_[pos_] != '"' && !(fileMode_ && text_[pos_] == '\n')) ++pos_;
        if (pos_ >= text_.size() || text_[pos_] != '"')
            fail("unterminated quote in \"" + std::string(text_.substr(start, pos_ - start)) + "\"");
        // "ab" gives two Key tokens and an empty pair of quotes gives none. Outside file mode a
        // line end within the quotes is a key too.
        for (char c : text_.substr(start, pos_ - start)) tokens_.push_back({KeyToken::Kind::Key, std::string(1, c), 0.0, ""});
        ++pos_;
        // Stops "ab"ENTER from passing as two tokens. pos_ is now beyond the closing quote, hence
        // the extra 1 taken off the length in the message.
        if (pos_ < text_.size() && !isBlank(text_[pos_]))
            fail("a blank must follow the closing quote of \"" + std::string(text_.substr(start, pos_ - 1 - start)) + "\"");
    }

    void word() {
        std::size_t start = pos_;
        while (pos_ < text_.size() && !isBlank(text_[pos_])) {
            if (text_[pos_] == '"') fail("a quote inside the token \"" + std::string(text_.substr(start, pos_ + 1 - start)) + "\"");
            ++pos_;
        }
        std::string_view token = text_.substr(start, pos_ - start);
        std::size_t colon = token.find(':');
        // Only the first colon splits, and only the prefix is raised to upper case: Shot:a:B.png
        // writes to a:B.png. An unknown prefix falls through to the key names and fails there.
        if (colon != std::string_view::npos) {
            std::string prefix = upper(token.substr(0, colon));
            std::string_view value = token.substr(colon + 1);
            if (prefix == "WAIT") {
                double seconds = 0.0;
                if (!parseSeconds(value, seconds)) fail("wait needs a number of seconds: \"" + std::string(token) + "\"");
                tokens_.push_back({KeyToken::Kind::Wait, "", seconds, ""});
                return;
            }
            if (prefix == "SHOT" || prefix == "TEXT") {
                if (value.empty()) fail(std::string(token.substr(0, colon + 1)) + " needs a file name");
                tokens_.push_back({prefix == "SHOT" ? KeyToken::Kind::Shot : KeyToken::Kind::Text, "", 0.0, std::string(value)});
                return;
            }
        }
        std::string key = keyTextForName(token);
        // No key has an empty text, so empty can stand for unknown. A bare letter such as A ends
        // here as well.
        if (key.empty()) fail("unknown token \"" + std::string(token) + "\" (type text in double quotes)");
        tokens_.push_back({KeyToken::Kind::Key, key, 0.0, ""});
    }

    std::string_view text_;
    bool fileMode_;
    std::size_t pos_ = 0;
    int line_ = 1;
    KeyScript tokens_;
};

}  // namespace

// The table is built on the first call and then reused. Its names must be in upper case, because
// the lookup converts the name it is given.
std::string keyTextForName(std::string_view name) {
    static const std::map<std::string, std::string> names = [] {
        std::map<std::string, std::string> m{
            {"ENTER", keys::Enter}, {"ESC", keys::Escape},  {"SPACE", keys::Space}, {"BKSP", keys::Backspace},
            {"TAB", keys::Tab},     {"QUOTE", "\""},        {"F11", keys::F11},     {"F12", keys::F12},
            {"UP", keys::Up},       {"DOWN", keys::Down},   {"LEFT", keys::Left},   {"RIGHT", keys::Right},
            {"HOME", keys::Home},   {"END", keys::End},     {"PGUP", keys::PageUp}, {"PGDN", keys::PageDown},
            {"INS", keys::Insert},  {"DEL", keys::Delete},
        };
        // F1 to F10 have consecutive scan codes, 59 to 68; F11 and F12 lie apart at 133 and 134
        // and are listed above.
        for (int n = 1; n <= 10; ++n) m["F" + std::to_string(n)] = keys::function(n);
        return m;
    }();
    auto it = names.find(upper(name));
    return it == names.end() ? std::string() : it->second;
}

KeyScript parseKeyScript(std::string_view script) { return Parser(script, false).run(); }

KeyScript parseKeyScriptFile(std::string_view contents) { return Parser(contents, true).run(); }

std::vector<std::string> dosKeysFromUtf8(std::string_view utf8) {
    // Code points of the upper half of code page 437, from the display's
    // own character table, so typed and shown characters always agree.
    static const std::map<char32_t, unsigned char> upperHalf = [] {
        std::map<char32_t, unsigned char> m;
        for (int b = 128; b < 256; ++b) {
            std::string s = cp437ToUtf8(static_cast<std::uint8_t>(b));
            char32_t cp = 0;
            // Undoes the UTF-8 encoding: C3 A9 gives (3 << 6) | 0x29 = 0xE9. Other lengths leave
            // cp at 0, which the test below drops.
            if (s.size() == 2) cp = ((s[0] & 0x1Fu) << 6) | (s[1] & 0x3Fu);
            else if (s.size() == 3) cp = ((s[0] & 0x0Fu) << 12) | ((s[1] & 0x3Fu) << 6) | (s[2] & 0x3Fu);
            if (cp >= 0x80) m.emplace(cp, static_cast<unsigned char>(b));
        }
        return m;
    }();
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        auto lead = static_cast<unsigned char>(utf8[i]);
        // The high bits of the lead byte give the length; 0 marks a byte that cannot start a
        // character, such as a stray continuation byte.
        int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > utf8.size()) {  // broken sequence: skip one byte
            ++i;
            continue;
        }
        // The mask keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
        // four. E2 94 80 starts with 2, becomes 0x94, then 0x2500.
        char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
        bool ok = true;
        for (int k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (next & 0x3F);
        }
        // After a bad continuation only the lead is skipped, so C3 41 still yields "A".
        i += ok ? length : 1;
        if (!ok) continue;
        if (cp >= 0x20 && cp < 0x7F) {
            out.emplace_back(1, static_cast<char>(cp));
        } else if (auto it = upperHalf.find(cp); it != upperHalf.end()) {
            out.emplace_back(1, static_cast<char>(it->second));
        }
    }
    return out;
}

}  // namespace zentrack

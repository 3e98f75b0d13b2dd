#include "files/ItemFile.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "timekeeping/NumberFormat.h"

namespace zentrack {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7f'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool endsItem(char c) { return c == ',' || c == '\r' || c == '\n'; }

// The largest number of 15 significant digits that a double holds.
constexpr const char* LargestWritten = "1.79769313486231D+308";

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

bool parseItemNumber(std::string_view item, double& out) {
    std::string_view s = trimBlanks(item);
    std::size_t i = 0;
    std::string normal;  // the number as from_chars takes it: no '+', 'e' exponent
    normal.reserve(s.size() + 1);
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        if (s[i] == '-') normal += '-';
        ++i;
    }
    std::size_t digits = 0;
    while (i < s.size() && isDigit(s[i])) {
        normal += s[i++];
        ++digits;
    }
    if (i < s.size() && s[i] == '.') {
        normal += s[i++];
        while (i < s.size() && isDigit(s[i])) {
            normal += s[i++];
            ++digits;
        }
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        normal += 'e';
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) normal += s[i++];
        std::size_t exponentDigits = 0;
        while (i < s.size() && isDigit(s[i])) {
            normal += s[i++];
            ++exponentDigits;
        }
        if (exponentDigits == 0) return false;
    }
    if (i != s.size()) return false;

    double value = 0.0;
    const char* first = normal.data();
    const char* last = first + normal.size();
    auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (ec != std::errc{} || end != last || !std::isfinite(value)) return false;
    out = value;
    return true;
}

void ItemReader::skipDelimiter() {
    if (pos_ >= text_.size()) return;
    char c = text_[pos_];
    if (c == ',' || c == '\n') {
        ++pos_;
    } else if (c == '\r') {
        ++pos_;
        if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    }
}

bool ItemReader::nextItem(std::string_view& item, bool& quoted) {
    unclosed_ = false;
    std::size_t p = pos_;
    while (p < text_.size() && isBlank(text_[p])) ++p;
    if (p >= text_.size()) return false;

    if (text_[p] == '"') {
        quoted = true;
        std::size_t close = text_.find_first_of("\"\r\n", p + 1);
        if (close == std::string_view::npos || text_[close] != '"') {
            // No closing quote on the line: the text ends with the line, so
            // a damaged record cannot swallow the records after it.
            const std::size_t lineEnd = close == std::string_view::npos ? text_.size() : close;
            item = text_.substr(p + 1, lineEnd - p - 1);
            unclosed_ = true;
            pos_ = lineEnd;
            skipDelimiter();
            return true;
        }
        item = text_.substr(p + 1, close - p - 1);
        p = close + 1;
        while (p < text_.size() && !endsItem(text_[p])) ++p;
    } else {
        quoted = false;
        std::size_t start = p;
        while (p < text_.size() && !endsItem(text_[p])) ++p;
        item = text_.substr(start, p - start);
        while (!item.empty() && isBlank(item.back())) item.remove_suffix(1);
    }
    pos_ = p;
    skipDelimiter();
    return true;
}

bool ItemReader::readText(std::string& out) {
    std::string_view item;
    bool quoted = false;
    if (!nextItem(item, quoted)) return false;
    // Names and titles never hold control characters (a tab, a stray
    // escape sequence): they would change the screens and the file.
    out.clear();
    for (char c : item)
        if (!isControl(c)) out += c;
    return true;
}

bool ItemReader::readNumber(double& out) {
    std::size_t start = pos_;
    std::string_view item;
    bool quoted = false;
    double value = 0.0;
    if (!nextItem(item, quoted) || quoted || !parseItemNumber(item, value)) {
        pos_ = start;
        return false;
    }
    out = value;
    return true;
}

bool ItemReader::readInt16(std::int16_t& out) {
    std::size_t start = pos_;
    double value = 0.0;
    if (!readNumber(value)) return false;
    double whole = roundHalfEven(value);
    if (whole < -32768.0 || whole > 32767.0) {
        pos_ = start;
        return false;
    }
    out = static_cast<std::int16_t>(whole);
    return true;
}

void ItemWriter::separate() {
    if (lineStarted_) out_ += ',';
    lineStarted_ = true;
}

void ItemWriter::number(double value) {
    separate();
    // A value that is not finite has no written form that reads back; 0
    // keeps the rest of the file readable.
    std::string text = formatGeneralBare(std::isfinite(value) ? value : 0.0);
    // The 15-digit form of the largest doubles (1.79769313486232D+308) lies
    // beyond the double range and would stop the reading of the file there;
    // they are written as the largest 15-digit value that reads back.
    double readBack = 0.0;
    if (!parseItemNumber(text, readBack)) {
        if (std::fabs(value) < 1.0) text.assign(1, '0');
        else text = std::string(value < 0 ? "-" : "") + LargestWritten;
    }
    out_ += text;
}

void ItemWriter::text(const std::string& value) {
    separate();
    out_ += '"';
    out_ += storableText(value);
    out_ += '"';
}

void ItemWriter::endLine() {
    out_ += "\r\n";
    lineStarted_ = false;
}

std::string storableText(std::string text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (isControl(c)) continue;
        out += c == '"' ? '\'' : c;
    }
    return out;
}

}  // namespace zentrack

#include "platform/TerminalKeys.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "platform/KeyScript.h"
#include "platform/Keyboard.h"

// Last: term.h defines macros with everyday names (lines, columns, ...).
#include <term.h>

namespace zentrack {
namespace {

constexpr char Esc = '\x1b';
// A CSI sequence longer than this is taken for line noise and dropped.
constexpr std::size_t MaxSequenceLength = 32;
// A control string (a window title report, a colour reply) longer than
// this is dropped as it comes, up to its end.
constexpr std::size_t MaxStringLength = 4096;

// ESC ] (OSC), ESC P (DCS), ESC _ (APC), ESC X (SOS) and ESC ^ (PM) begin
// a control string that runs to BEL or ST (ESC \).
bool beginsControlString(char c) { return c == ']' || c == 'P' || c == '_' || c == 'X' || c == '^'; }

// Where the control string whose text begins at 'from' ends: just after
// BEL or ST, or at an ESC that begins something else (which cancels the
// string). Nothing while the end has not come yet.
std::optional<std::size_t> controlStringEnd(std::string_view buf, std::size_t from) {
    for (std::size_t i = from; i < buf.size(); ++i) {
        if (buf[i] == '\a') return i + 1;
        if (buf[i] != Esc) continue;
        if (i + 1 >= buf.size()) return std::nullopt;
        return buf[i + 1] == '\\' ? i + 2 : i;
    }
    return std::nullopt;
}

// Back tab (shift+TAB) is the extended key 15 on DOS.
const std::string BackTab = keys::extended(15);

std::string functionKey(int n) {
    if (n >= 1 && n <= 10) return keys::function(n);
    if (n == 11) return keys::F11;
    if (n == 12) return keys::F12;
    return "";
}

// CSI ... final: the key of the first parameter and the final byte (the
// other parameters carry shift, ctrl and alt, which DOS keys here lack).
std::string csiKey(int first, bool hasFirst, char final) {
    switch (final) {
    case 'A': return keys::Up;
    case 'B': return keys::Down;
    case 'C': return keys::Right;
    case 'D': return keys::Left;
    case 'H': return keys::Home;
    case 'F': return keys::End;
    case 'Z': return BackTab;
    case 'P': return keys::function(1);
    case 'Q': return keys::function(2);
    case 'R': return keys::function(3);
    case 'S': return keys::function(4);
    case '~': break;
    default: return "";
    }
    if (!hasFirst) return "";
    switch (first) {
    case 1:
    case 7: return keys::Home;
    case 2: return keys::Insert;
    case 3: return keys::Delete;
    case 4:
    case 8: return keys::End;
    case 5: return keys::PageUp;
    case 6: return keys::PageDown;
    default: break;
    }
    // 11-15 F1-F5, 17-21 F6-F10, 23 F11, 24 F12 (the gaps are historical).
    if (first >= 11 && first <= 15) return functionKey(first - 10);
    if (first >= 17 && first <= 21) return functionKey(first - 11);
    if (first == 23 || first == 24) return functionKey(first - 12);
    return "";
}

// ESC O x: cursor keys and the keypad in application mode.
std::string ss3Key(char c) {
    switch (c) {
    case 'A': return keys::Up;
    case 'B': return keys::Down;
    case 'C': return keys::Right;
    case 'D': return keys::Left;
    case 'H': return keys::Home;
    case 'F': return keys::End;
    case 'P': return keys::function(1);
    case 'Q': return keys::function(2);
    case 'R': return keys::function(3);
    case 'S': return keys::function(4);
    case 'M': return keys::Enter;
    case 'X': return "=";
    default: break;
    }
    // The keypad's digits and operators: ESC O j .. ESC O y.
    static const char keypad[] = "*+,-./0123456789";
    if (c >= 'j' && c <= 'y') return std::string(1, keypad[c - 'j']);
    return "";
}

int utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 0;
}

}  // namespace

std::vector<KeySequence> terminfoKeySequences(const std::string& term) {
    std::vector<KeySequence> out;
    if (term.empty()) return out;
    TERMINAL* saved = cur_term;
    int status = 0;
    // Looks the entry up without touching the terminal itself (fd -1 keeps
    // setupterm from reading the window size or changing modes).
    if (setupterm(term.c_str(), -1, &status) != 0) {  // 0: OK
        set_curterm(saved);
        return out;
    }
    static const std::pair<const char*, int> names[] = {
        {"kcuu1", 72}, {"kcud1", 80}, {"kcub1", 75}, {"kcuf1", 77}, {"khome", 71}, {"kend", 79},
        {"kpp", 73},   {"knp", 81},   {"kich1", 82}, {"kdch1", 83}, {"kcbt", 15},
    };
    auto add = [&](const char* cap, const std::string& key) {
        const char* s = tigetstr(const_cast<char*>(cap));
        if (s && s != reinterpret_cast<char*>(-1) && s[0] == Esc && s[1] != '\0') out.push_back({s, key});
    };
    for (const auto& [cap, scan] : names) add(cap, keys::extended(scan));
    add("kent", keys::Enter);
    for (int n = 1; n <= 12; ++n) add(("kf" + std::to_string(n)).c_str(), functionKey(n));
    del_curterm(cur_term);
    set_curterm(saved);
    return out;
}

bool deviceAttributesShowSixel(std::string_view reply) {
    std::size_t start = reply.find("\x1b[?");
    if (start == std::string_view::npos) return false;
    std::size_t end = reply.find('c', start);
    if (end == std::string_view::npos) return false;
    std::string_view params = reply.substr(start + 3, end - start - 3);
    while (!params.empty()) {
        std::size_t semi = params.find(';');
        if (params.substr(0, semi) == "4") return true;
        if (semi == std::string_view::npos) break;
        params.remove_prefix(semi + 1);
    }
    return false;
}

TerminalKeyDecoder::TerminalKeyDecoder(std::vector<KeySequence> sequences) : sequences_(std::move(sequences)) {
    // Longest first, so that a sequence wins over any shorter one that
    // begins it.
    std::stable_sort(sequences_.begin(), sequences_.end(),
                     [](const KeySequence& a, const KeySequence& b) { return a.bytes.size() > b.bytes.size(); });
}

void TerminalKeyDecoder::feed(std::string_view bytes) { pending_.append(bytes); }

std::vector<std::string> TerminalKeyDecoder::take() {
    std::vector<std::string> out;
    while (!pending_.empty() && decodeOne(false, out)) {
    }
    return out;
}

std::vector<std::string> TerminalKeyDecoder::flush() {
    std::vector<std::string> out;
    while (!pending_.empty()) decodeOne(true, out);
    skippingString_ = false;
    return out;
}

bool TerminalKeyDecoder::skipControlString(bool final) {
    // The rest of a control string that was too long to hold: dropped as it
    // comes, up to its end, or all of it when input pauses.
    const std::string_view buf = pending_;
    if (auto end = controlStringEnd(buf, 0)) {
        pending_.erase(0, *end);
        skippingString_ = false;
        return true;
    }
    if (final) {
        pending_.clear();
        skippingString_ = false;
        return true;
    }
    // A last ESC may begin the ST that ends it.
    pending_.erase(0, !buf.empty() && buf.back() == Esc ? buf.size() - 1 : buf.size());
    return false;
}

bool TerminalKeyDecoder::decodeOne(bool final, std::vector<std::string>& out) {
    if (skippingString_) return skipControlString(final);
    const std::string_view buf = pending_;
    auto consume = [&](std::size_t n, const std::string& key) {
        if (!key.empty()) out.push_back(key);
        pending_.erase(0, n);
        return true;
    };
    const auto lead = static_cast<unsigned char>(buf[0]);

    if (lead != static_cast<unsigned char>(Esc)) {
        switch (lead) {
        case '\r':
        case '\n': return consume(1, keys::Enter);
        case 0x7F:
        case '\b': return consume(1, keys::Backspace);
        case '\t': return consume(1, keys::Tab);
        default: break;
        }
        int length = utf8Length(lead);
        if (length == 0) return consume(1, "");
        if (buf.size() < static_cast<std::size_t>(length)) {
            if (!final) return false;
            return consume(buf.size(), "");  // a character cut short
        }
        std::vector<std::string> typed = dosKeysFromUtf8(buf.substr(0, length));
        if (typed.empty()) {
            // A broken sequence loses only its first byte.
            bool valid = std::all_of(buf.begin() + 1, buf.begin() + length,
                                     [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; });
            return consume(valid ? length : 1, "");
        }
        return consume(length, typed.front());
    }

    // The sequences of the terminal's own entry first.
    bool longerPossible = false;
    for (const KeySequence& seq : sequences_) {
        if (buf.substr(0, seq.bytes.size()) == seq.bytes) return consume(seq.bytes.size(), seq.dosKey);
        if (seq.bytes.size() > buf.size() && std::string_view(seq.bytes).substr(0, buf.size()) == buf)
            longerPossible = true;
    }

    // Then the common forms. Whatever is still incomplete at the time limit
    // was typed by hand: ESC is the ESC key and the rest ordinary keys.
    auto incomplete = [&] {
        if (!final) return false;
        return consume(1, keys::Escape);
    };
    if (buf.size() == 1) return incomplete();
    if (beginsControlString(buf[1])) {
        // No key: the whole string is dropped.
        if (auto end = controlStringEnd(buf, 2)) return consume(*end, "");
        if (buf.size() > MaxStringLength) {
            skippingString_ = true;
            pending_.erase(0, 2);
            return skipControlString(final);
        }
        if (!final) return false;
        // Only ESC and the introducer at the time limit were typed by hand;
        // a string cut short is dropped.
        if (buf.size() == 2) return consume(1, keys::Escape);
        return consume(buf.size(), "");
    }
    if (buf[1] == '[') {
        // Linux console F1-F5: ESC [ [ A .. ESC [ [ E.
        if (buf.size() >= 3 && buf[2] == '[') {
            if (buf.size() < 4) return incomplete();
            char c = buf[3];
            return consume(4, c >= 'A' && c <= 'E' ? functionKey(c - 'A' + 1) : "");
        }
        // CSI: parameter bytes 0x30-0x3F, intermediate bytes 0x20-0x2F, a
        // final byte 0x40-0x7E.
        std::size_t i = 2;
        while (i < buf.size() && buf[i] >= 0x30 && buf[i] <= 0x3F) ++i;
        std::size_t params = i;
        while (i < buf.size() && buf[i] >= 0x20 && buf[i] <= 0x2F) ++i;
        if (i >= buf.size()) {
            if (i > MaxSequenceLength) return consume(i, "");
            return incomplete();
        }
        char finalByte = buf[i];
        if (finalByte < 0x40 || finalByte > 0x7E) return consume(i, "");  // broken: drop what came
        std::string_view paramText = buf.substr(2, params - 2);
        // Private sequences (a reply such as ESC [ ? 6 2 ; 4 c) are no keys.
        bool isPrivate = !paramText.empty() && (paramText[0] < '0' || paramText[0] > ';');
        int first = 0;
        bool hasFirst = false;
        for (char c : paramText) {
            if (c < '0' || c > '9') break;
            hasFirst = true;
            first = std::min(first * 10 + (c - '0'), 100000);
        }
        bool intermediates = i != params;
        return consume(i + 1, isPrivate || intermediates ? "" : csiKey(first, hasFirst, finalByte));
    }
    if (buf[1] == 'O') {
        if (buf.size() < 3) return incomplete();
        // Modifier digits may come between (ESC O 5 A on some terminals).
        std::size_t i = 2;
        while (i < buf.size() && buf[i] >= '0' && buf[i] <= '9') ++i;
        if (i >= buf.size()) return incomplete();
        return consume(i + 1, ss3Key(buf[i]));
    }
    if (longerPossible) return incomplete();
    // ESC followed by anything else: the ESC key, then that key on its own.
    return consume(1, keys::Escape);
}

}  // namespace zentrack

// Key input of the terminal front end: the bytes a terminal sends for its
// keys, turned into DOS key texts (see Keyboard.h). Sequences come from the
// terminal's terminfo entry and from the forms that xterm, the Linux
// console, rxvt, tmux and screen send, with or without modifiers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zentrack {

// One escape sequence of a terminal and the DOS key it stands for.
struct KeySequence {
    std::string bytes;
    std::string dosKey;
};

// The key sequences that the terminfo entry of 'term' names (function
// keys, arrows, HOME, END, PGUP, PGDN, INS, DEL, keypad ENTER, back tab).
// Only sequences that start with ESC are returned; empty when the entry
// cannot be found.
std::vector<KeySequence> terminfoKeySequences(const std::string& term);

// Whether a reply to the Primary Device Attributes request (ESC [ c), such
// as ESC [ ? 6 2 ; 4 ; 2 2 c, names sixel graphics (attribute 4).
bool deviceAttributesShowSixel(std::string_view reply);

// Decodes the byte stream of a terminal into DOS keys. A lone ESC cannot be
// told from the start of a sequence until more bytes come or a short time
// passes: the decoder holds such bytes (waiting()) until the caller either
// feeds more or calls flush() when the time is up.
class TerminalKeyDecoder {
public:
    // 'sequences' (usually from terminfo) are tried before the built-in
    // forms, the longest match first.
    explicit TerminalKeyDecoder(std::vector<KeySequence> sequences = {});

    // Adds bytes read from the terminal.
    void feed(std::string_view bytes);
    // The keys complete so far, in order. Unknown sequences, control
    // strings (OSC, DCS, APC, SOS, PM up to BEL or ST, such as a title
    // report) and control characters without a DOS key are dropped.
    std::vector<std::string> take();
    // True while held bytes may still be the start of a longer sequence,
    // or the rest of a long control string is being dropped.
    bool waiting() const { return !pending_.empty() || skippingString_; }
    // The wait is over: held bytes count as typed (ESC as the ESC key).
    std::vector<std::string> flush();

private:
    // Decodes one key or sequence at the front of pending_; false when the
    // front needs more bytes (and 'final' is false).
    bool decodeOne(bool final, std::vector<std::string>& out);
    // Drops the rest of a control string too long to hold; false when its
    // end has not come yet (and 'final' is false).
    bool skipControlString(bool final);

    std::vector<KeySequence> sequences_;
    std::string pending_;
    bool skippingString_ = false;
};

}  // namespace zentrack

// The headless key script: a list of keys to type, pauses and screen
// captures, parsed from --keys=SCRIPT or a --keys-file before the program
// starts. Also the translation of typed text into DOS key texts, shared by
// the front ends.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zentrack {

struct KeyToken {
    enum class Kind { Key, Wait, Shot, Text };
    Kind kind = Kind::Key;
    std::string key;       // Key: the DOS key text
    double seconds = 0.0;  // Wait: virtual seconds with no key
    std::string path;      // Shot (PNG) and Text (text dump): the file to write
    bool operator==(const KeyToken&) const = default;
};

using KeyScript = std::vector<KeyToken>;

// A malformed script: the message names the token and where it is.
class KeyScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Tokens separated by blanks (spaces, tabs, line ends):
//   ENTER ESC SPACE BKSP TAB QUOTE F1..F12 UP DOWN LEFT RIGHT HOME END
//   PGUP PGDN INS DEL (names in any case), "text" (each character up to
//   the closing quote is one key), wait:S (S seconds, decimals allowed),
//   shot:PATH, text:PATH.
// Throws KeyScriptError.
KeyScript parseKeyScript(std::string_view script);
// The same, for the contents of a key file: '#' outside a quoted text
// starts a comment to the end of the line; a quoted text ends on its line.
KeyScript parseKeyScriptFile(std::string_view contents);

// The DOS key text of a key name ("ENTER", "F3", ...), or "" if unknown.
std::string keyTextForName(std::string_view name);

// Typed text (UTF-8) as DOS keys: ASCII characters as they are, other
// characters as their code page 437 byte where it has one; characters it
// lacks and control characters are dropped.
std::vector<std::string> dosKeysFromUtf8(std::string_view utf8);

}  // namespace zentrack

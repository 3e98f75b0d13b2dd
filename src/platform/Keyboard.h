// The keyboard service: polling without waiting.
#pragma once

#include <string>

namespace zentrack {

// A key is a text of one character, or two for an extended key: a zero
// character followed by the DOS scan code. An empty text means no key.
namespace keys {
inline const std::string Enter = "\r";
inline const std::string Escape = "\x1b";
inline const std::string Backspace = "\b";
inline const std::string Tab = "\t";
inline const std::string Space = " ";
inline std::string extended(int scanCode) { return std::string(1, '\0') + static_cast<char>(scanCode); }
inline std::string function(int n) { return extended(58 + n); }  // F1..F10 = 59..68
inline const std::string F11 = extended(133);
inline const std::string F12 = extended(134);
inline const std::string Up = extended(72);
inline const std::string Down = extended(80);
inline const std::string Left = extended(75);
inline const std::string Right = extended(77);
inline const std::string Home = extended(71);
inline const std::string End = extended(79);
inline const std::string PageUp = extended(73);
inline const std::string PageDown = extended(81);
inline const std::string Insert = extended(82);
inline const std::string Delete = extended(83);
inline bool isExtended(const std::string& key) { return key.size() == 2 && key[0] == '\0'; }
inline int scanCode(const std::string& key) { return isExtended(key) ? static_cast<unsigned char>(key[1]) : -1; }
}  // namespace keys

class Keyboard {
public:
    virtual ~Keyboard() = default;
    // Returns the next key or "" at once when none is waiting. Front ends
    // also present the screen and handle their window events here; a closed
    // window throws QuitRequested, a used-up key script ScriptExhausted
    // (see ProgramEnd.h).
    virtual std::string poll() = 0;
};

}  // namespace zentrack

// Text that came from a file or a server, made safe to write to a terminal.
// A control character in it could set the terminal's title, clear or
// recolour the screen, or write the clipboard; it is shown as a visible
// stand-in instead, as a pager shows it.
#pragma once

#include <string>
#include <string_view>

namespace zentrack {

// The text with each control character shown visibly: C0 (below 32) as
// caret notation ("^[" for ESC, "^G" for BEL, "^J" for a line feed), DEL
// as "^?", and the code points U+0080 to U+009F, which UTF-8 writes as
// C2 80 to C2 9F, as "<U+009B>". Every other byte stays as it is, single
// bytes 0x80 to 0x9F included: they are letters in the screen's code page.
std::string visibleText(std::string_view text);

// The text with each of those control characters replaced by a blank, for
// names written into files that other programs show.
std::string controlCharactersBlanked(std::string_view text);

}  // namespace zentrack

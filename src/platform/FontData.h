// The bitmap fonts of the virtual display and the CP437-to-Unicode table,
// generated from console fonts by tools/make_font.py (FontData.cc).
#pragma once

#include <cstdint>

namespace zentrack::fontdata {

// Unicode character of each CP437 code (0 is shown as a blank).
extern const std::uint16_t cp437Unicode[256];

// One byte per glyph row, bit 7 is the leftmost pixel.
extern const std::uint8_t glyphs8x8[256][8];
extern const std::uint8_t glyphs8x14[256][14];
extern const std::uint8_t glyphs8x16[256][16];

}  // namespace zentrack::fontdata

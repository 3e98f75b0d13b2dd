// Writes an RGB picture as a PNG file (8 bits per channel).
#pragma once

#include <cstdint>
#include <string>

namespace zentrack {

// rgb holds width x height pixels of three bytes, row by row. Throws
// FileError when the file cannot be created or written.
void writeRgbPng(const std::string& path, int width, int height, const std::uint8_t* rgb);

// The same picture as the bytes of a PNG file, compressed for speed (zlib
// level 3, rows unfiltered): pictures of flat colours and lines, as the
// batch commands draw them, lose little by it. Throws std::runtime_error
// when libpng fails.
std::string encodeRgbPng(int width, int height, const std::uint8_t* rgb);

}  // namespace zentrack

// PNG output through libpng. libpng reports errors by longjmp, so the
// writing itself runs in a function without C++ objects whose destructors a
// longjmp would skip; the C++ caller turns its result into a FileError.

#include "platform/PngWriter.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "platform/ProgramEnd.h"

namespace zentrack {
namespace {

void appendToString(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    try {
        out->append(reinterpret_cast<const char*>(data), length);
    } catch (...) {
        png_error(png, "out of memory");
    }
}

void flushNothing(png_structp) {}

// How a picture is compressed: libpng's defaults (screenshots), or quickly
// for pictures made by the hundred (charts): zlib level 3, no row filters.
enum class Compression { Default, Quick };

// Writes the picture through 'write' and 'flush' with 'io' as their
// pointer; without them libpng writes to 'io' as a FILE*. Returns 0 on
// success, else an errno value (EIO for a libpng failure).
int writePng(void* io, png_rw_ptr write, png_flush_ptr flush, Compression compression, int width, int height,
             const std::uint8_t* rgb) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return ENOMEM;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return ENOMEM;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return EIO;
    }
    png_set_write_fn(png, io, write, flush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (compression == Compression::Quick) {
        png_set_compression_level(png, 3);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    }
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        png_write_row(png, const_cast<png_bytep>(rgb + static_cast<std::size_t>(y) * width * 3));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return 0;
}

int errorCodeFor(int err) {
    switch (err) {
        case ENOENT: case ENOTDIR: return errorcode::PathFileAccess;
        case EACCES: case EPERM: case EROFS: return errorcode::PermissionDenied;
        case ENOSPC: return errorcode::DiskFull;
        case ENOMEM: return errorcode::OutOfMemory;
        default: return errorcode::DeviceFault;
    }
}

}  // namespace

void writeRgbPng(const std::string& path, int width, int height, const std::uint8_t* rgb) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        int err = errno;
        throw FileError(errorCodeFor(err), path,
                        "cannot create " + path + ": " + std::strerror(err));
    }
    int err = writePng(file, nullptr, nullptr, Compression::Default, width, height, rgb);
    if (std::fclose(file) != 0 && err == 0) err = errno ? errno : EIO;
    if (err != 0) {
        std::remove(path.c_str());
        throw FileError(errorCodeFor(err), path,
                        "cannot write " + path + ": " + std::strerror(err));
    }
}

std::string encodeRgbPng(int width, int height, const std::uint8_t* rgb) {
    std::string out;
    if (writePng(&out, appendToString, flushNothing, Compression::Quick, width, height, rgb) != 0) throw std::runtime_error("cannot encode the PNG picture");
    return out;
}

}  // namespace zentrack

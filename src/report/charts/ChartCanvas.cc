/*
 * Runs a drawing callback on a Cairo surface and hands back the finished file as a string. SVG and
 * PDF bytes arrive through a stream callback and are complete once the surface is finished; a PNG
 * is drawn in memory first and its pixels are encoded afterwards. The text helpers share one font
 * setup, so a width measured beforehand matches the text drawn later. They change the font of the
 * context they are given, and drawing text also clears its path.
 */
#include "report/charts/ChartCanvas.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/PngWriter.h"

namespace zentrack {

namespace {

// The 0.73 em capital height used to centre text vertically belongs to this family; another font
// needs its own figure.
constexpr const char* FontFamily = "DejaVu Sans";

// The closure is the string given when the surface was created. It must outlive the surface, which
// can still write while it is being finished or destroyed.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

void setFont(cairo_t* cr, double sizePx, bool bold) {
    cairo_select_font_face(cr, FontFamily, CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, sizePx);
}

// Cairo keeps an error in the object and ignores later calls on it, so one check after a series of
// calls is enough.
void check(cairo_status_t status, const char* what) {
    if (status != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error(std::string(what) + ": " + cairo_status_to_string(status));
}

// Cairo names the SVG's drawing group after its surface, whose number
// counts the surfaces the process has made; the group gets the number 1,
// so that the same drawing gives the same bytes in any run.
void numberSurfaceOnce(std::string& svg) {
    const std::string key = "<g id=\"surface";
    const std::size_t at = svg.find(key);
    if (at == std::string::npos) return;
    const std::size_t digits = at + key.size();
    std::size_t end = digits;
    while (end < svg.size() && svg[end] >= '0' && svg[end] <= '9') ++end;
    // An id of surface17 becomes surface1. Without digits, or with anything but the closing quote
    // after them, the text stays as it is.
    if (end == digits || end >= svg.size() || svg[end] != '"') return;
    svg.replace(digits, end - digits, "1");
}

}  // namespace

// On false, format keeps its old value; "PNG" in capitals is refused.
bool parseChartFormat(const std::string& text, ChartFormat& format) {
    if (text == "png") format = ChartFormat::Png;
    else if (text == "svg") format = ChartFormat::Svg;
    else if (text == "pdf") format = ChartFormat::Pdf;
    else return false;
    return true;
}

std::string chartExtension(ChartFormat format) {
    switch (format) {
        case ChartFormat::Png: return "png";
        case ChartFormat::Svg: return "svg";
        case ChartFormat::Pdf: return "pdf";
    }
    return "png";
}

void setColour(cairo_t* cr, const ChartColour& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

double textWidth(cairo_t* cr, const std::string& text, double sizePx, bool bold) {
    setFont(cr, sizePx, bold);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    return e.x_advance;
}

void drawText(cairo_t* cr, const std::string& text, double x, double y, double sizePx, TextAnchor anchor,
              bool centreVertically, bool bold) {
    if (text.empty()) return;
    setFont(cr, sizePx, bold);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    // With x = 100 and an advance of 40, the text starts at 100, 80 or 60 for Left, Centre or
    // Right.
    double left = x;
    if (anchor == TextAnchor::Centre) left = x - e.x_advance / 2;
    if (anchor == TextAnchor::Right) left = x - e.x_advance;
    // The capitals of DejaVu Sans stand 0.73 em above the baseline.
    const double baseline = centreVertically ? y + 0.365 * sizePx : y;
    cairo_move_to(cr, left, baseline);
    cairo_show_text(cr, text.c_str());
    // Showing text leaves a current point at its end, and a following cairo_arc would draw a line
    // from there to the arc.
    cairo_new_path(cr);
}

std::string renderChart(ChartFormat format, int width, int height, const std::string& creationDate,
                        const std::function<void(cairo_t*)>& draw) {
    // Declared before the surface so that it is destroyed after it, also when draw throws.
    std::string bytes;
    cairo_surface_t* raw = nullptr;
    switch (format) {
        // Every picture paints its background first: no transparency.
        case ChartFormat::Png: raw = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height); break;
        case ChartFormat::Svg:
            raw = cairo_svg_surface_create_for_stream(appendBytes, &bytes, width, height);
            cairo_svg_surface_restrict_to_version(raw, CAIRO_SVG_VERSION_1_1);
            break;
        case ChartFormat::Pdf:
            raw = cairo_pdf_surface_create_for_stream(appendBytes, &bytes, width, height);
            cairo_pdf_surface_set_metadata(raw, CAIRO_PDF_METADATA_CREATE_DATE, creationDate.c_str());
            cairo_pdf_surface_set_metadata(raw, CAIRO_PDF_METADATA_CREATOR, "ZENTRACK");
            break;
    }
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(raw, cairo_surface_destroy);
    // Cairo reports a failed creation through an error surface, not a null pointer, so this status
    // is what reveals a bad size or lack of memory.
    check(cairo_surface_status(surface.get()), "cannot create the picture");
    {
        // The inner block releases the context before the pixels are read or the surface is
        // finished.
        std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()), cairo_destroy);
        // Unhinted text, so that a raster and a vector file set every line
        // of text with the same widths.
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_set_font_options(cr.get(), options);
        cairo_font_options_destroy(options);
        draw(cr.get());
        check(cairo_status(cr.get()), "cannot draw the picture");
    }
    if (format == ChartFormat::Png) {
        // libpng at a fast setting: Cairo's own PNG writer tries every row
        // filter at zlib's default level, which takes three times as long
        // as the drawing.
        cairo_surface_flush(surface.get());
        const unsigned char* data = cairo_image_surface_get_data(surface.get());
        // Rows are stepped by the stride, not by 4 * width, because Cairo may pad them.
        const int stride = cairo_image_surface_get_stride(surface.get());
        std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
        std::uint8_t* to = rgb.data();
        for (int y = 0; y < height; ++y) {
            const unsigned char* row = data + static_cast<std::ptrdiff_t>(y) * stride;
            for (int x = 0; x < width; ++x) {
                std::uint32_t pixel;
                // A pixel 0x00336699 gives the bytes 33, 66, 99.
                std::memcpy(&pixel, row + 4 * x, 4);  // 0xXXRRGGBB in the machine's byte order
                *to++ = static_cast<std::uint8_t>(pixel >> 16);
                *to++ = static_cast<std::uint8_t>(pixel >> 8);
                *to++ = static_cast<std::uint8_t>(pixel);
            }
        }
        bytes = encodeRgbPng(width, height, rgb.data());
    } else {
        // Finishing writes out what Cairo still holds, including the end of the file; the check
        // after it catches errors from that last part.
        cairo_surface_finish(surface.get());
        check(cairo_surface_status(surface.get()), "cannot write the picture");
    }
    if (format == ChartFormat::Svg) numberSurfaceOnce(bytes);
    return bytes;
}

}  // namespace zentrack

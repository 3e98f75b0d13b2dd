// The drawing surface of the pictures: one drawing made with Cairo becomes
// a PNG, an SVG or a PDF file's bytes. Text is set in DejaVu Sans, found
// through fontconfig.
#pragma once

#include <cairo.h>

#include <functional>
#include <string>

namespace zentrack {

enum class ChartFormat { Png, Svg, Pdf };

// "png", "svg" or "pdf" (lower case).
bool parseChartFormat(const std::string& text, ChartFormat& format);
// The file name extension of a format, without the dot.
std::string chartExtension(ChartFormat format);

// A red, green, blue colour with opacity, components 0 to 1.
struct ChartColour {
    double r = 0, g = 0, b = 0, a = 1;
};
void setColour(cairo_t* cr, const ChartColour& c);

// Where a text is placed relative to its anchor point.
enum class TextAnchor { Left, Centre, Right };

// Draws a line of text with its baseline's anchor at (x, y); vertical
// centring puts the middle of the capitals there instead.
void drawText(cairo_t* cr, const std::string& text, double x, double y, double sizePx, TextAnchor anchor,
              bool centreVertically = false, bool bold = false);
// The advance width of a line of text.
double textWidth(cairo_t* cr, const std::string& text, double sizePx, bool bold = false);

// Runs draw on a surface of width x height (pixels; points for PDF) and
// returns the file's bytes. The bytes depend only on the drawing: the PDF
// carries creationDate (ISO 8601, "YYYY-MM-DDTHH:MM:SS") as its date, and
// neither the SVG nor the PNG carries any date. Throws std::runtime_error
// when Cairo fails.
std::string renderChart(ChartFormat format, int width, int height, const std::string& creationDate,
                        const std::function<void(cairo_t*)>& draw);

}  // namespace zentrack

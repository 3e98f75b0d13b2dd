// The virtual display: text cells, the framebuffer of the graphics modes,
// the palette, drawing, and the read-back used by front ends and tests.

#include "platform/VirtualDisplay.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/FontData.h"
#include "platform/PngWriter.h"

namespace zentrack {

// The set is what setMode checks a request against. Text80 stands in none of them because setMode
// accepts it for every adapter, so None leaves text mode alone.
std::set<GraphicsMode> acceptedModes(AdapterKind adapter) {
    using G = GraphicsMode;
    switch (adapter) {
        case AdapterKind::Vga: return {G::G640x480x16, G::G640x350x16, G::G640x200x16, G::G640x200x2};
        case AdapterKind::Ega: return {G::G640x350x16, G::G640x200x16, G::G640x200x2};
        case AdapterKind::Ega200: return {G::G640x200x16, G::G640x200x2};
        case AdapterKind::Hercules: return {G::G720x348x2};
        case AdapterKind::Cga: return {G::G640x200x2};
        case AdapterKind::None: return {};
    }
    return {};
}

bool parseAdapterKind(const std::string& text, AdapterKind& out) {
    static const std::pair<const char*, AdapterKind> names[] = {
        {"vga", AdapterKind::Vga},           {"ega", AdapterKind::Ega},
        {"ega200", AdapterKind::Ega200},     {"hercules", AdapterKind::Hercules},
        {"cga", AdapterKind::Cga},           {"none", AdapterKind::None},
    };
    // The match is exact, so "VGA" in capitals is not found, and an unknown name leaves out as it
    // was.
    for (const auto& [name, kind] : names) {
        if (text == name) {
            out = kind;
            return true;
        }
    }
    return false;
}

const std::uint8_t* fontGlyph(int height, std::uint8_t ch) {
    switch (height) {
        case 8: return fontdata::glyphs8x8[ch];
        case 14: return fontdata::glyphs8x14[ch];
        default: return fontdata::glyphs8x16[ch];
    }
}

// Builds one to three UTF-8 bytes by hand: U+00E9 gives C3 A9, U+2588 gives E2 96 88. Byte 0
// becomes a space, so a dump holds no NUL.
std::string cp437ToUtf8(std::uint8_t ch) {
    char32_t u = ch == 0 ? U' ' : fontdata::cp437Unicode[ch];
    std::string out;
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
    return out;
}

VirtualDisplay::VirtualDisplay(AdapterKind adapter)
    : accepted_(acceptedModes(adapter)) {
    // The field defaults already describe text mode with an empty framebuffer, so setMode is not
    // needed here. The palette starts all black and must be filled.
    resetPalette();
    clearCells();
}

bool VirtualDisplay::setMode(GraphicsMode mode) {
    // A refused mode returns before any field changes, so the current picture, cursor and palette
    // stay.
    if (mode != GraphicsMode::Text80 && accepted_.count(mode) == 0) return false;
    mode_ = mode;
    // Must be set before resetPalette below, which picks its colours by this flag.
    twoColour_ = modeIsTwoColour(mode);
    if (mode == GraphicsMode::Text80) {
        // A width of 0 is how the drawing and text methods recognise text mode and leave the
        // pixels alone.
        bufWidth_ = bufHeight_ = 0;
        cellWidth_ = 8;
        cellHeight_ = 16;
    } else {
        bufWidth_ = modeWidth(mode);
        bufHeight_ = modeHeight(mode);
        cellWidth_ = mode == GraphicsMode::G720x348x2 ? 9 : 8;
        // The 350 and 348 line modes use the 14-line font. In 348 lines, 24 full rows take 336 and
        // leave 12 for a cut-off row, which putGlyph crops.
        cellHeight_ = mode == GraphicsMode::G640x480x16 ? 16 : bufHeight_ == 200 ? 8 : 14;
    }
    pixels_.assign(static_cast<std::size_t>(bufWidth_) * bufHeight_, 0);
    // The tables spare plot two divisions for each pixel. With 8x16 cells, y 35 gives row 2, entry
    // 160, and x 17 gives column 2, so the pixel belongs to cell 162. The limits keep the sum
    // inside glyphShown_.
    cellOfPixelRow_.resize(static_cast<std::size_t>(bufHeight_));
    for (int y = 0; y < bufHeight_; ++y)
        cellOfPixelRow_[y] = static_cast<std::uint16_t>(std::min(y / cellHeight_, MaxRows - 1) * Columns);
    cellOfPixelColumn_.resize(static_cast<std::size_t>(bufWidth_));
    for (int x = 0; x < bufWidth_; ++x)
        cellOfPixelColumn_[x] = static_cast<std::uint16_t>(std::min(x / cellWidth_, Columns - 1));
    resetPalette();
    viewTop_ = 0;
    viewBottom_ = bufHeight_ - 1;
    // Also brings the cursor home, since its old row may not exist in the new mode.
    clearScreen();
    return true;
}

GraphicsMode VirtualDisplay::mode() const { return mode_; }
int VirtualDisplay::textRows() const { return modeTextRows(mode_); }

void VirtualDisplay::resetPalette() {
    if (twoColour_) {
        palette_.fill(Rgb{255, 255, 255});
        palette_[0] = Rgb{0, 0, 0};
        return;
    }
    for (int i = 0; i < 16; ++i) {
        // Bit 4 is red, 2 green, 1 blue, each worth 170, and bit 8 adds 85 to all three: entry 12
        // becomes 255, 85, 85.
        std::uint8_t bright = (i & 8) ? 85 : 0;
        auto level = [&](int bit) {
            return static_cast<std::uint8_t>(((i & bit) ? 170 : 0) + bright);
        };
        palette_[i] = Rgb{level(4), level(2), level(1)};
    }
    palette_[6] = Rgb{170, 85, 0};  // brown, not dark yellow
}

// Drops a pending wrap, so that the next character lands at the given position and not at the
// start of the following row.
void VirtualDisplay::locate(int row, int column) {
    // Positions outside the screen are held at its edge.
    row_ = std::clamp(row, 1, textRows());
    column_ = std::clamp(column, 1, Columns);
    pendingWrap_ = false;
    ++generation_;
}

int VirtualDisplay::cursorRow() const { return row_; }
int VirtualDisplay::cursorColumn() const { return column_; }

void VirtualDisplay::setCursorVisible(bool visible) {
    if (visible != cursorVisible_) ++generation_;
    cursorVisible_ = visible;
}

bool VirtualDisplay::cursorVisible() const { return cursorVisible_; }
void VirtualDisplay::setForeground(int colour) { foreground_ = colour & 15; }
int VirtualDisplay::foreground() const { return foreground_; }

// Only bytes 7 and line feed act as controls; any other byte, carriage return included, is put on
// the screen as a character. The generation rises once per call, not per character.
void VirtualDisplay::print(std::string_view text) {
    for (char c : text) {
        auto ch = static_cast<std::uint8_t>(c);
        if (ch == 7) {
            ++bells_;
        } else if (ch == '\n') {
            // After the last column the line end moves down once, not twice.
            pendingWrap_ = false;
            newLine();
        } else {
            putCharacter(ch);
        }
    }
    ++generation_;
}

void VirtualDisplay::putCharacter(std::uint8_t ch) {
    // The wrap after column 80 waits for the next character, so a text that exactly fills the last
    // row does not scroll the screen. Until then the cursor stays on column 80.
    if (pendingWrap_) {
        pendingWrap_ = false;
        newLine();
    }
    const std::size_t index = static_cast<std::size_t>(row_ - 1) * Columns + (column_ - 1);
    TextCell& cell = cells_[index];
    // The same character in the same colour over its own untouched glyph
    // changes no pixel: the panel rewrites every field each second.
    const bool unchanged = cell.printed && cell.character == ch && cell.colour == foreground_ && glyphShown_[index];
    cell.character = ch;
    cell.colour = static_cast<std::uint8_t>(foreground_);
    cell.printed = true;
    // The cell is updated in either case; only the pixels are skipped. A pixel plotted into the
    // cell has cleared its flag, so printing the same character again restores the glyph. In text
    // mode nothing is drawn here, since renderRgb works from the cells.
    if (bufWidth_ > 0 && !unchanged) {
        putGlyph(row_, column_, ch, foreground_);
        glyphShown_[index] = true;
    }
    if (column_ == Columns) {
        pendingWrap_ = true;
    } else {
        ++column_;
    }
}

// On the last row the text moves instead of the cursor, which stays on that row at column 1.
void VirtualDisplay::newLine() {
    column_ = 1;
    if (row_ == textRows()) {
        scrollUp();
    } else {
        ++row_;
    }
}

void VirtualDisplay::scrollUp() {
    const int rows = textRows();
    // Source and target overlap; a forward copy works because the target begins before the source.
    std::copy(cells_.begin() + Columns, cells_.begin() + rows * Columns, cells_.begin());
    std::fill(cells_.begin() + (rows - 1) * Columns, cells_.begin() + rows * Columns,
              TextCell{' ', static_cast<std::uint8_t>(foreground_), false});
    // The flags are not moved along with the pixels, so all are dropped. The cost is that each
    // cell is drawn once more when next printed.
    glyphShown_.fill(false);
    if (bufWidth_ == 0) return;
    // The text area moves up by one cell; the last text row is cleared.
    const int areaRows = std::min(rows * cellHeight_, bufHeight_);
    const auto rowBytes = static_cast<std::size_t>(bufWidth_);
    const auto first = pixels_.begin();
    // One cell height of pixel lines is skipped, 16 x 640 = 10240 bytes in the 480-line mode. Here
    // too the overlap needs a forward copy. Lines below areaRows, if there are any, stay in place.
    std::copy(first + cellHeight_ * rowBytes, first + areaRows * rowBytes, first);
    std::fill(first + (areaRows - cellHeight_) * rowBytes, first + areaRows * rowBytes, 0);
}

// Writes background as well as ink, so graphics beneath the cell are erased. It bypasses plot: the
// viewport rows do not limit text, and the glyphShown_ flag is left for putCharacter to set.
void VirtualDisplay::putGlyph(int row, int column, std::uint8_t ch, int colour) {
    const std::uint8_t* glyph = fontGlyph(cellHeight_, ch);
    const std::uint8_t ink = mapColour(colour);
    const int x0 = (column - 1) * cellWidth_;
    const int y0 = (row - 1) * cellHeight_;
    // The part of the cell on the buffer; the glyph's 8 columns, then blank
    // columns to the cell's width.
    const int width = std::min(cellWidth_, bufWidth_ - x0);
    const int height = std::min(cellHeight_, bufHeight_ - y0);
    const int inked = std::min(width, 8);
    for (int gy = 0; gy < height; ++gy) {
        std::uint8_t* line = &pixels_[static_cast<std::size_t>(y0 + gy) * bufWidth_ + x0];
        const unsigned bits = glyph[gy];
        // Bit 7 is the leftmost pixel: a row byte of 0x18 inks columns 3 and 4 and sets the other
        // six to 0.
        for (int gx = 0; gx < inked; ++gx) line[gx] = (bits & (0x80u >> gx)) != 0 ? ink : 0;
        for (int gx = inked; gx < width; ++gx) line[gx] = 0;
    }
}

// The blank cells take the current foreground, but with printed false textDump shows a space in
// place of their colour digit.
void VirtualDisplay::clearCells() {
    cells_.fill(TextCell{' ', static_cast<std::uint8_t>(foreground_), false});
    glyphShown_.fill(false);
}

// Clears the whole buffer whatever the viewport rows are, and keeps the palette and the viewport.
void VirtualDisplay::clearScreen() {
    clearCells();
    std::fill(pixels_.begin(), pixels_.end(), 0);
    row_ = column_ = 1;
    pendingWrap_ = false;
    ++generation_;
}

void VirtualDisplay::plotLine(int x1, int y1, int x2, int y2, std::uint8_t colour) {
    // Far-off ends (beyond any 16-bit coordinate) are first brought to the
    // screen's neighbourhood along the line so the walk stays short.
    constexpr long long Far = 1 << 16;
    auto far = [](long long v) { return v < -Far || v > Far; };
    if (far(x1) || far(y1) || far(x2) || far(y2)) {
        // The part of the line kept runs from fraction t0 to t1 of its length; each screen edge
        // can only narrow it.
        double t0 = 0.0, t1 = 1.0;
        // Taken in double because the difference of two far-apart ints could overflow.
        const double dx = double(x2) - x1, dy = double(y2) - y1;
        auto clip = [&](double p, double q) {
            // The line runs parallel to this edge: it is either wholly on the inner side or never
            // visible.
            if (p == 0.0) return q >= 0.0;
            double r = q / p;
            // A negative p means the line enters across this edge, which raises t0; a positive p
            // means it leaves, which lowers t1. From (0,10) to (200000,10) at width 640, the right
            // edge gives t1 = 641 / 200000, so the line ends at x 641.
            if (p < 0.0) {
                if (r > t1) return false;
                t0 = std::max(t0, r);
            } else {
                if (r < t0) return false;
                t1 = std::min(t1, r);
            }
            return true;
        };
        // The limits lie two pixels beyond the outermost visible ones, so a cut end is itself off
        // the screen.
        const double lo = -2.0, hiX = bufWidth_ + 1.0, hiY = bufHeight_ + 1.0;
        if (!clip(-dx, x1 - lo) || !clip(dx, hiX - x1) || !clip(-dy, y1 - lo) ||
            !clip(dy, hiY - y1)) {
            return;
        }
        // All four ends are computed before any is stored, because each formula needs the original
        // x1 and y1.
        const int nx1 = static_cast<int>(std::lrint(x1 + t0 * dx));
        const int ny1 = static_cast<int>(std::lrint(y1 + t0 * dy));
        const int nx2 = static_cast<int>(std::lrint(x1 + t1 * dx));
        const int ny2 = static_cast<int>(std::lrint(y1 + t1 * dy));
        x1 = nx1; y1 = ny1; x2 = nx2; y2 = ny2;
    }
    // Bresenham's walk, with dy kept negative so that one error term serves every direction. From
    // (0,0) to (3,1) err starts at 2 and the points are (0,0), (1,0), (2,1), (3,1). Equal ends
    // plot a single point.
    const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        plot(x1, y1, colour);
        if (x1 == x2 && y1 == y2) break;
        // Both tests below must use the error from before the step; when both hold, the step is
        // diagonal.
        const int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x1 += sx; }
        if (e2 <= dx) { err += dx; y1 += sy; }
    }
}

void VirtualDisplay::drawLine(int x1, int y1, int x2, int y2, int colour) {
    if (bufWidth_ == 0) return;
    plotLine(x1, y1, x2, y2, mapColour(colour));
    ++generation_;
}

void VirtualDisplay::drawRectangle(int x1, int y1, int x2, int y2, int colour) {
    if (bufWidth_ == 0) return;
    const std::uint8_t c = mapColour(colour);
    // The corners may come in any order, since plotLine walks either way. Corner pixels are stored
    // twice with the same colour.
    plotLine(x1, y1, x2, y1, c);
    plotLine(x2, y1, x2, y2, c);
    plotLine(x2, y2, x1, y2, c);
    plotLine(x1, y2, x1, y1, c);
    ++generation_;
}

void VirtualDisplay::drawCircle(int cx, int cy, double r, int colour, double aspect,
                                double startAngle, double endAngle) {
    // Infinite or NaN values would make the step count and the rounding to int below meaningless,
    // so nothing is drawn.
    if (bufWidth_ == 0 || !std::isfinite(r) || !std::isfinite(aspect) ||
        !std::isfinite(startAngle) || !std::isfinite(endAngle)) {
        return;
    }
    constexpr double TwoPi = 2.0 * std::numbers::pi;
    if (aspect <= 0.0) aspect = defaultAspect();
    r = std::abs(r);
    // The larger radius stays r and the other shrinks: with r 100, aspect 0.5 gives 100 across and
    // 50 down, aspect 2 gives 50 across and 100 down.
    const double rx = aspect > 1.0 ? r / aspect : r;
    const double ry = aspect > 1.0 ? r : r * aspect;
    // Angles count counter-clockwise with screen y up; an end below the
    // start wraps through 0, equal angles give the whole circle.
    double start = std::fmod(std::abs(startAngle), TwoPi);
    // Signs are dropped and whole turns removed. From 3/2 pi to 1/2 pi the difference is -pi, and
    // adding a turn makes it the half circle through 0.
    double sweep = std::fmod(std::abs(endAngle), TwoPi) - start;
    if (sweep <= 0.0) sweep += TwoPi;
    // About one pixel of arc per step; neighbouring points are joined so
    // big arcs show no gaps.
    const double steps = std::ceil(sweep * std::max({rx, ry, 1.0}));
    // A full circle of radius 100 takes 629 steps; the cap bounds the loop for huge radii. The
    // sweep is above 0, so n is at least 1 and point can divide by it.
    const auto n = static_cast<long>(std::min(steps, 1.0e6));
    const std::uint8_t c = mapColour(colour);
    auto point = [&](long i, int& x, int& y) {
        const double a = start + sweep * static_cast<double>(i) / static_cast<double>(n);
        x = static_cast<int>(std::lrint(cx + rx * std::cos(a)));
        y = static_cast<int>(std::lrint(cy - ry * std::sin(a)));
    };
    int px, py;
    point(0, px, py);
    plot(px, py, c);
    for (long i = 1; i <= n; ++i) {
        int x, y;
        point(i, x, y);
        // Steps that round to the same pixel are skipped.
        if (x != px || y != py) plotLine(px, py, x, y, c);
        px = x;
        py = y;
    }
    ++generation_;
}

// Limits what plot accepts, not text or clearing. A band wholly below the buffer leaves viewTop_
// greater than viewBottom_, and then every pixel is refused.
void VirtualDisplay::setViewportRows(int top, int bottom) {
    if (top > bottom) std::swap(top, bottom);
    viewTop_ = std::max(top, 0);
    viewBottom_ = std::min(bottom, bufHeight_ - 1);
}

// The framebuffer holds palette indices, so a new entry recolours pixels already drawn without
// redrawing them. Modes other than the two handled here ignore the call.
void VirtualDisplay::setPalette(int entry, long value) {
    if (entry < 0 || entry > 15 || value < 0) return;
    // Scales 0..63 to 0..255 with rounding: 32 gives 130 and 63 gives 255.
    auto six = [](long v) { return static_cast<std::uint8_t>((v * 255 + 31) / 63); };
    if (mode_ == GraphicsMode::G640x480x16) {
        // Red is in the lowest byte, green in the next, blue in the third, six bits each.
        palette_[entry] = Rgb{six(value & 63), six((value >> 8) & 63), six((value >> 16) & 63)};
    } else if (mode_ == GraphicsMode::G640x350x16) {
        auto level = [&](int twoThirds, int oneThird) {
            return static_cast<std::uint8_t>(((value >> twoThirds) & 1) * 170 +
                                             ((value >> oneThird) & 1) * 85);
        };
        // Each colour has a strong bit worth 170 and a weak one worth 85, three places higher.
        // Value 20 sets bits 2 and 4: red 170, green 85, blue 0, the default brown.
        palette_[entry] = Rgb{level(2, 5), level(1, 4), level(0, 3)};
    } else {
        return;
    }
    ++generation_;
}

// The height to width ratio that makes a circle look round on a 4:3 screen, rounded to 1/256.
// 640x480 gives 1; 640x350 gives 187/256, about 0.73. drawCircle uses it when its aspect is 0 or
// less.
double VirtualDisplay::defaultAspect() const {
    const double exact = 4.0 / 3.0 * modeHeight(mode_) / modeWidth(mode_);
    return std::round(exact * 256.0) / 256.0;
}

int VirtualDisplay::width() const { return modeWidth(mode_); }
int VirtualDisplay::height() const { return modeHeight(mode_); }

const TextCell& VirtualDisplay::cell(int row, int column) const {
    row = std::clamp(row, 1, MaxRows);
    column = std::clamp(column, 1, Columns);
    return cells_[static_cast<std::size_t>(row - 1) * Columns + (column - 1)];
}

const std::array<Rgb, 16>& VirtualDisplay::palette() const { return palette_; }
int VirtualDisplay::bellCount() const { return bells_; }
std::uint64_t VirtualDisplay::generation() const { return generation_; }

std::vector<Rgb> VirtualDisplay::renderRgb() const {
    if (bufWidth_ > 0) {
        std::vector<Rgb> out(pixels_.size());
        // mapColour and the blank value 0 keep each stored index within 0..15, so the lookup needs
        // no check.
        for (std::size_t i = 0; i < pixels_.size(); ++i) out[i] = palette_[pixels_[i]];
        return out;
    }
    // Text mode: the cells in the 8x16 font, black background.
    constexpr int W = Columns * 8;
    const int rows = textRows();
    std::vector<Rgb> out(static_cast<std::size_t>(W) * rows * 16);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < Columns; ++c) {
            const TextCell& cell = cells_[static_cast<std::size_t>(r) * Columns + c];
            const std::uint8_t* glyph = fontdata::glyphs8x16[cell.character];
            const Rgb ink = palette_[cell.colour & 15];
            const bool cursorHere = cursorVisible_ && r == row_ - 1 && c == column_ - 1;
            for (int gy = 0; gy < 16; ++gy) {
                std::uint8_t bits = glyph[gy];
                // The cursor is two solid lines near the foot of the cell, in the colour of the
                // cell it stands on.
                if (cursorHere && (gy == 13 || gy == 14)) bits = 0xFF;
                Rgb* line = &out[static_cast<std::size_t>(r * 16 + gy) * W + c * 8];
                for (int gx = 0; gx < 8; ++gx) {
                    if (bits & (0x80 >> gx)) line[gx] = ink;
                }
            }
        }
    }
    return out;
}

void VirtualDisplay::writePng(const std::string& path) const {
    const std::vector<Rgb> picture = renderRgb();
    std::vector<std::uint8_t> bytes;
    bytes.reserve(picture.size() * 3);
    for (const Rgb& p : picture) {
        bytes.push_back(p.r);
        bytes.push_back(p.g);
        bytes.push_back(p.b);
    }
    // The size comes from the mode, not from the picture, so renderRgb must return exactly width()
    // x height() pixels.
    writeRgbPng(path, width(), height(), bytes.data());
}

std::string VirtualDisplay::textDump() const {
    static const char hex[] = "0123456789abcdef";
    const int rows = textRows();
    std::string out;
    out.reserve(static_cast<std::size_t>(rows) * 2 * (Columns + 1) + 128);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < Columns; ++c) {
            const TextCell& cell = cells_[static_cast<std::size_t>(r) * Columns + c];
            out += cell.printed ? cp437ToUtf8(cell.character) : std::string(" ");
        }
        out += '\n';
    }
    out += "--\n";
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < Columns; ++c) {
            const TextCell& cell = cells_[static_cast<std::size_t>(r) * Columns + c];
            // Tells a printed space from an untouched cell: both look blank in the first block,
            // but only the printed one has a digit here.
            out += cell.printed ? hex[cell.colour & 15] : ' ';
        }
        out += '\n';
    }
    out += "mode " + graphicsModeName(mode_) + "\n";
    out += "cursor " + std::to_string(row_) + " " + std::to_string(column_) +
           (cursorVisible_ ? " visible\n" : " hidden\n");
    // The source is called afresh for each dump, so the line follows its current state.
    out += (displayLine_ ? displayLine_() : std::string("display 0 none 0")) + "\n";
    out += "bells " + std::to_string(bells_) + "\n";
    return out;
}

void VirtualDisplay::setDisplayLineSource(std::function<std::string()> source) {
    displayLine_ = std::move(source);
}

}  // namespace zentrack

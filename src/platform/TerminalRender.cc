/*
 * Turns the virtual display into what a terminal can show: grids of coloured character cells for
 * text and half-block graphics, or a sixel image, and then the escape sequences that carry them.
 * Text and cursor share one rule for the top rows a short terminal leaves out, so they stay
 * aligned. Graphics are copied out as palette indices, cells still showing printed text are
 * separated, and the remainder is scaled. TerminalWriter compares the finished grid with the last
 * one and emits only the changes. Its remembered state holds only while its output reaches the
 * terminal whole and in order, and invalidate() discards it.
 */
#include "platform/TerminalRender.h"

#include <sixel.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace zentrack {
namespace {

const Rgb Black{0, 0, 0};

// The 16 standard colours of the DOS palette (brown, not dark yellow).
std::array<Rgb, 16> standardPalette() {
    std::array<Rgb, 16> out{};
    for (int i = 0; i < 16; ++i) {
        // Bit 3 lifts all three channels by 85, so colour 9 is (85, 85, 255) and colour 8 is a
        // dark grey, not black.
        int bright = (i & 8) ? 85 : 0;
        auto level = [&](int bit) { return static_cast<std::uint8_t>(((i & bit) ? 170 : 0) + bright); };
        out[i] = Rgb{level(4), level(2), level(1)};
    }
    // The loop gives 6 as (170, 170, 0); halving the green makes it brown. Colour 14 keeps its
    // yellow.
    out[6] = Rgb{170, 85, 0};
    return out;
}

int distance2(Rgb a, Rgb b) {
    // The bytes are promoted to int before subtracting, so differences may be negative. The
    // largest result, 3 * 255 * 255 = 195075, fits an int easily.
    int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

// The ANSI colour number (0-7, +8 for bright) nearest to a colour. DOS
// counts blue, green, red from bit 0; ANSI counts red, green, blue.
int nearestAnsiColour(Rgb colour) {
    // Matching is against the standard palette, whatever palette the display has set, because
    // these 16 colours stand for what the terminal's own basic colours roughly look like.
    static const std::array<Rgb, 16> dos = standardPalette();
    int best = 0;
    for (int i = 1; i < 16; ++i)
        if (distance2(colour, dos[i]) < distance2(colour, dos[best])) best = i;
    // Swaps bits 0 and 2 and keeps bits 1 and 3. DOS brown 6 (binary 110) becomes ANSI 3 (011),
    // and bright blue 9 becomes 12.
    return ((best & 1) << 2) | (best & 2) | ((best & 4) >> 2) | (best & 8);
}

// Gives only the parameters, without the introducer or the final 'm', so that sgrColours can join
// foreground and background in a single sequence.
std::string colourParams(Rgb c, bool background, ColourDepth depth) {
    switch (depth) {
    case ColourDepth::TrueColour:
        return std::string(background ? "48;2;" : "38;2;") + std::to_string(c.r) + ';' + std::to_string(c.g) + ';' +
               std::to_string(c.b);
    case ColourDepth::Palette256:
        return std::string(background ? "48;5;" : "38;5;") + std::to_string(nearestXtermColour(c));
    case ColourDepth::Basic16: break;
    }
    int ansi = nearestAnsiColour(c);
    // Bright colours have ranges of their own, 90-97 and 100-107, instead of relying on the bold
    // attribute. Brown, ANSI 3, gives 33 as foreground and 43 as background.
    int base = (ansi & 8) ? (background ? 100 : 90) : (background ? 40 : 30);
    return std::to_string(base + (ansi & 7));
}

// Takes 0-based grid positions; the terminal counts from 1, so (0, 0) becomes ESC [ 1 ; 1 H.
std::string cursorTo(int row, int column) {
    return "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(column + 1) + 'H';
}

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Whether the cell at (row, column) (1-based) of a graphics mode shows
// printed text: a visible character whose glyph is still in the
// framebuffer as printed (graphics drawn over it later make it graphics).
bool showsText(const VirtualDisplay& display, const std::vector<std::uint8_t>& pixels, int row, int column) {
    const TextCell& cell = display.cell(row, column);
    if (!cell.printed || cell.character == ' ' || cell.character == 0 || cell.character == 255) return false;
    // The ink is the pixel value the glyph must have been drawn with: in two-colour modes any
    // non-zero colour counts as pixel 1. Ink 0 cannot be told from the background, so such a cell
    // is left to the picture.
    const int ink = modeIsTwoColour(display.mode()) ? (cell.colour != 0 ? 1 : 0) : (cell.colour & 15);
    if (ink == 0) return false;
    const int w = display.width(), h = display.height();
    const int cw = display.cellWidth(), ch = display.cellHeight();
    const int x0 = (column - 1) * cw, y0 = (row - 1) * ch;
    const std::uint8_t* glyph = fontGlyph(ch, cell.character);
    for (int gy = 0; gy < ch && y0 + gy < h; ++gy) {
        for (int gx = 0; gx < cw && x0 + gx < w; ++gx) {
            // Bit 7 of a glyph row is its leftmost pixel. Pixels past the eighth column must be 0,
            // and so must the gaps in the glyph: one stray pixel anywhere in the cell makes it
            // graphics.
            const int expected = (gx < 8 && (glyph[gy] & (0x80 >> gx))) ? ink : 0;
            if (pixels[static_cast<std::size_t>(y0 + gy) * w + x0 + gx] != expected) return false;
        }
    }
    return true;
}

}  // namespace

ColourDepth colourDepthFor(std::string_view term, std::string_view colorterm) {
    // COLORTERM is compared as a whole and decides first. TERM is only searched for a part, so
    // "xterm-256color" gives Palette256, and so does a "direct" entry unless COLORTERM names true
    // colour.
    if (colorterm == "truecolor" || colorterm == "24bit") return ColourDepth::TrueColour;
    if (contains(term, "256col") || contains(term, "direct")) return ColourDepth::Palette256;
    return ColourDepth::Basic16;
}

int nearestXtermColour(Rgb colour) {
    // The channel levels of the 6x6x6 colour cube, which starts at number 16. The steps are
    // uneven, so the nearest level is searched for rather than calculated.
    static const int levels[6] = {0, 95, 135, 175, 215, 255};
    auto nearestLevel = [](int v) {
        int best = 0;
        for (int i = 1; i < 6; ++i)
            if (std::abs(levels[i] - v) < std::abs(levels[best] - v)) best = i;
        return best;
    };
    int r = nearestLevel(colour.r), g = nearestLevel(colour.g), b = nearestLevel(colour.b);
    // Squared distance adds up channel by channel, so the nearest level of each channel gives the
    // nearest cube colour. Brown (170, 85, 0) picks levels 3, 1 and 0: 16 + 108 + 6 = 130. Numbers
    // 0-15 are not considered, since terminals let users redefine them.
    int best = 16 + 36 * r + 6 * g + b;
    int bestDistance = distance2(colour, Rgb{static_cast<std::uint8_t>(levels[r]), static_cast<std::uint8_t>(levels[g]),
                                             static_cast<std::uint8_t>(levels[b])});
    // The grey ramp: 232 + k is the grey 8 + 10k.
    for (int k = 0; k < 24; ++k) {
        auto v = static_cast<std::uint8_t>(8 + 10 * k);
        int d = distance2(colour, Rgb{v, v, v});
        // A grey must be strictly nearer to replace the cube colour. For (170, 170, 170) the cube
        // offers 175 at distance 75, the ramp 168 at distance 12, so the result is 248.
        if (d < bestDistance) {
            bestDistance = d;
            best = 232 + k;
        }
    }
    return best;
}

std::string sgrColours(Rgb foreground, Rgb background, ColourDepth depth) {
    return "\x1b[" + colourParams(foreground, false, depth) + ';' + colourParams(background, true, depth) + 'm';
}

// Negative sizes become 0, giving an empty grid. The cell count is computed from the members, not
// the arguments, so columns and rows must be declared before cells in the class.
CellGrid::CellGrid(int c, int r)
    : columns(std::max(c, 0)), rows(std::max(r, 0)), cells(static_cast<std::size_t>(columns) * rows) {}

namespace {

// The text rows a terminal of 'rows' rows leaves out at the top: none
// while the screen fits, else as many as it lacks (the program header's
// first row at 24 rows).
int hiddenTopRows(const VirtualDisplay& display, int rows) { return std::max(0, display.textRows() - rows); }

}  // namespace

CellGrid textModeCells(const VirtualDisplay& display, int columns, int rows) {
    CellGrid grid(columns, rows);
    const auto& palette = display.palette();
    // With 25 text rows on 24 terminal rows, top is 1 and display rows 2 to 25 are shown. On a
    // larger terminal the cells beyond the text keep their default content.
    const int top = hiddenTopRows(display, rows);
    const int shownRows = std::min(rows, display.textRows() - top);
    const int shownColumns = std::min(columns, VirtualDisplay::Columns);
    for (int r = 0; r < shownRows; ++r) {
        for (int c = 0; c < shownColumns; ++c) {
            const TextCell& cell = display.cell(top + r + 1, c + 1);
            TermCell& out = grid.at(r, c);
            out.glyph = cp437ToUtf8(cell.character);
            // Only the low four bits pick a colour, which keeps the index inside the 16 palette
            // entries; the background is black whatever the higher bits hold.
            out.foreground = palette[cell.colour & 15];
            out.background = Black;
        }
    }
    return grid;
}

CursorState cursorFor(const VirtualDisplay& display, int columns, int rows) {
    CursorState cursor;
    if (display.mode() != GraphicsMode::Text80 || !display.cursorVisible()) return cursor;
    // Uses the same hidden rows as textModeCells, so the cursor lands on the character it belongs
    // to. With one row hidden, display row 1 becomes -1 and the cursor is reported invisible.
    cursor.row = display.cursorRow() - 1 - hiddenTopRows(display, rows);
    cursor.column = display.cursorColumn() - 1;
    cursor.visible = cursor.row >= 0 && cursor.row < rows && cursor.column < columns;
    return cursor;
}

bool terminalLargeEnough(int columns, int rows) { return columns >= MinimumColumns && rows >= MinimumRows; }

CellGrid tooSmallCells(int columns, int rows) {
    CellGrid grid(std::max(columns, 0), std::max(rows, 0));
    if (columns <= 0 || rows <= 0) return grid;
    const std::string line = "ZENTRACK needs a terminal of " + std::to_string(MinimumColumns) + "x" +
                             std::to_string(MinimumRows) + " or larger; this one is " + std::to_string(columns) + "x" +
                             std::to_string(rows);
    // The message is cut at the right edge, as the terminal may be narrower than the text. Its
    // characters are ASCII, so one byte is one cell.
    for (int c = 0; c < columns && c < static_cast<int>(line.size()); ++c) grid.at(0, c).glyph = std::string(1, line[c]);
    return grid;
}

PictureSize halfBlockPictureSize(int columns, int rows) {
    columns = std::max(columns, 1);
    rows = std::max(rows, 1);
    // A 4:3 screen in cells twice as high as wide needs 3/8 as many rows as columns, rounded: 80
    // columns give 244 / 8 = 30 rows.
    PictureSize size{columns, (3 * columns + 4) / 8};
    if (size.rows > rows) {
        size.rows = rows;
        int fitted = (8 * rows + 1) / 3;
        // When height is the limit, the width follows from it: 50 rows give 401 / 3 = 133 columns.
        // It is not reduced below the display's text columns while the terminal has them, even if
        // that distorts the picture, so that printed characters keep a cell each.
        size.columns = std::max(std::min(columns, VirtualDisplay::Columns), std::min(columns, fitted));
    }
    size.rows = std::max(size.rows, 1);
    return size;
}

std::vector<std::uint8_t> scaleKeepingInk(const std::vector<std::uint8_t>& src, int srcW, int srcH, int dstW,
                                          int dstH) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(std::max(dstW, 0)) * std::max(dstH, 0), 0);
    if (srcW <= 0 || srcH <= 0 || dstW <= 0 || dstH <= 0) return out;
    // Counts over the whole source decide which colour is rare. A plain majority vote in each box
    // would lose thin lines and small marks against large filled areas.
    std::array<long, 256> total{};
    for (std::uint8_t p : src) ++total[p];
    std::array<int, 256> inBox{};
    std::vector<int> seen;
    for (int y = 0; y < dstH; ++y) {
        const int y0 = static_cast<int>(static_cast<long long>(y) * srcH / dstH);
        // A box covers at least one source pixel, so enlarging repeats pixels instead of leaving
        // empty boxes. Shrinking 3 rows to 2 gives the boxes 0-0 and 1-2.
        const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<long long>(y + 1) * srcH / dstH));
        for (int x = 0; x < dstW; ++x) {
            const int x0 = static_cast<int>(static_cast<long long>(x) * srcW / dstW);
            const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<long long>(x + 1) * srcW / dstW));
            seen.clear();
            for (int sy = y0; sy < y1; ++sy) {
                const std::uint8_t* line = &src[static_cast<std::size_t>(sy) * srcW];
                for (int sx = x0; sx < x1; ++sx) {
                    const std::uint8_t p = line[sx];
                    // Background is not counted, so one inked pixel is enough to colour the whole
                    // box; the result is 0 only where the box holds nothing else.
                    if (p == 0) continue;
                    if (inBox[p]++ == 0) seen.push_back(p);
                }
            }
            int best = 0;
            for (int c : seen) {
                // The rarest colour overall wins, then the one with more pixels in this box, then
                // the lower index, so the result does not depend on scan order. Zero can mean
                // "none yet" because seen never holds it.
                if (best == 0 || total[c] < total[best] || (total[c] == total[best] && inBox[c] > inBox[best]) ||
                    (total[c] == total[best] && inBox[c] == inBox[best] && c < best))
                    best = c;
            }
            // Clears only the counters this box used, which is much cheaper than wiping all 256
            // for every output pixel.
            for (int c : seen) inBox[c] = 0;
            out[static_cast<std::size_t>(y) * dstW + x] = static_cast<std::uint8_t>(best);
        }
    }
    return out;
}

std::vector<std::uint8_t> framebufferIndices(const VirtualDisplay& display) {
    const int w = display.width(), h = display.height();
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h);
    // Text mode has no pixels to read; the caller gets a buffer of the usual size filled with 0.
    if (display.mode() == GraphicsMode::Text80) return out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint8_t>(display.readPixel(x, y));
    return out;
}

PictureSize halfBlockPartSize(int columns, int rows, int width, int height) {
    columns = std::max(columns, 1);
    rows = std::max(rows, 1);
    if (width <= 0 || height <= 0) return PictureSize{columns, rows};
    // Cells are about twice as high as wide: two pixel rows a cell.
    PictureSize size{columns, std::max(1, (columns * height + width) / (2 * width))};
    if (size.rows > rows) {
        size.rows = rows;
        size.columns = std::max(1, std::min(columns, (2 * rows * width + height / 2) / height));
    }
    return size;
}

CellGrid halfBlockCells(const VirtualDisplay& display, int columns, int rows) {
    CellGrid grid(columns, rows);
    if (columns <= 0 || rows <= 0) return grid;
    const int w = display.width(), h = display.height();
    const int cw = display.cellWidth(), ch = display.cellHeight();
    const auto& palette = display.palette();
    std::vector<std::uint8_t> pixels = framebufferIndices(display);

    // Text cells come out of the picture before it is scaled (their glyphs
    // would only smear into neighbouring rows) and go in again as text.
    const int textRows = std::min(display.textRows(), (h + ch - 1) / ch);
    std::vector<bool> isText(static_cast<std::size_t>(textRows) * VirtualDisplay::Columns, false);
    for (int r = 1; r <= textRows; ++r) {
        for (int c = 1; c <= VirtualDisplay::Columns && (c - 1) * cw < w; ++c) {
            if (!showsText(display, pixels, r, c)) continue;
            isText[static_cast<std::size_t>(r - 1) * VirtualDisplay::Columns + (c - 1)] = true;
        }
    }
    // Columns outside the screen are simply not text, which lets the phrase loop look one to
    // either side. The row is not checked: callers must stay within 1 to textRows.
    auto textAt = [&](int r, int c) {
        return c >= 1 && c <= VirtualDisplay::Columns && isText[static_cast<std::size_t>(r - 1) * VirtualDisplay::Columns + (c - 1)];
    };
    // The foot: the rows at the bottom that hold text and nothing else (the
    // status panel under the map). They are shown as text rows one to one,
    // and only the picture above them is scaled, so that no panel row is
    // lost or drawn over whatever the terminal's size.
    auto onlyText = [&](int r) {
        // A wholly blank row holds no text and so returns false; the foot ends there, even if more
        // text rows stand above it.
        bool any = false;
        for (int c = 1; c <= VirtualDisplay::Columns && (c - 1) * cw < w; ++c) {
            if (textAt(r, c)) {
                any = true;
                continue;
            }
            for (int y = (r - 1) * ch; y < std::min(r * ch, h); ++y)
                for (int x = (c - 1) * cw; x < std::min(c * cw, w); ++x)
                    if (pixels[static_cast<std::size_t>(y) * w + x] != 0) return false;
        }
        return any;
    };
    // Counts upward from the bottom row and stops early enough to leave at least one text row and
    // one terminal row for the picture.
    int footRows = 0;
    while (footRows < textRows - 1 && footRows < rows - 1 && onlyText(textRows - footRows)) ++footRows;
    const int pictureTextRows = textRows - footRows;
    const int pictureHeight = footRows > 0 ? std::min(h, pictureTextRows * ch) : h;

    for (int r = 1; r <= textRows; ++r) {
        for (int c = 1; c <= VirtualDisplay::Columns; ++c) {
            if (!textAt(r, c)) continue;
            // Blanks the printed glyphs out of the working copy, so that scaling sees graphics
            // only. The display itself is untouched, and the characters are read from it again
            // below.
            for (int y = (r - 1) * ch; y < std::min(r * ch, h); ++y)
                for (int x = (c - 1) * cw; x < std::min(c * cw, w); ++x) pixels[static_cast<std::size_t>(y) * w + x] = 0;
        }
    }

    const PictureSize picture = footRows > 0 ? halfBlockPartSize(columns, rows - footRows, w, pictureHeight)
                                             : halfBlockPictureSize(columns, rows);
    // Pixel rows are stored from the top, so shortening the buffer cuts off exactly the foot. The
    // colour counts in scaleKeepingInk then cover the picture alone.
    pixels.resize(static_cast<std::size_t>(pictureHeight) * w);
    const std::vector<std::uint8_t> scaled = scaleKeepingInk(pixels, w, pictureHeight, picture.columns, picture.rows * 2);
    for (int r = 0; r < picture.rows; ++r) {
        for (int c = 0; c < picture.columns; ++c) {
            const std::uint8_t top = scaled[static_cast<std::size_t>(2 * r) * picture.columns + c];
            const std::uint8_t bottom = scaled[static_cast<std::size_t>(2 * r + 1) * picture.columns + c];
            TermCell& cell = grid.at(r, c);
            // A cell shows two pixels: the upper half block takes the foreground, the rest the
            // background. Where both are the same index a blank does, and the writer need not send
            // a foreground for it.
            cell.foreground = palette[top];
            cell.background = palette[bottom];
            cell.glyph = top == bottom ? " " : "\u2580";
        }
    }

    auto textInk = [&](int r, int c) {
        const TextCell& text = display.cell(r, c);
        // Must agree with the ink showsText expects: in two-colour modes text was drawn as pixel
        // 1, whatever colour the cell records.
        return palette[modeIsTwoColour(display.mode()) ? 1 : (text.colour & 15)];
    };
    for (int r = 1; r <= pictureTextRows; ++r) {
        // Places the text by the middle of its pixel row: with 8-pixel cells, row 10 of a
        // 200-pixel picture shown in 30 rows goes to 76 * 30 / 200 = 11. The limit catches a last
        // row whose middle lies below the picture's edge.
        const int termRow = std::min(picture.rows - 1, ((r - 1) * ch + ch / 2) * picture.rows / pictureHeight);
        for (int c = 1; c <= VirtualDisplay::Columns;) {
            if (!textAt(r, c)) {
                ++c;
                continue;
            }
            // A phrase (words apart by single blanks): its first character
            // at its scaled place, the rest right after it, so that it reads
            // as printed while wider gaps keep the columns in place.
            const int start = (c - 1) * picture.columns / VirtualDisplay::Columns;
            // The phrase goes on over a single blank with text on both sides and ends at a wider
            // gap. Characters beyond the right edge are skipped but still advance c, so the outer
            // loop resumes after the phrase.
            for (int k = 0; textAt(r, c) || (textAt(r, c + 1) && textAt(r, c - 1)); ++k, ++c) {
                if (start + k >= picture.columns) continue;
                TermCell& cell = grid.at(termRow, start + k);
                cell.background = palette[0];
                if (!textAt(r, c)) {
                    cell.glyph = " ";
                    continue;
                }
                cell.glyph = cp437ToUtf8(display.cell(r, c).character);
                cell.foreground = textInk(r, c);
            }
        }
    }
    for (int k = 0; k < footRows; ++k) {
        const int r = pictureTextRows + 1 + k;
        // The foot follows directly below the picture, one terminal column for each text column
        // and cut at the right edge. It fits because the picture was given only rows - footRows.
        const int termRow = picture.rows + k;
        for (int c = 1; c <= VirtualDisplay::Columns && c <= columns; ++c) {
            TermCell& cell = grid.at(termRow, c - 1);
            cell.background = palette[0];
            if (!textAt(r, c)) continue;
            cell.glyph = cp437ToUtf8(display.cell(r, c).character);
            cell.foreground = textInk(r, c);
        }
    }
    return grid;
}

// Needed whenever something else may have written to the terminal. The next update then clears and
// redraws everything and sets the cursor's place and visibility anew.
void TerminalWriter::invalidate() {
    valid_ = false;
    cursorKnown_ = false;
}

std::string TerminalWriter::update(const CellGrid& wanted, const CursorState& cursor, ColourDepth depth) {
    std::string out;
    const bool full = !valid_ || shown_.columns != wanted.columns || shown_.rows != wanted.rows;
    if (full) {
        // Black first, so that a terminal that erases in the current
        // colour shows no other colour for a moment.
        out += "\x1b[0m" + sgrColours(Rgb{170, 170, 170}, Black, depth) + "\x1b[2J";
    }
    // After a clear the colours are the ones just sent, matching fg and bg below. Otherwise
    // nothing is assumed about the terminal's current colours, and the first changed cell sends
    // its own.
    bool colourKnown = full;
    Rgb fg{170, 170, 170}, bg = Black;
    int row = -1, column = -1;
    bool hidden = false;
    for (int r = 0; r < wanted.rows; ++r) {
        for (int c = 0; c < wanted.columns; ++c) {
            const TermCell& cell = wanted.at(r, c);
            // A full redraw writes every cell: not every terminal erases
            // in the colour set before the erase.
            if (!full && shown_.at(r, c) == cell) continue;
            if (!hidden && cursorKnown_ && cursor_.visible) {
                out += "\x1b[?25l";  // no cursor flickering across the changes
                hidden = true;
            }
            // Neighbouring changes follow each other without a move, as the terminal advances by
            // itself. This relies on a glyph filling exactly one column.
            if (row != r || column != c) out += cursorTo(r, c);
            // A blank shows no foreground, so a difference there alone is not worth a colour
            // sequence.
            const bool blank = cell.glyph == " ";
            if (!colourKnown || cell.background != bg || (!blank && cell.foreground != fg)) {
                out += sgrColours(cell.foreground, cell.background, depth);
                fg = cell.foreground;
                bg = cell.background;
                colourKnown = true;
            }
            out += cell.glyph;
            row = r;
            column = c + 1;
            // At the last column the terminal holds the cursor there until
            // the next character; place it anew instead of trusting a wrap.
            if (column >= wanted.columns) row = -1;
        }
    }
    shown_ = wanted;
    valid_ = true;
    // Taken before the cursor sequences are added: any cell output has moved the cursor, so it
    // must be placed again even if its wanted position is the same. With no change at all the
    // result stays empty.
    const bool wrote = !out.empty();
    if (cursor.visible) {
        if (wrote || !cursorKnown_ || !(cursor == cursor_)) out += cursorTo(cursor.row, cursor.column);
        if (hidden || !cursorKnown_ || !cursor_.visible) out += "\x1b[?25h";
    } else if (!cursorKnown_ || cursor_.visible) {
        out += "\x1b[?25l";
    }
    cursor_ = cursor;
    cursorKnown_ = true;
    return out;
}

namespace {

// The encoder delivers its output in pieces through this callback; priv is the string that
// collects them in order.
int appendSixel(char* data, int size, void* priv) {
    static_cast<std::string*>(priv)->append(data, static_cast<std::size_t>(size));
    return size;
}

}  // namespace

std::string sixelImage(const std::vector<std::uint8_t>& indices, int width, int height,
                       const std::array<Rgb, 16>& palette) {
    if (width <= 0 || height <= 0 || indices.size() < static_cast<std::size_t>(width) * height)
        throw std::runtime_error("sixel image of no size");
    std::string out;
    sixel_output_t* output = nullptr;
    sixel_dither_t* dither = nullptr;
    SIXELSTATUS status = sixel_output_new(&output, appendSixel, &out, nullptr);
    // From here on each step runs only if the one before succeeded, so a failure falls through to
    // the release of whatever was created.
    if (SIXEL_SUCCEEDED(status)) status = sixel_dither_new(&dither, 16, nullptr);
    if (SIXEL_SUCCEEDED(status)) {
        // The library wants packed red, green, blue bytes, so they are copied one by one instead
        // of relying on the layout of Rgb.
        unsigned char colours[16 * 3];
        for (int i = 0; i < 16; ++i) {
            colours[3 * i] = palette[i].r;
            colours[3 * i + 1] = palette[i].g;
            colours[3 * i + 2] = palette[i].b;
        }
        sixel_dither_set_palette(dither, colours);
        // One byte per pixel is a palette index already, so the encoder takes the colours as they
        // are instead of choosing its own.
        sixel_dither_set_pixelformat(dither, SIXEL_PIXELFORMAT_PAL8);
        std::vector<unsigned char> pixels(indices.begin(), indices.begin() + static_cast<std::ptrdiff_t>(width) * height);
        // Works on a copy, as the encoder takes a pointer to writable pixels. The mask keeps
        // indices within the 16 colours set above.
        for (auto& p : pixels) p &= 15;
        status = sixel_encode(pixels.data(), width, height, 8, dither, output);
    }
    // Both references are released before the status is checked, because the throw would skip the
    // release. Either pointer is null if its creation was never reached.
    if (dither) sixel_dither_unref(dither);
    if (output) sixel_output_unref(output);
    if (SIXEL_FAILED(status)) throw std::runtime_error("sixel encoding failed");
    return out;
}

}  // namespace zentrack

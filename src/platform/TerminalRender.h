// Pictures of the virtual display for a terminal: a grid of character
// cells (the text screen as it is, or a graphics mode drawn with Unicode
// half blocks and its text rows kept as text), the bytes that bring the
// terminal from the cells it shows to new ones (only changed cells are
// written), and a sixel image of a graphics mode at full resolution.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/VirtualDisplay.h"

namespace zentrack {

// How a terminal takes colours: the 16 ANSI colours, the xterm 256-colour
// palette, or 24-bit colour.
enum class ColourDepth { Basic16, Palette256, TrueColour };

// The depth that TERM and COLORTERM announce: COLORTERM "truecolor" or
// "24bit" give TrueColour, a TERM naming 256 colours Palette256.
ColourDepth colourDepthFor(std::string_view term, std::string_view colorterm);

// Index 16..255 of the xterm palette nearest to a colour (the cube and the
// grey ramp; the first 16 entries follow the user's theme and are avoided).
int nearestXtermColour(Rgb colour);

// SGR sequence that sets both colours.
std::string sgrColours(Rgb foreground, Rgb background, ColourDepth depth);

struct TermCell {
    std::string glyph = " ";  // one character, UTF-8
    Rgb foreground{170, 170, 170};
    Rgb background{0, 0, 0};
    bool operator==(const TermCell&) const = default;
};

struct CellGrid {
    CellGrid() = default;
    CellGrid(int columns, int rows);
    int columns = 0, rows = 0;
    std::vector<TermCell> cells;  // row by row
    TermCell& at(int row, int column) { return cells[static_cast<std::size_t>(row) * columns + column]; }
    const TermCell& at(int row, int column) const {
        return cells[static_cast<std::size_t>(row) * columns + column];
    }
};

// The terminal cursor as the program asks for it: 0-based cell.
struct CursorState {
    bool visible = false;
    int row = 0, column = 0;
    bool operator==(const CursorState&) const = default;
};

// The smallest terminal the program is shown in; a smaller one shows one
// line that names the size needed (tooSmallCells).
inline constexpr int MinimumColumns = 80, MinimumRows = 24;
bool terminalLargeEnough(int columns, int rows);
CellGrid tooSmallCells(int columns, int rows);

// The text screen at the top left of a terminal of columns x rows, on
// black. A terminal with fewer rows than the screen leaves out its top rows
// (at 24 rows the 25-row screens lose their header row), one with fewer
// columns its right side.
CellGrid textModeCells(const VirtualDisplay& display, int columns, int rows);
// Where the text cursor is shown: only in text mode, only inside the grid.
CursorState cursorFor(const VirtualDisplay& display, int columns, int rows);

// Size in cells of a graphics picture drawn with half blocks in a terminal
// of columns x rows: a 4:3 picture (cells are about twice as high as wide)
// as large as fits, but at least 80 columns wide where the terminal has
// them so that the 80-column text rows stay legible.
struct PictureSize {
    int columns = 0, rows = 0;
};
PictureSize halfBlockPictureSize(int columns, int rows);
// The same for a part of width x height pixels in columns x rows cells, as
// large as fits with its proportions kept.
PictureSize halfBlockPartSize(int columns, int rows, int width, int height);

// Scales an image of palette indices (0 = background) down to dstW x dstH.
// Each target pixel covers a box of source pixels; a box holding any
// non-background pixel keeps one, so thin lines and single dots never
// vanish. Of the colours in a box the one that is rarest in the whole image
// wins (the symbol and the track over the grid), then the one with most
// pixels in the box, then the lower index.
std::vector<std::uint8_t> scaleKeepingInk(const std::vector<std::uint8_t>& src, int srcW, int srcH, int dstW,
                                          int dstH);

// The framebuffer of the display's graphics mode as palette indices.
std::vector<std::uint8_t> framebufferIndices(const VirtualDisplay& display);

// A graphics mode in half blocks at the top left of a terminal of columns
// x rows: each cell shows two scaled pixel rows (upper half block in the
// foreground colour over the lower one in the background colour). Text
// printed over the graphics is shown as text cells: each word at the cell
// that its first character's place scales to, on the background colour.
// The rows at the foot of the screen that hold only text (the status panel
// under the map) are shown as they are, one terminal row each, under the
// picture of the rest, which shrinks to leave room for them.
CellGrid halfBlockCells(const VirtualDisplay& display, int columns, int rows);

// Keeps what the terminal shows and writes only what changes.
class TerminalWriter {
public:
    // The bytes that turn the shown cells into 'wanted' and then set the
    // cursor: after invalidate() or a size change the whole screen.
    std::string update(const CellGrid& wanted, const CursorState& cursor, ColourDepth depth);
    // The terminal's contents are unknown (a start, a resize, a shell, a
    // sixel picture): the next update writes every cell.
    void invalidate();

private:
    CellGrid shown_;
    bool valid_ = false;
    CursorState cursor_;
    bool cursorKnown_ = false;
};

// A sixel image (DCS ... ST) of palette indices with the given palette,
// encoded by libsixel at the size given. Throws std::runtime_error when
// libsixel fails.
std::string sixelImage(const std::vector<std::uint8_t>& indices, int width, int height,
                       const std::array<Rgb, 16>& palette);

}  // namespace zentrack

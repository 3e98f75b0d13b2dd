// The virtual display: the text cells and the pixel framebuffer of the
// current mode with its palette. The program draws into it through Screen;
// front ends present it (renderRgb) and tests read it back (cells, pixels,
// text dumps, PNG screenshots).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/Screen.h"

namespace zentrack {

// Which graphics modes a display adapter accepts (--adapter=...).
enum class AdapterKind { Vga, Ega, Ega200, Hercules, Cga, None };
std::set<GraphicsMode> acceptedModes(AdapterKind adapter);
// Parses "vga", "ega", "ega200", "hercules", "cga", "none"; false if unknown.
bool parseAdapterKind(const std::string& text, AdapterKind& out);

struct TextCell {
    std::uint8_t character = ' ';
    std::uint8_t colour = 7;
    bool printed = false;  // printed since the screen was last cleared
};

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

class VirtualDisplay : public Screen {
public:
    static constexpr int Columns = 80;
    static constexpr int MaxRows = 30;

    explicit VirtualDisplay(AdapterKind adapter = AdapterKind::Vga);

    // Screen
    bool setMode(GraphicsMode mode) override;
    GraphicsMode mode() const override;
    int textRows() const override;
    void locate(int row, int column) override;
    int cursorRow() const override;
    int cursorColumn() const override;
    void setCursorVisible(bool visible) override;
    bool cursorVisible() const override;
    void setForeground(int colour) override;
    int foreground() const override;
    void print(std::string_view text) override;
    void clearScreen() override;
    void setPixel(int x, int y, int colour) override {
        if (plot(x, y, mapColour(colour))) ++generation_;
    }
    int readPixel(int x, int y) const override {
        if (x < 0 || y < 0 || x >= bufWidth_ || y >= bufHeight_) return 0;
        return pixels_[static_cast<std::size_t>(y) * bufWidth_ + x];
    }
    void drawLine(int x1, int y1, int x2, int y2, int colour) override;
    void drawRectangle(int x1, int y1, int x2, int y2, int colour) override;
    void drawCircle(int cx, int cy, double r, int colour, double aspect = 0.0,
                    double startAngle = 0.0, double endAngle = 0.0) override;
    void setViewportRows(int top, int bottom) override;
    void setPalette(int entry, long value) override;
    double defaultAspect() const override;

    // Read-back for front ends and tests.
    int width() const;    // framebuffer size of the current mode
    int height() const;   // (640x400 in text mode)
    const TextCell& cell(int row, int column) const;  // 1-based
    const std::array<Rgb, 16>& palette() const;
    int bellCount() const;
    // Incremented by every change that alters what is shown.
    std::uint64_t generation() const;

    // The picture as shown, one RGB value per pixel, row by row, at
    // width() x height(): graphics modes show the framebuffer through the
    // palette (text printed over graphics is already in it); text mode
    // renders the cells with the 8x16 font at 640x400, the cursor as an
    // underline when it is visible.
    std::vector<Rgb> renderRgb() const;
    // Writes renderRgb() as a PNG file; throws FileError on failure.
    void writePng(const std::string& path) const;
    // The text dump: rows of characters (UTF-8), "--", rows of colour
    // digits, then the mode, cursor, display and bells lines.
    std::string textDump() const;

    // Supplies the "display KIND MODE COLOURON" line of the text dump (the
    // program's detection result); "display 0 none 0" until set.
    void setDisplayLineSource(std::function<std::string()> source);

    // Cell size in pixels of the current graphics mode (8x16 in text mode).
    int cellWidth() const { return cellWidth_; }
    int cellHeight() const { return cellHeight_; }

private:
    // Stores a colour already mapped to the mode; false when the point lies
    // outside the buffer or the viewport rows.
    bool plot(int x, int y, std::uint8_t colour) {
        if (x < 0 || x >= bufWidth_ || y < viewTop_ || y > viewBottom_) return false;
        pixels_[static_cast<std::size_t>(y) * bufWidth_ + x] = colour;
        glyphShown_[cellOfPixelRow_[y] + cellOfPixelColumn_[x]] = false;
        return true;
    }
    // Palette index stored for a drawing colour: 0..15, or 0/1 in the
    // two-colour modes.
    std::uint8_t mapColour(int colour) const {
        if (twoColour_) return colour != 0 ? 1 : 0;
        return static_cast<std::uint8_t>(colour & 15);
    }
    void plotLine(int x1, int y1, int x2, int y2, std::uint8_t colour);
    void resetPalette();
    void clearCells();
    void newLine();
    void scrollUp();
    void putCharacter(std::uint8_t ch);
    void putGlyph(int row, int column, std::uint8_t ch, int colour);

    std::set<GraphicsMode> accepted_;
    GraphicsMode mode_ = GraphicsMode::Text80;
    std::array<TextCell, Columns * MaxRows> cells_{};
    int row_ = 1, column_ = 1;
    bool pendingWrap_ = false;
    bool cursorVisible_ = true;
    int foreground_ = 7;
    // Framebuffer of a graphics mode; empty (size 0 x 0) in text mode.
    std::vector<std::uint8_t> pixels_;
    int bufWidth_ = 0, bufHeight_ = 0;
    bool twoColour_ = false;
    int cellWidth_ = 8, cellHeight_ = 16;
    std::array<Rgb, 16> palette_{};
    int viewTop_ = 0, viewBottom_ = -1;
    int bells_ = 0;
    std::uint64_t generation_ = 0;
    std::function<std::string()> displayLine_;
    // Graphics modes: whether the pixels of a cell are still exactly the
    // glyph of its character and colour, so that printing the same again
    // can leave them alone. Cleared for a cell by any pixel drawn into it,
    // for all cells by a new mode, a cleared screen or a scroll. The two
    // tables give the cell index of a pixel's row (row x Columns) and
    // column.
    std::array<bool, Columns * MaxRows> glyphShown_{};
    std::vector<std::uint16_t> cellOfPixelRow_, cellOfPixelColumn_;
};

// The CP437 bitmap fonts, one byte per glyph row, bit 7 leftmost.
// height 16, 14 or 8 (any other height gives the 16-line glyph); returns
// 'height' bytes for character ch.
const std::uint8_t* fontGlyph(int height, std::uint8_t ch);
// CP437 byte to UTF-8 text.
std::string cp437ToUtf8(std::uint8_t ch);

}  // namespace zentrack

/*
 * Drives a simulated PC display and reads back what it shows as character cells, colour numbers,
 * palette entries, a text dump or a rendered picture. A display starts in text mode, so a test
 * that needs pixels calls setMode first; in text mode drawing leaves nothing to read. In graphics
 * modes printing, scrolling and drawing share one framebuffer, which is why several tests mix them
 * and then look at the same pixels. The helpers turn that state into something easy to compare: a
 * block of pixels as text, a row of cells as a string, or the bounds of whatever is lit. Text rows
 * and columns count from 1, pixels from 0.
 */
#include "platform/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ProgramEnd.h"

namespace zentrack {
namespace {

using G = GraphicsMode;

// A block of pixels as text: '.' for 0, else the colour in hex.
std::string pixelBlock(const VirtualDisplay& d, int x0, int y0, int w, int h) {
    // The block starts at (x0, y0) and runs right and down. A newline closes each row, so a failed
    // comparison prints as a small picture: colours 0, 14, 14, 0 give ".ee." and a newline.
    std::string out;
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            // The colour indexes a string of 16 digits, so it must lie in 0 to 15; 16 would pick
            // the terminating null and a larger value would read past the literal.
            int c = d.readPixel(x, y);
            out += c == 0 ? '.' : "0123456789abcdef"[c];
        }
        out += '\n';
    }
    return out;
}

// Cells count from column 1 but the string from index 0, so column n sits at index n - 1:
// substr(4, 3) reads columns 5 to 7.
std::string rowText(const VirtualDisplay& d, int row) {
    std::string s;
    for (int c = 1; c <= VirtualDisplay::Columns; ++c) s += static_cast<char>(d.cell(row, c).character);
    return s;
}

// The bounds start inverted, so the first lit pixel replaces both ends. If nothing is lit they
// stay inverted and count stays 0, so check for that before trusting a width.
struct Extent {
    int minX = 1 << 30, maxX = -(1 << 30), minY = 1 << 30, maxY = -(1 << 30), count = 0;
};
// Scans the whole framebuffer for pixels other than 0. Anything drawn in colour 0 is not seen, and
// text printed earlier counts as much as lines do, so a test that measures one shape must draw it
// alone.
Extent extentOf(const VirtualDisplay& d) {
    Extent e;
    for (int y = 0; y < d.height(); ++y)
        for (int x = 0; x < d.width(); ++x)
            if (d.readPixel(x, y) != 0) {
                e.minX = std::min(e.minX, x); e.maxX = std::max(e.maxX, x);
                e.minY = std::min(e.minY, y); e.maxY = std::max(e.maxY, y);
                ++e.count;
            }
    return e;
}

// The marks follow the order of modes, so both lists must change together. For example "01101" for
// ega accepts 640x350x16, 640x200x16 and 640x200x2 and refuses the other two.
TEST(VirtualDisplayModes, AdaptersAcceptTheirModesOnly) {
    const G modes[] = {G::G640x480x16, G::G640x350x16, G::G640x200x16, G::G720x348x2, G::G640x200x2};
    struct Case { const char* name; const char* accepted; } cases[] = {
        // One mark per mode above: 1 accepted, 0 refused.
        {"vga", "11101"}, {"ega", "01101"}, {"ega200", "00101"},
        {"hercules", "00010"}, {"cga", "00001"}, {"none", "00000"},
    };
    for (const auto& c : cases) {
        AdapterKind kind;
        ASSERT_TRUE(parseAdapterKind(c.name, kind)) << c.name;
        for (int i = 0; i < 5; ++i) {
            // A new display for each mode starts in text mode with "keep" in row 1, so the refusal
            // branch can tell an untouched screen from one that was cleared or switched.
            VirtualDisplay d(kind);
            d.print("keep");
            bool expected = c.accepted[i] == '1';
            EXPECT_EQ(d.setMode(modes[i]), expected) << c.name << " " << graphicsModeName(modes[i]);
            if (expected) {
                EXPECT_EQ(d.mode(), modes[i]);
                EXPECT_EQ(d.width(), modeWidth(modes[i]));
                EXPECT_EQ(d.height(), modeHeight(modes[i]));
            } else {
                EXPECT_EQ(d.mode(), G::Text80);
                EXPECT_EQ(rowText(d, 1).substr(0, 4), "keep") << "a refused mode must change nothing";
            }
        }
        // Text mode has no mark because it is accepted for each adapter in the table, even none,
        // which refuses all five graphics modes.
        VirtualDisplay d(kind);
        EXPECT_TRUE(d.setMode(G::Text80)) << c.name;
    }
    AdapterKind kind;
    // Only the result is looked at, since kind was never given a value. A known name with
    // something after it must not match.
    EXPECT_FALSE(parseAdapterKind("VGA2", kind));
}

// Sets the mode that is already active, which must still be a full reset and not a shortcut that
// does nothing. The foreground colour is the one setting here that survives.
TEST(VirtualDisplayModes, SetModeClearsHomesAndResetsButKeepsForeground) {
    VirtualDisplay d;
    ASSERT_TRUE(d.setMode(G::G640x480x16));
    d.setForeground(12);
    d.locate(10, 10);
    d.print("x");
    d.setPalette(3, 63);
    d.setViewportRows(100, 120);
    ASSERT_TRUE(d.setMode(G::G640x480x16));
    EXPECT_FALSE(d.cell(10, 10).printed);
    EXPECT_EQ(d.cursorRow(), 1);
    EXPECT_EQ(d.cursorColumn(), 1);
    EXPECT_EQ(d.foreground(), 12);
    // Entry 3 was changed to bright red by the value 63, so reading cyan again shows that the
    // palette was reloaded.
    EXPECT_EQ(d.palette()[3], (Rgb{0, 170, 170}));
    d.setPixel(5, 5, 9);  // outside the old viewport
    EXPECT_EQ(d.readPixel(5, 5), 9);
    // This is pixel (76, 152), in the middle of the cell at row 10, column 10, where the "x" was
    // printed: that cell spans x 72 to 79 and y 144 to 159.
    EXPECT_EQ(d.readPixel(10 * 8 - 4, 9 * 16 + 8), 0) << "framebuffer cleared";
}

// Rows follow from the cell height: 480 / 16 is 30, 350 / 14 is 25 and 200 / 8 is 25. The 348-line
// mode also has 25 rows of 14 lines, although they need 350, so its last row is cut. The aspects
// can be compared exactly because fractions over 256 have an exact binary form.
TEST(VirtualDisplayModes, TextRowsAndDefaultAspect) {
    struct Case { G mode; int rows; double aspect; } cases[] = {
        {G::G640x480x16, 30, 1.0}, {G::G640x350x16, 25, 187 / 256.0},
        {G::G720x348x2, 25, 165 / 256.0}, {G::G640x200x16, 25, 107 / 256.0},
        {G::G640x200x2, 25, 107 / 256.0},
    };
    for (const auto& c : cases) {
        // The VGA adapter refuses 720x348x2, so that mode needs its own adapter; the other four
        // run on VGA.
        VirtualDisplay d(c.mode == G::G720x348x2 ? AdapterKind::Hercules : AdapterKind::Vga);
        ASSERT_TRUE(d.setMode(c.mode));
        EXPECT_EQ(d.textRows(), c.rows) << graphicsModeName(c.mode);
        EXPECT_EQ(d.defaultAspect(), c.aspect) << graphicsModeName(c.mode);
    }
    EXPECT_EQ(VirtualDisplay().textRows(), 25);
}

// The foreground is taken when a character is printed, so "ab" keeps colour 7 after the change to
// 14. The newline moves to row 4, column 1, "d" leaves the cursor in column 2, and the bell only
// raises its count.
TEST(VirtualDisplayText, PrintsInForegroundAndEndsLines) {
    VirtualDisplay d;
    EXPECT_EQ(d.foreground(), 7);
    d.locate(3, 5);
    d.print("ab");
    d.setForeground(14);
    d.print("c\nd\a");
    EXPECT_EQ(rowText(d, 3).substr(4, 3), "abc");
    EXPECT_EQ(d.cell(3, 5).colour, 7);
    EXPECT_EQ(d.cell(3, 7).colour, 14);
    EXPECT_EQ(d.cell(4, 1).character, 'd');
    EXPECT_EQ(d.cursorRow(), 4);
    EXPECT_EQ(d.cursorColumn(), 2);
    EXPECT_EQ(d.bellCount(), 1);
    EXPECT_FALSE(d.cell(4, 2).printed) << "the bell prints nothing";
}

// A character in column 80 leaves the cursor there and only marks a wrap as due. The next printed
// character carries it out; without that delay, filling the bottom right corner would push the top
// row off the screen.
TEST(VirtualDisplayText, LastColumnLeavesPendingWrap) {
    VirtualDisplay d;
    d.locate(25, 79);
    d.print("XY");
    EXPECT_EQ(d.cell(25, 80).character, 'Y');
    EXPECT_EQ(d.cell(1, 1).printed, false) << "writing row 25 column 80 must not scroll";
    EXPECT_EQ(d.cursorRow(), 25);
    EXPECT_EQ(d.cursorColumn(), 80);

    // The scroll comes before the character is placed: row 25 with its Y becomes row 24, then Z
    // goes to row 25, column 1, and the rest of the new bottom row is blank.
    d.print("Z");  // the pending wrap scrolls now
    EXPECT_EQ(d.cell(24, 80).character, 'Y');
    EXPECT_EQ(d.cell(25, 1).character, 'Z');
    EXPECT_FALSE(d.cell(25, 80).printed);

    d.locate(5, 80);
    d.print("A");
    d.locate(5, 80);  // locate drops the pending wrap
    d.print("B");
    EXPECT_EQ(d.cell(5, 80).character, 'B');
    EXPECT_FALSE(d.cell(6, 1).printed);

    d.locate(7, 1);
    // The newline uses up the pending wrap. If the 80 dashes had already moved the cursor to row
    // 8, the newline would leave "next" in row 9.
    d.print(std::string(80, '-') + "\nnext");  // a full line then its end: one line down
    EXPECT_EQ(rowText(d, 8).substr(0, 4), "next");
}

TEST(VirtualDisplayText, NewLineAtBottomScrollsCells) {
    VirtualDisplay d;
    d.locate(1, 1);
    d.print("top");
    d.locate(2, 1);
    d.print("second");
    d.locate(25, 1);
    // The text is placed in row 25 before its newline scrolls, so it ends in row 24. "top" leaves
    // the screen, "second" takes row 1, and the cursor stays on the bottom row at column 1.
    d.print("bottom\n");
    EXPECT_EQ(rowText(d, 1).substr(0, 6), "second");
    EXPECT_EQ(rowText(d, 24).substr(0, 6), "bottom");
    EXPECT_FALSE(d.cell(25, 1).printed);
    EXPECT_EQ(d.cursorRow(), 25);
    EXPECT_EQ(d.cursorColumn(), 1);
}

// With 25 rows of 8 lines, row 25 covers y 192 to 199 and row 24 covers y 184 to 191. One scroll
// must move the pixels by the same 8 lines as the cells.
TEST(VirtualDisplayText, ScrollMovesTextPixelsInGraphicsMode) {
    VirtualDisplay d;
    ASSERT_TRUE(d.setMode(G::G640x200x16));  // 8-line cells, text fills the screen
    d.setPixel(100, 3, 5);                  // in row 1: scrolled away
    d.locate(25, 1);
    d.setForeground(15);
    d.print("\xDB");  // full block
    // The block is read before the scroll and compared afterwards one cell higher, so the test
    // depends on the move and not on the shape of the glyph.
    std::string block = pixelBlock(d, 0, 192, 8, 8);
    d.print("\n");
    EXPECT_EQ(pixelBlock(d, 0, 184, 8, 8), block);
    std::string blank;
    for (int i = 0; i < 8; ++i) blank += "........\n";
    EXPECT_EQ(pixelBlock(d, 0, 192, 8, 8), blank);
    EXPECT_EQ(d.readPixel(100, 3), 0);
}

// Printing a character over the same character and colour leaves the
// pixels alone, so whatever changed the cell's pixels in between must make
// the next print draw the glyph again: every case ends with the cell
// showing exactly the glyph that a fresh display shows.
TEST(VirtualDisplayText, ReprintedCellShowsItsGlyphAfterPixelsChanged) {
    // Holds one way of disturbing a printed "A" and the place and colour of the second print. The
    // lambdas capture nothing, so they convert to plain function pointers and work only on the
    // display passed in.
    struct Case {
        const char* what;
        void (*between)(VirtualDisplay&);
        int row, colour;  // where and in which colour the character ends
    };
    // The cell of row 5, column 10 on 640x480 spans x 72-79, y 64-79.
    const Case cases[] = {
        {"nothing", [](VirtualDisplay&) {}, 5, 14},
        {"a pixel in the cell", [](VirtualDisplay& d) { d.setPixel(75, 70, 3); }, 5, 14},
        {"a pixel of the cell's background", [](VirtualDisplay& d) { d.setPixel(72, 64, 0); }, 5, 14},
        {"a line through the cell", [](VirtualDisplay& d) { d.drawLine(0, 72, 639, 72, 12); }, 5, 14},
        {"a rectangle round it", [](VirtualDisplay& d) { d.drawRectangle(72, 64, 79, 79, 9); }, 5, 14},
        {"a circle over it", [](VirtualDisplay& d) { d.drawCircle(76, 72, 4.0, 10); }, 5, 14},
        {"a pixel in the next cell", [](VirtualDisplay& d) { d.setPixel(80, 70, 3); }, 5, 14},
        {"another colour", [](VirtualDisplay&) {}, 5, 2},
        {"another character first",
         [](VirtualDisplay& d) {
             // Cell (5, 10) now holds a different character, so the final "A" cannot be skipped as
             // already drawn.
             d.locate(5, 10);
             d.print("B");
         },
         5, 14},
        {"a cleared screen", [](VirtualDisplay& d) { d.clearScreen(); }, 5, 14},
        {"a new mode", [](VirtualDisplay& d) { d.setMode(G::G640x480x16); }, 5, 14},
        {"a scroll that moved it up",
         [](VirtualDisplay& d) {
             // A newline on the last of the 30 rows scrolls the screen, which takes the "A" from
             // row 5 to row 4, now at y 48 to 63. Pixel (75, 55) then spoils it there. The record
             // of what is drawn has to move with the cell, or the reprint in row 4 would be judged
             // wrongly.
             d.locate(30, 1);
             d.print("\n");
             d.setPixel(75, 55, 3);  // into the cell it moved to
         },
         4, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VirtualDisplay d;
        ASSERT_TRUE(d.setMode(G::G640x480x16));
        d.locate(5, 10);
        d.setForeground(14);
        d.print("A");
        c.between(d);
        // Position and colour are set again because the first print, and some of the steps
        // between, moved the cursor.
        d.locate(c.row, 10);
        d.setForeground(c.colour);
        d.print("A");

        // The reference display has only ever printed this one character, so its cell holds the
        // plain glyph with no traces of earlier drawing.
        VirtualDisplay fresh;
        ASSERT_TRUE(fresh.setMode(G::G640x480x16));
        fresh.locate(c.row, 10);
        fresh.setForeground(c.colour);
        fresh.print("A");
        // Turns the row into its top pixel line: row 5 gives 64 and row 4 gives 48. Only this cell
        // is compared, because lines and circles rightly stay visible around it.
        const int y0 = (c.row - 1) * 16;
        EXPECT_EQ(pixelBlock(d, 72, y0, 8, 16), pixelBlock(fresh, 72, y0, 8, 16));
    }
}

TEST(VirtualDisplayText, DumpMatchesGoldenScreen) {
    VirtualDisplay d;
    // The source supplies the display line of the dump. With none set, that line reads "display 0
    // none 0", as the next test shows.
    d.setDisplayLineSource([] { return std::string("display 3 640x480x16 1"); });
    d.locate(2, 3);
    d.setForeground(14);
    d.print("Elevation 45.0\xF8");
    d.setForeground(11);
    // W, R and A fill columns 78 to 80, and P wraps to row 5, column 1, so the expected text also
    // covers a wrap in the middle of a word.
    d.locate(4, 78);
    d.print("WRAP\a");
    d.locate(25, 80);
    d.setForeground(15);
    d.print("#");
    d.locate(10, 40);
    d.setCursorVisible(false);

    std::ifstream in(std::string(ZENTRACK_TEST_DATA_DIR) + "/display/text_dump.txt");
    ASSERT_TRUE(in) << "fixture missing";
    // The extra parentheses round the first iterator are needed: without them C++ reads the line
    // as the declaration of a function.
    std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(d.textDump(), expected);
}

TEST(VirtualDisplayText, DumpHas30RowsOnVgaGraphics) {
    VirtualDisplay d;
    ASSERT_TRUE(d.setMode(G::G640x480x16));
    std::istringstream dump(d.textDump());
    std::vector<std::string> lines;
    for (std::string line; std::getline(dump, line);) lines.push_back(line);
    // The dump has 30 rows, a "--" line, 30 more rows and 4 status lines, 65 in all, so the status
    // starts at index 61. The assertion stops the test before the indexing below could run past a
    // shorter dump.
    ASSERT_EQ(lines.size(), 30u + 1 + 30 + 4);
    EXPECT_EQ(lines[30], "--");
    EXPECT_EQ(lines[61], "mode 640x480x16");
    EXPECT_EQ(lines[62], "cursor 1 1 visible");
    EXPECT_EQ(lines[63], "display 0 none 0");
    EXPECT_EQ(lines[64], "bells 0");
}

// Codes below 32 and code 127 map to the symbols the code page draws for them, not to control
// characters: 7 is a bullet here, although print treats it as the bell. Code 0 becomes a space.
TEST(VirtualDisplayText, Cp437ToUnicode) {
    struct Case { int code; const char* utf8; } cases[] = {
        {0x00, " "}, {0x01, "\u263A"}, {0x07, "\u2022"}, {0x10, "\u25BA"}, {0x1F, "\u25BC"},
        {0x20, " "}, {0x41, "A"}, {0x7E, "~"}, {0x7F, "\u2302"}, {0x80, "\u00C7"},
        {0xB0, "\u2591"}, {0xC9, "\u2554"}, {0xDB, "\u2588"}, {0xE1, "\u00DF"},
        {0xE6, "\u00B5"}, {0xF8, "\u00B0"}, {0xFB, "\u221A"}, {0xFF, "\u00A0"},
    };
    for (const auto& c : cases) EXPECT_EQ(cp437ToUtf8(static_cast<std::uint8_t>(c.code)), c.utf8) << c.code;
}

TEST(VirtualDisplayFonts, EveryVisibleCharacterHasPixels) {
    for (int height : {8, 14, 16}) {
        // Codes 0, 32 and 255 are left out because they may be blank.
        for (int ch = 1; ch < 255; ++ch) {
            if (ch == 0x20) continue;
            const std::uint8_t* g = fontGlyph(height, static_cast<std::uint8_t>(ch));
            int ink = 0;
            // The rows are merged with OR, so one set bit anywhere makes ink nonzero. This catches
            // missing glyphs, not misshapen ones.
            for (int y = 0; y < height; ++y) ink |= g[y];
            EXPECT_NE(ink, 0) << "glyph " << ch << " of the 8x" << height << " font is empty";
        }
    }
}

TEST(VirtualDisplayFonts, DegreeSignDrawnIntoGraphics) {
    VirtualDisplay d;
    ASSERT_TRUE(d.setMode(G::G640x480x16));
    d.setPixel(3, 1, 9);  // under the glyph: background pixels become 0
    d.locate(1, 2);
    d.setForeground(14);
    d.print("\xF8");
    EXPECT_EQ(pixelBlock(d, 8, 0, 8, 16),
              "........\n"
              "..eee...\n"
              ".ee.ee..\n"
              ".ee.ee..\n"
              "..eee...\n"
              "........\n........\n........\n........\n........\n"
              "........\n........\n........\n........\n........\n........\n");
    // Column 1 covers x 0 to 7, so this space is what clears the pixel set at (3, 1). A glyph
    // writes its background as 0 and does not let older pixels show through.
    d.locate(1, 1);
    d.print(" ");
    EXPECT_EQ(d.readPixel(3, 1), 0);
}

// Row 2, column 3 starts two cell widths across and one cell height down. On Hercules the cell is
// 9 wide but the glyph 8, so the block covers x 18 to 25 and leaves x 26 dark; its lines are y 14
// to 27.
TEST(VirtualDisplayFonts, CellSizePerMode) {
    struct Case { G mode; AdapterKind adapter; int cellW, cellH; } cases[] = {
        {G::G640x480x16, AdapterKind::Vga, 8, 16}, {G::G640x350x16, AdapterKind::Vga, 8, 14},
        {G::G640x200x16, AdapterKind::Vga, 8, 8},  {G::G640x200x2, AdapterKind::Cga, 8, 8},
        {G::G720x348x2, AdapterKind::Hercules, 9, 14},
    };
    for (const auto& c : cases) {
        VirtualDisplay d(c.adapter);
        ASSERT_TRUE(d.setMode(c.mode));
        d.locate(2, 3);
        d.print("\xDB");  // full block: fills the 8 glyph columns of its cell
        Extent e = extentOf(d);
        EXPECT_EQ(e.minX, 2 * c.cellW) << graphicsModeName(c.mode);
        EXPECT_EQ(e.maxX, 2 * c.cellW + 7) << graphicsModeName(c.mode);
        EXPECT_EQ(e.minY, c.cellH) << graphicsModeName(c.mode);
        EXPECT_EQ(e.maxY, 2 * c.cellH - 1) << graphicsModeName(c.mode);
    }
}

TEST(VirtualDisplayFonts, HerculesLastRowIsCutNotOverrun) {
    VirtualDisplay d(AdapterKind::Hercules);
    ASSERT_TRUE(d.setMode(G::G720x348x2));
    d.locate(25, 80);
    d.print("\xDB");  // rows 336..349 of a 348-row screen
    EXPECT_EQ(d.readPixel(79 * 9, 347), 1);
    d.print("\n");  // scrolls a text area taller than the screen
    // The 12 rows that were shown move up a cell; the rest is cleared.
    EXPECT_EQ(d.readPixel(79 * 9, 322), 1);
    EXPECT_EQ(d.readPixel(79 * 9, 333), 1);
    EXPECT_EQ(d.readPixel(79 * 9, 334), 0);
    EXPECT_EQ(d.readPixel(79 * 9, 347), 0);
}

TEST(VirtualDisplayPalette, StandardColours) {
    VirtualDisplay d;
    ASSERT_TRUE(d.setMode(G::G640x350x16));
    struct Case { int entry; Rgb rgb; } cases[] = {
        {0, {0, 0, 0}}, {1, {0, 0, 170}}, {2, {0, 170, 0}}, {4, {170, 0, 0}},
        {6, {170, 85, 0}}, {7, {170, 170, 170}}, {8, {85, 85, 85}}, {9, {85, 85, 255}},
        {14, {255, 255, 85}}, {15, {255, 255, 255}},
    };
    for (const auto& c : cases) EXPECT_EQ(d.palette()[c.entry], c.rgb) << c.entry;

    // Going from 16 to 2 colours reloads the palette: entry 1 was blue and must now be white.
    ASSERT_TRUE(d.setMode(G::G640x200x2));
    EXPECT_EQ(d.palette()[0], (Rgb{0, 0, 0}));
    EXPECT_EQ(d.palette()[1], (Rgb{255, 255, 255}));
}

// On 640x480x16 the value packs blue * 65536 + green * 256 + red, with parts from 0 to 63
// stretched to 255: 31 becomes 125 and 1 becomes 4. On 640x350x16 it is six bits, where 1, 2 and 4
// add 170 to blue, green and red, and 8, 16 and 32 add 85. So 43 = 32 + 8 + 2 + 1 gives red 85,
// green 170, blue 255.
TEST(VirtualDisplayPalette, RedefinitionPerMode) {
    struct Case { G mode; long value; Rgb rgb; } cases[] = {
        {G::G640x480x16, 65536L * 63 + 256 * 31 + 31, {125, 125, 255}},
        {G::G640x480x16, 65536L * 0 + 256 * 63 + 1, {4, 255, 0}},
        {G::G640x350x16, 43, {85, 170, 255}},
        {G::G640x350x16, 63, {255, 255, 255}},
        {G::G640x350x16, 4, {170, 0, 0}},
        {G::G640x200x16, 43, {85, 85, 85}},  // ignored: entry 8 keeps its colour
    };
    for (const auto& c : cases) {
        VirtualDisplay d;
        ASSERT_TRUE(d.setMode(c.mode));
        d.setPalette(8, c.value);
        EXPECT_EQ(d.palette()[8], c.rgb) << graphicsModeName(c.mode) << " " << c.value;
        d.setPixel(0, 0, 8);
        // The framebuffer keeps the number 8 and the colour is looked up when rendering, so a
        // palette change also recolours pixels drawn before it.
        EXPECT_EQ(d.renderRgb()[0], c.rgb);
    }
}

TEST(VirtualDisplayPixels, ClippedToBufferAndViewport) {
    VirtualDisplay d;
    ASSERT_TRUE(d.setMode(G::G640x480x16));
    // Points just outside each edge, and one far away, must be ignored when written and read as 0.
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {640, 0}, {0, 480}, {100000, -100000}}) {
        d.setPixel(x, y, 15);
        EXPECT_EQ(d.readPixel(x, y), 0) << x << "," << y;
    }
    d.setPixel(639, 479, 15);
    d.setPixel(0, 0, 15);
    EXPECT_EQ(d.readPixel(639, 479), 15);
    EXPECT_EQ(d.readPixel(0, 0), 15);

    // Both viewport rows are inside it: 10 and 20 accept pixels, 9 and 21 do not. Pixels drawn
    // before it was set, such as the two corners, stay.
    d.setViewportRows(10, 20);
    d.setPixel(5, 9, 3);
    d.setPixel(5, 21, 3);
    d.setPixel(5, 10, 3);
    d.setPixel(5, 20, 3);
    EXPECT_EQ(d.readPixel(5, 9), 0);
    EXPECT_EQ(d.readPixel(5, 21), 0);
    EXPECT_EQ(d.readPixel(5, 10), 3);
    EXPECT_EQ(d.readPixel(5, 20), 3);
    d.drawLine(0, 0, 0, 479, 4);
    EXPECT_EQ(extentOf(d).count, 2 + 2 + 11) << "corners, two points, the line's rows 10..20";

    VirtualDisplay text;  // text mode has no framebuffer
    text.setPixel(1, 1, 15);
    text.drawCircle(10, 10, 5, 15);
    EXPECT_EQ(text.readPixel(1, 1), 0);
}

// Any colour other than 0 is stored as 1 in these modes, whether it comes from a pixel, a line or
// text; 0 still erases.
TEST(VirtualDisplayPixels, TwoColourModesStoreOne) {
    for (auto [mode, adapter] : {std::pair{G::G640x200x2, AdapterKind::Cga},
                                 {G::G720x348x2, AdapterKind::Hercules}}) {
        VirtualDisplay d(adapter);
        ASSERT_TRUE(d.setMode(mode));
        d.setPixel(1, 1, 14);
        d.drawLine(0, 5, 3, 5, 7);
        d.setForeground(12);
        d.locate(3, 1);
        d.print("\xDB");
        EXPECT_EQ(d.readPixel(1, 1), 1);
        EXPECT_EQ(d.readPixel(3, 5), 1);
        // Row 3 starts two cells down, at y 16 on 640x200x2 and y 28 on 720x348x2.
        EXPECT_EQ(d.readPixel(0, 2 * d.cellHeight()), 1);
        d.setPixel(1, 1, 0);
        EXPECT_EQ(d.readPixel(1, 1), 0);
    }
}

TEST(VirtualDisplayDrawing, LinesAndRectangles) {
    VirtualDisplay d;
    ASSERT_TRUE(d.setMode(G::G640x480x16));
    // Both ends belong to the line. It moves 5 across and 2 down, so it has 6 pixels, one per
    // column; with the single point above it that makes the 7 counted below.
    d.drawLine(1, 1, 6, 3, 2);
    d.drawLine(7, 0, 7, 0, 3);  // a single point
    EXPECT_EQ(pixelBlock(d, 0, 0, 8, 5),
              ".......3\n"
              ".22.....\n"
              "...22...\n"
              ".....22.\n"
              "........\n");
    EXPECT_EQ(d.readPixel(1, 1), 2);
    EXPECT_EQ(d.readPixel(6, 3), 2);
    EXPECT_EQ(extentOf(d).count, 7);

    VirtualDisplay r;
    ASSERT_TRUE(r.setMode(G::G640x480x16));
    r.drawRectangle(5, 4, 1, 1, 9);  // corners in any order
    EXPECT_EQ(pixelBlock(r, 0, 0, 7, 6),
              ".......\n"
              ".99999.\n"
              ".9...9.\n"
              ".9...9.\n"
              ".99999.\n"
              ".......\n");
}

TEST(VirtualDisplayDrawing, FarLineEndsAreClippedQuickly) {
    VirtualDisplay d;
    ASSERT_TRUE(d.setMode(G::G640x480x16));
    // The ends lie 4,000,000,000 pixels apart, more than a 32-bit int can hold and far too many to
    // step through one by one, while only 640 of them are visible.
    d.drawLine(-2000000000, 100, 2000000000, 100, 5);
    Extent e = extentOf(d);
    EXPECT_EQ(e.minX, 0);
    EXPECT_EQ(e.maxX, 639);
    EXPECT_EQ(e.minY, 100);
    EXPECT_EQ(e.maxY, 100);
}

// The given radius belongs to the longer axis: aspect 2 divides the horizontal radius, 50 / 2 =
// 25, and aspect 0.5 multiplies the vertical one. Zero or a negative value selects the default of
// the mode, so 50 * 187 / 256 = 36.5 is expected as 37, and 50 * 107 / 256 = 20.9 as 21. The rows
// get a tolerance of 1 for such rounding.
TEST(VirtualDisplayDrawing, CircleRadiiFollowTheAspect) {
    struct Case { G mode; double aspect; int rx, ry; } cases[] = {
        {G::G640x480x16, 2.0, 25, 50},    // above 1: vertical radius r
        {G::G640x480x16, 0.5, 50, 25},    // below 1: horizontal radius r
        {G::G640x480x16, 1.0, 50, 50},
        {G::G640x350x16, 0.0, 50, 37},    // default 187/256
        {G::G640x200x16, -1.0, 50, 21},   // default 107/256
    };
    for (const auto& c : cases) {
        VirtualDisplay d;
        ASSERT_TRUE(d.setMode(c.mode));
        d.drawCircle(200, 100, 50, 3, c.aspect);
        Extent e = extentOf(d);
        std::string what = graphicsModeName(c.mode) + " aspect " + std::to_string(c.aspect);
        EXPECT_EQ(e.minX, 200 - c.rx) << what;
        EXPECT_EQ(e.maxX, 200 + c.rx) << what;
        EXPECT_NEAR(e.minY, 100 - c.ry, 1) << what;
        EXPECT_NEAR(e.maxY, 100 + c.ry, 1) << what;
        EXPECT_EQ(d.readPixel(200, 100), 0) << "outline only";
    }
}

TEST(VirtualDisplayDrawing, ArcsRunCounterClockwiseAndWrapThroughZero) {
    VirtualDisplay d;
    ASSERT_TRUE(d.setMode(G::G640x480x16));
    // Angles are in radians from the right and grow counter-clockwise as seen, although y grows
    // downwards. A quarter turn therefore runs from (140, 100) up to (100, 60).
    d.drawCircle(100, 100, 40, 5, 1.0, 0.0, std::numbers::pi / 2);  // right to top
    Extent e = extentOf(d);
    EXPECT_EQ(e.minX, 100);
    EXPECT_EQ(e.maxX, 140);
    EXPECT_EQ(e.minY, 60);
    EXPECT_EQ(e.maxY, 100);

    // A 1200-pixel arc 8.4 degrees either side of 0, centre far off-screen
    // to the left: short way through 0 only, reaching 1200 sin 8.4 = 175
    // rows above and below the centre, with no gaps.
    VirtualDisplay big;
    ASSERT_TRUE(big.setMode(G::G640x480x16));
    // The start, 6.1365, is greater than the end, 0.1466, so the arc runs on through a full turn,
    // about 6.2832, and stops just after 0. Its rightmost point is -880 + 1200 = 320.
    big.drawCircle(-880, 240, 1200, 9, 0.0, 6.1365, 0.1466);
    Extent a = extentOf(big);
    EXPECT_NEAR(a.minY, 240 - 175, 1);
    EXPECT_NEAR(a.maxY, 240 + 175, 1);
    EXPECT_EQ(a.maxX, 320);
    EXPECT_NEAR(a.minX, -880 + std::lrint(1200 * std::cos(0.1466)), 1);
    // The arc is almost vertical, so points spaced too far apart would show up as rows without a
    // single pixel.
    for (int y = a.minY; y <= a.maxY; ++y) {
        bool any = false;
        for (int x = a.minX; x <= a.maxX; ++x) any = any || big.readPixel(x, y) != 0;
        EXPECT_TRUE(any) << "gap at row " << y;
    }
}

// The text picture is 80 columns of 8 by 25 rows of 16 pixels, and pixel (x, y) is at index y *
// 640 + x. The cursor shows in colour 7 of its still unprinted cell, not in the current foreground
// 10.
TEST(VirtualDisplayRender, TextModeShowsCellsAndCursor) {
    VirtualDisplay d;
    EXPECT_EQ(d.width(), 640);
    EXPECT_EQ(d.height(), 400);
    d.setForeground(10);
    d.print("\xDB");  // cursor now at row 1, column 2
    auto pic = d.renderRgb();
    ASSERT_EQ(pic.size(), 640u * 400u);
    const Rgb green{85, 255, 85}, black{};
    EXPECT_EQ(pic[5 * 640 + 3], green);
    EXPECT_EQ(pic[14 * 640 + 8 + 3], (Rgb{170, 170, 170})) << "cursor underline in the cell's colour";
    EXPECT_EQ(pic[5 * 640 + 8 + 3], black);
    d.setCursorVisible(false);
    EXPECT_EQ(d.renderRgb()[14 * 640 + 8 + 3], black);
}

// Reading must leave the counter alone, while pixels, palette, cursor moves and text must raise
// it. How far one call raises it is left open, so g is taken again before each change.
TEST(VirtualDisplayRender, GenerationCountsVisibleChanges) {
    VirtualDisplay d;
    ASSERT_TRUE(d.setMode(G::G640x480x16));
    auto g = d.generation();
    d.readPixel(1, 1);
    d.textDump();
    d.renderRgb();
    EXPECT_EQ(d.generation(), g);
    d.setPixel(1, 1, 2);
    EXPECT_GT(d.generation(), g);
    g = d.generation();
    d.setPalette(1, 7);
    EXPECT_GT(d.generation(), g);
    g = d.generation();
    d.locate(3, 3);
    EXPECT_GT(d.generation(), g);
    g = d.generation();
    d.print("a");
    EXPECT_GT(d.generation(), g);
}

TEST(VirtualDisplayRender, WritesPngAtFramebufferSize) {
    VirtualDisplay d;
    std::string path = ::testing::TempDir() + "zentrack_display_test.png";
    d.writePng(path);
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 24u);
    EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
    // PNG stores its numbers with the highest byte first. The casts matter where char is signed: a
    // byte of 0x80 or more would otherwise become negative and spoil the higher bits.
    auto be32 = [&](std::size_t at) {
        return (std::uint8_t(bytes[at]) << 24) | (std::uint8_t(bytes[at + 1]) << 16) |
               (std::uint8_t(bytes[at + 2]) << 8) | std::uint8_t(bytes[at + 3]);
    };
    // The 8-byte signature is followed by the header chunk's length and type, 4 bytes each, so
    // width is at 16, height at 20, bit depth at 24 and colour type at 25.
    EXPECT_EQ(be32(16), 640u);
    EXPECT_EQ(be32(20), 400u);
    EXPECT_EQ(bytes[24], 8) << "bit depth";
    EXPECT_EQ(bytes[25], 2) << "RGB";
    std::remove(path.c_str());

    EXPECT_THROW(d.writePng("/nonexistent-dir/zt/shot.png"), FileError);
}

}  // namespace
}  // namespace zentrack

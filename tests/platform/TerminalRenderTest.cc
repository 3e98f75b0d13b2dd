#include "platform/TerminalRender.h"

#include <gtest/gtest.h>
#include <sixel.h>

#include <cstdlib>

namespace zentrack {
namespace {

const Rgb Grey{170, 170, 170};
const Rgb Black{0, 0, 0};

// Index of a colour in the palette, as a hex digit ('.' for 0, '?' when
// the palette lacks it).
char indexOf(const std::array<Rgb, 16>& palette, Rgb colour) {
    for (int i = 0; i < 16; ++i)
        if (palette[i] == colour) return i == 0 ? '.' : "0123456789abcdef"[i];
    return '?';
}

// The half-block picture as two lines of pixel colours per cell row;
// cells holding text show their character on both lines.
std::string pixelDump(const CellGrid& grid, const std::array<Rgb, 16>& palette) {
    std::string out;
    for (int r = 0; r < grid.rows; ++r) {
        std::string top, bottom;
        for (int c = 0; c < grid.columns; ++c) {
            const TermCell& cell = grid.at(r, c);
            if (cell.glyph == "\u2580" || cell.glyph == " ") {
                top += indexOf(palette, cell.glyph == " " ? cell.background : cell.foreground);
                bottom += indexOf(palette, cell.background);
            } else {
                top += cell.glyph;
                bottom += cell.glyph;
            }
        }
        out += top + "\n" + bottom + "\n";
    }
    return out;
}

TEST(TerminalRenderTest, ColourDepthComesFromTermAndColorterm) {
    struct Case {
        const char* term;
        const char* colorterm;
        ColourDepth depth;
    } cases[] = {
        {"xterm-256color", "truecolor", ColourDepth::TrueColour},
        {"xterm", "24bit", ColourDepth::TrueColour},
        {"tmux-256color", "", ColourDepth::Palette256},
        {"xterm-direct", "", ColourDepth::Palette256},
        {"xterm", "", ColourDepth::Basic16},
        {"linux", "yes", ColourDepth::Basic16},
    };
    for (const auto& c : cases) EXPECT_EQ(colourDepthFor(c.term, c.colorterm), c.depth) << c.term << " " << c.colorterm;
}

TEST(TerminalRenderTest, BrownAndGreyKeepTheirDosLookInEveryDepth) {
    const Rgb brown{170, 85, 0}, lightBlue{85, 85, 255};
    EXPECT_EQ(sgrColours(brown, Black, ColourDepth::TrueColour), "\x1b[38;2;170;85;0;48;2;0;0;0m");
    // xterm 130 is (175,95,0) and 248 the grey 168; 16 is black.
    EXPECT_EQ(sgrColours(brown, Grey, ColourDepth::Palette256), "\x1b[38;5;130;48;5;248m");
    EXPECT_EQ(sgrColours(Black, Black, ColourDepth::Palette256), "\x1b[38;5;16;48;5;16m");
    // Without more colours: ANSI yellow for brown, bright blue on white.
    EXPECT_EQ(sgrColours(brown, Black, ColourDepth::Basic16), "\x1b[33;40m");
    EXPECT_EQ(sgrColours(lightBlue, Grey, ColourDepth::Basic16), "\x1b[94;47m");
}

TEST(TerminalRenderTest, TextScreenFillsTheTerminalFromTheTopLeft) {
    VirtualDisplay display;
    display.setForeground(14);
    display.print("ZENTRACK\n");
    display.setForeground(2);
    display.print("\xf8\xc4\xb3");  // degree sign and box lines of code page 437
    display.locate(2, 2);
    // A terminal narrower than the text screen shows its left part; one of
    // 24 rows leaves out the top row of the 25.
    auto rowsOf = [&](const CellGrid& grid, int from, int count, std::string& glyphs, std::string& colours) {
        for (int r = from; r < from + count; ++r) {
            for (int c = 0; c < grid.columns; ++c) {
                glyphs += grid.at(r, c).glyph;
                colours += indexOf(display.palette(), grid.at(r, c).foreground);
                EXPECT_EQ(grid.at(r, c).background, Black);
            }
            glyphs += "\n";
            colours += "\n";
        }
    };
    std::string glyphs, colours;
    rowsOf(textModeCells(display, 6, 25), 0, 3, glyphs, colours);
    EXPECT_EQ(glyphs,
              "ZENTRA\n"
              "°─│   \n"
              "      \n");
    EXPECT_EQ(colours,
              "eeeeee\n"
              "222777\n"
              "777777\n");
    EXPECT_EQ(cursorFor(display, 6, 25), (CursorState{true, 1, 1}));
    glyphs.clear();
    colours.clear();
    rowsOf(textModeCells(display, 6, 24), 0, 2, glyphs, colours);
    EXPECT_EQ(glyphs, "°─│   \n      \n");
    EXPECT_EQ(cursorFor(display, 6, 24), (CursorState{true, 0, 1}));
    display.locate(1, 2);
    EXPECT_FALSE(cursorFor(display, 6, 24).visible) << "the cursor in the row left out";
    display.setCursorVisible(false);
    EXPECT_FALSE(cursorFor(display, 6, 25).visible);
}

TEST(TerminalRenderTest, ATooSmallTerminalNamesTheSizeNeeded) {
    EXPECT_TRUE(terminalLargeEnough(80, 24));
    EXPECT_FALSE(terminalLargeEnough(79, 40));
    EXPECT_FALSE(terminalLargeEnough(132, 23));
    const CellGrid grid = tooSmallCells(70, 20);
    std::string line;
    for (int c = 0; c < grid.columns; ++c) line += grid.at(0, c).glyph;
    EXPECT_EQ(line, "ZENTRACK needs a terminal of 80x24 or larger; this one is 70x20" + std::string(7, ' '));
    for (int c = 0; c < grid.columns; ++c) EXPECT_EQ(grid.at(1, c).glyph, " ");
}

TEST(TerminalRenderTest, WriterRewritesOnlyChangedCells) {
    CellGrid grid(4, 2);
    TerminalWriter writer;
    const CursorState hidden{};
    std::string first = writer.update(grid, hidden, ColourDepth::TrueColour);
    EXPECT_NE(first.find("\x1b[2J"), std::string::npos);
    EXPECT_EQ(writer.update(grid, hidden, ColourDepth::TrueColour), "");

    // Two neighbouring cells in one run, one colour change; then the
    // cursor shown where the program asks.
    grid.at(1, 1) = TermCell{"A", Rgb{255, 255, 85}, Black};
    grid.at(1, 2) = TermCell{"B", Rgb{255, 255, 85}, Black};
    EXPECT_EQ(writer.update(grid, CursorState{true, 0, 3}, ColourDepth::TrueColour),
              "\x1b[2;2H\x1b[38;2;255;255;85;48;2;0;0;0mAB\x1b[1;4H\x1b[?25h");
    // A change while the cursor shows hides it meanwhile.
    grid.at(0, 0).glyph = "x";
    EXPECT_EQ(writer.update(grid, CursorState{true, 0, 3}, ColourDepth::TrueColour),
              "\x1b[?25l\x1b[1;1H\x1b[38;2;170;170;170;48;2;0;0;0mx\x1b[1;4H\x1b[?25h");
    EXPECT_EQ(writer.update(grid, hidden, ColourDepth::TrueColour), "\x1b[?25l");

    // A new size redraws everything.
    std::string resized = writer.update(CellGrid(5, 2), hidden, ColourDepth::TrueColour);
    EXPECT_NE(resized.find("\x1b[2J"), std::string::npos);
}

TEST(TerminalRenderTest, HalfBlockPictureIsFourByThreeButKeepsEightyColumns) {
    struct Case {
        int columns, rows;
        int pictureColumns, pictureRows;
    } cases[] = {
        {100, 40, 100, 38},  // width decides
        {200, 50, 133, 50},  // height decides
        {80, 24, 80, 24},    // 80 columns stay for the text rows
        {60, 20, 60, 20},    // narrower than 80: all there is
    };
    for (const auto& c : cases) {
        PictureSize size = halfBlockPictureSize(c.columns, c.rows);
        EXPECT_EQ(size.columns, c.pictureColumns) << c.columns << "x" << c.rows;
        EXPECT_EQ(size.rows, c.pictureRows) << c.columns << "x" << c.rows;
    }
}

TEST(TerminalRenderTest, ScalingKeepsEverySinglePixel) {
    // A lone pixel anywhere in a 4x4 box ends up in that box's pixel.
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            std::vector<std::uint8_t> src(64, 0);
            src[y * 8 + x] = 9;
            std::vector<std::uint8_t> want(4, 0);
            want[(y / 4) * 2 + x / 4] = 9;
            EXPECT_EQ(scaleKeepingInk(src, 8, 8, 2, 2), want) << x << "," << y;
        }
    }
}

TEST(TerminalRenderTest, ScalingPrefersTheRarestColour) {
    // A grid line of colour 1 through both boxes, a track dot of 14 in the
    // left box, a coastline of 3 in the right one: the dot and the
    // coastline win over the more frequent grid colour.
    const std::vector<std::uint8_t> src = {
        1, 1, 1, 1, 1, 1, 1, 1,  //
        0, 14, 0, 0, 0, 3, 3, 0,  //
        0, 0, 0, 0, 0, 0, 3, 0,  //
        0, 0, 0, 0, 0, 0, 0, 0,  //
    };
    EXPECT_EQ(scaleKeepingInk(src, 8, 4, 2, 1), (std::vector<std::uint8_t>{14, 3}));
}

TEST(TerminalRenderTest, GraphicsShowAsHalfBlocksWithTheirLinesKept) {
    VirtualDisplay display;
    ASSERT_TRUE(display.setMode(GraphicsMode::G640x480x16));
    // One-pixel lines: the frame, a coastline, a track dot; a palette entry
    // changed as the tracking display does.
    display.drawRectangle(0, 0, 639, 479, 9);
    display.drawLine(100, 130, 300, 230, 11);
    display.setPixel(500, 300, 14);
    display.setPalette(14, 63 | (63 << 8));  // entry 14 as bright yellow, 6 bits a channel
    CellGrid grid = halfBlockCells(display, 16, 6);
    EXPECT_EQ(pixelDump(grid, display.palette()),
              "9999999999999999\n"
              "9..............9\n"
              "9..............9\n"
              "9.bb...........9\n"
              "9..bbb.........9\n"
              "9....bbb.......9\n"
              "9..............9\n"
              "9...........e..9\n"
              "9..............9\n"
              "9..............9\n"
              "9..............9\n"
              "9999999999999999\n");
}

TEST(TerminalRenderTest, TextOverGraphicsStaysLegibleAtItsPlace) {
    VirtualDisplay display;
    ASSERT_TRUE(display.setMode(GraphicsMode::G640x480x16));
    display.drawLine(0, 200, 639, 200, 1);
    display.locate(30, 1);
    display.setForeground(3);
    display.print("Mission: STS-29 Discovery");
    display.locate(30, 41);
    display.setForeground(13);
    display.print("MET:");
    // Text later drawn over is graphics again.
    display.locate(2, 1);
    display.print("OLD");
    display.drawLine(0, 20, 30, 20, 4);
    CellGrid grid = halfBlockCells(display, 100, 38);

    // Row 30 holds only text: it is the foot, one to one under a picture of
    // the 29 rows above it (100 x 36 cells).
    std::string bottom, second;
    for (int c = 0; c < 100; ++c) bottom += grid.at(36, c).glyph;
    for (int r : {1, 2}) {
        for (int c = 0; c < 100; ++c) second += grid.at(r, c).glyph;
        second += "|";
    }
    EXPECT_EQ(bottom, "Mission: STS-29 Discovery" + std::string(15, ' ') + "MET:" + std::string(56, ' '));
    EXPECT_EQ(second.find("OLD"), std::string::npos);
    EXPECT_EQ(grid.at(36, 0).foreground, display.palette()[3]);
    EXPECT_EQ(grid.at(36, 40).foreground, display.palette()[13]);
    // The glyphs do not smear into the rows around as blocks.
    for (int c = 0; c < 100; ++c) {
        for (int r : {35, 37}) {
            EXPECT_EQ(grid.at(r, c).glyph, " ") << r << "," << c;
            EXPECT_EQ(grid.at(r, c).background, Black) << r << "," << c;
        }
    }
    // The line at y = 200 is still there, in row 200 * 72 / 464 / 2 = 15.
    EXPECT_EQ(grid.at(15, 50).glyph, "\u2580");
}

// The status panel under the map: at every terminal size from 80x24 all its
// rows are shown, one terminal row each, under a map that shrinks to fit.
TEST(TerminalRenderTest, ThePanelUnderTheMapKeepsEveryRow) {
    VirtualDisplay display;
    ASSERT_TRUE(display.setMode(GraphicsMode::G640x480x16));
    display.drawRectangle(0, 0, 639, 398, 9);
    const char* panel[5] = {" Satellite:    ISS (ZARYA)", " Orbit:        51.6392\xf8", " Epoch:        01/01/2020",
                            " Simulation:   Azm: 168.26\xf8", " Local:        Azm: -30.86\xf8"};
    for (int k = 0; k < 5; ++k) {
        display.locate(26 + k, 1);
        display.setForeground(11);
        display.print(panel[k]);
    }
    struct Size {
        int columns, rows, pictureColumns, pictureRows;
    };
    const Size sizes[] = {{80, 24, 61, 19}, {80, 25, 64, 20}, {100, 35, 96, 30}, {120, 45, 120, 38}, {132, 43, 122, 38}};
    for (const Size& size : sizes) {
        const CellGrid grid = halfBlockCells(display, size.columns, size.rows);
        for (int k = 0; k < 5; ++k) {
            std::string row;
            for (int c = 0; c < static_cast<int>(std::string(panel[k]).size()); ++c)
                row += grid.at(size.pictureRows + k, c).glyph;
            std::string want = panel[k];
            if (want.back() == '\xf8') want = want.substr(0, want.size() - 1) + "°";
            EXPECT_EQ(row.substr(0, want.size()), want) << size.columns << "x" << size.rows << " row " << k;
        }
        // The frame's right edge is the picture's last column.
        EXPECT_EQ(grid.at(size.pictureRows / 2, size.pictureColumns - 1).background, display.palette()[9])
            << size.columns;
        if (size.pictureColumns < size.columns) {
            EXPECT_EQ(grid.at(size.pictureRows / 2, size.pictureColumns).background, Black) << size.columns;
        }
    }
}

TEST(TerminalRenderTest, SixelDecodesToTheFramebuffer) {
    VirtualDisplay display;
    ASSERT_TRUE(display.setMode(GraphicsMode::G640x350x16));
    // Every colour in stripes, a diagonal across the sixel bands (six rows
    // each) and text.
    for (int i = 0; i < 16; ++i)
        for (int y = 10 + i * 3; y < 13 + i * 3; ++y) display.drawLine(i * 40, y, i * 40 + 39, y, i);
    display.drawLine(0, 349, 639, 0, 12);
    display.locate(20, 10);
    display.print("ZENTRACK");
    display.setPalette(1, 0x3F);  // EGA rgbRGB bits: entry 1 as white

    const int w = display.width(), h = display.height();
    std::string bytes = sixelImage(framebufferIndices(display), w, h, display.palette());
    ASSERT_EQ(bytes.rfind("\x1bP", 0), 0u);
    ASSERT_EQ(bytes.substr(bytes.size() - 2), "\x1b\\");

    unsigned char* pixels = nullptr;
    unsigned char* palette = nullptr;
    int dw = 0, dh = 0, ncolours = 0;
    std::vector<unsigned char> data(bytes.begin(), bytes.end());
    ASSERT_EQ(sixel_decode_raw(data.data(), static_cast<int>(data.size()), &pixels, &dw, &dh, &palette, &ncolours,
                               nullptr),
              SIXEL_OK);
    ASSERT_EQ(dw, w);
    ASSERT_EQ(dh, h);
    std::vector<Rgb> want = display.renderRgb();
    int wrong = 0;
    for (int i = 0; i < w * h; ++i) {
        const unsigned char* p = palette + 3 * pixels[i];
        const Rgb& q = want[i];
        // Sixel colours are whole percents: within 2 of 255.
        if (std::abs(p[0] - q.r) > 2 || std::abs(p[1] - q.g) > 2 || std::abs(p[2] - q.b) > 2) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
    std::free(pixels);
    std::free(palette);
}

}  // namespace
}  // namespace zentrack

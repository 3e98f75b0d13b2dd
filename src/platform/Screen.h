// The screen service: the 80-column text screen and the graphics modes of the
// virtual display. Everything above the platform layer draws through this.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/GraphicsMode.h"

namespace zentrack {

class Screen {
public:
    virtual ~Screen() = default;

    // Switches the mode. Returns false when the display refuses the mode;
    // the screen is then unchanged. Every accepted switch clears the screen,
    // resets the palette to the standard colours, homes the cursor and
    // resets the viewport to the whole screen.
    virtual bool setMode(GraphicsMode mode) = 0;
    virtual GraphicsMode mode() const = 0;
    virtual int textRows() const = 0;

    // Text. Rows and columns count from 1. print() writes code page 437
    // bytes at the cursor in the current foreground colour; '\n' ends the
    // line (cursor to column 1 of the next row, scrolling at the bottom);
    // byte 7 sounds the bell and prints nothing.
    virtual void locate(int row, int column) = 0;
    virtual int cursorRow() const = 0;
    virtual int cursorColumn() const = 0;
    virtual void setCursorVisible(bool visible) = 0;
    virtual bool cursorVisible() const = 0;
    virtual void setForeground(int colour) = 0;
    virtual int foreground() const = 0;
    virtual void print(std::string_view text) = 0;
    virtual void clearScreen() = 0;

    // Drawing in graphics modes (ignored in text mode). Coordinates are
    // absolute pixels; everything is clipped to the screen and to the
    // viewport rows.
    virtual void setPixel(int x, int y, int colour) = 0;
    // Colour of a pixel; 0 outside the screen.
    virtual int readPixel(int x, int y) const = 0;
    virtual void drawLine(int x1, int y1, int x2, int y2, int colour) = 0;
    virtual void drawRectangle(int x1, int y1, int x2, int y2, int colour) = 0;
    // Circle or arc of radius r about (cx, cy). aspect <= 0 means the
    // display's default aspect. An ellipse with vertical radius r and
    // horizontal radius r / aspect when aspect > 1, else horizontal radius r
    // and vertical radius r * aspect. Arcs run counter-clockwise (screen y
    // up) from startAngle to endAngle in radians; a full circle when both
    // are 0.
    virtual void drawCircle(int cx, int cy, double r, int colour, double aspect = 0.0,
                            double startAngle = 0.0, double endAngle = 0.0) = 0;
    // Clip drawing to rows top..bottom (inclusive).
    virtual void setViewportRows(int top, int bottom) = 0;
    // Redefines one palette entry. On 640x480x16 value = 65536*blue +
    // 256*green + red with 6-bit levels; on 640x350x16 a 64-colour EGA value
    // (bits rgbRGB); other modes ignore it.
    virtual void setPalette(int entry, long value) = 0;
    // The default circle aspect: 4/3 x height / width in steps of 1/256.
    virtual double defaultAspect() const = 0;
};

}  // namespace zentrack

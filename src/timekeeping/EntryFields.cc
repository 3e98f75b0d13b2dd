// Entry fields of the dialogs (line entry with the live clock, plain line
// entry, accept-or-repeat, the angle entry) and the small text-screen
// helpers.
#include "timekeeping/EntryFields.h"

#include <cmath>

#include "platform/UpperCase.h"
#include "timekeeping/Calendar.h"
#include "timekeeping/NumberFormat.h"
#include "timekeeping/ProgramClock.h"

namespace zentrack {

namespace {

// Drops the last typed character from the screen: one column back (to the
// end of the previous row when the entry has wrapped), a blank there, and
// the cursor left on that blank.
void eraseLastTyped(Screen& screen) {
    int row = screen.cursorRow();
    int column = screen.cursorColumn() - 1;
    if (column < 1) {
        // At the top left corner there is no earlier cell to go back to, so the screen stays as it
        // is, although editLine has already shortened the entry.
        if (row <= 1) return;
        --row;
        column = 80;
    }
    screen.locate(row, column);
    screen.print(" ");
    screen.locate(row, column);
}

// One key of a line entry: true when ENTER ended the line.
bool editLine(Screen& screen, const std::string& key, std::string& entry) {
    if (key == keys::Enter) return true;
    if (key == keys::Backspace) {
        // With an empty entry Backspace does nothing, which keeps it from eating the prompt text
        // in front of the field.
        if (!entry.empty()) {
            entry.pop_back();
            eraseLastTyped(screen);
        }
        return false;
    }
    // The cast matters where char is signed: bytes from 128 up would compare as negative and be
    // dropped as control characters.
    if (key.size() == 1 && static_cast<unsigned char>(key[0]) >= 32) {
        entry += key;
        screen.print(key);
    }
    // Control characters and extended keys are ignored.
    return false;
}

}  // namespace

std::string readEntryWithClock(Context& ctx) {
    std::string entry;
    // The row stays set in the shared state after the return.
    ctx.state.clockRow = 7;
    for (;;) {
        const std::string key = ctx.platform.keyboard.poll();
        if (key.empty()) {
            refreshClock(ctx, CursorAfterClock::EntryField);
            sleepUntilNextSecond(ctx);
            continue;
        }
        // A waiting key is handled without a sleep, so fast typing is taken in one key after
        // another.
        if (editLine(ctx.platform.screen, key, entry)) return entry;
    }
}

// Uses the same editLine as readEntryWithClock but blocks in waitKey for each key; ENTER at once
// returns an empty string.
std::string plainLineEntry(Context& ctx) {
    std::string entry;
    ctx.platform.screen.setCursorVisible(true);
    for (;;) {
        if (editLine(ctx.platform.screen, waitKey(ctx), entry)) return entry;
    }
}

std::string acceptOrRepeat(Context& ctx) {
    ProgramState& state = ctx.state;
    setColour(ctx, state.colours.BrightWhite);
    ctx.platform.screen.print("_");
    ctx.platform.screen.setCursorVisible(false);
    state.lastSecondShown = -1;
    for (;;) {
        const std::string key = ctx.platform.keyboard.poll();
        if (key.empty()) {
            refreshClock(ctx, CursorAfterClock::Hidden);
            sleepUntilNextSecond(ctx);
            continue;
        }
        // Other keys are dropped and the loop goes on.
        if (key == keys::Enter || key == keys::Space) {
            if (key == keys::Space) {
                // The offset has to be zero before applySimOffset runs, since that call receives
                // only the state.
                state.simClock.offsetDays = 0.0;
                applySimOffset(state);
            }
            return key;
        }
    }
}

int readDegrees(Context& ctx, double& value) {
    std::string line = plainLineEntry(ctx);
    if (line.empty()) return 0;
    if (line == "*") return -1;
    // The sign is taken from the whole line and the parts are added as magnitudes. That way
    // "-0,30" becomes -0.5, where a sign read from the zero degrees alone would be lost.
    const double sign = line.find('-') != std::string::npos ? -1.0 : 1.0;
    double v = std::fabs(numericValue(line));
    std::size_t comma = line.find(',');
    // Commas separate degrees, minutes and seconds: "12,30,36" gives 12 + 30/60 + 36/3600 = 12.51.
    // This relies on numericValue stopping at a comma, because the rest of the line is still
    // attached.
    if (comma != std::string::npos) {
        line = line.substr(comma + 1);
        v += std::fabs(numericValue(line)) / 60.0;
        comma = line.find(',');
        if (comma != std::string::npos) {
            line = line.substr(comma + 1);
            v += std::fabs(numericValue(line)) / 3600.0;
        }
    }
    // Parts near the largest double add up to infinity, which no site can
    // be stored as: such a line counts as nothing entered.
    if (!std::isfinite(v)) return 0;
    // Written only on this path, so the caller's value survives the returns 0 and -1.
    value = sign * v;
    return 1;
}

void printAt(Context& ctx, int row, int column, int colour, const std::string& text) {
    ctx.platform.screen.locate(row, column);
    setColour(ctx, colour);
    ctx.platform.screen.print(text);
}

void centreText(Context& ctx, const std::string& text, int row, int column, int width) {
    Screen& screen = ctx.platform.screen;
    screen.locate(row, column);
    const std::string shown =
        static_cast<int>(text.size()) > width ? text.substr(0, static_cast<std::size_t>(width)) : text;
    // Halves go to the even number: in a width of 80, 75 characters get 2 blanks (from 2.5) and 77
    // also get 2 (from 1.5).
    const int blanks = roundToInt16((width - static_cast<int>(shown.size())) / 2.0);
    if (blanks > 0) screen.print(std::string(static_cast<std::size_t>(blanks), ' '));
    screen.print(shown);
}

void clearRow(Context& ctx, int row) {
    Screen& screen = ctx.platform.screen;
    screen.locate(row, 1);
    screen.print(std::string(80, ' '));
    // Printing moved the cursor off the start of the row; this lets the caller print there
    // directly.
    screen.locate(row, 1);
}

void menuLine(Context& ctx, int row, const std::string& key, int state, const std::string& label) {
    ctx.platform.screen.locate(row, 1);
    menuLine(ctx, key, state, label);
}

void selectFunctionPrompt(Context& ctx, int row) {
    printAt(ctx, row, 10, ctx.state.colours.Yellow, "Select desired function:  ");
    // Read after printing, because the place follows from the text: 26 characters from column 10
    // end with the cursor at column 36.
    ctx.state.promptRow = static_cast<Int16>(ctx.platform.screen.cursorRow());
    ctx.state.promptColumn = static_cast<Int16>(ctx.platform.screen.cursorColumn());
}

void menuLine(Context& ctx, const std::string& key, int state, const std::string& label) {
    Screen& screen = ctx.platform.screen;
    const ColourTable& colours = ctx.state.colours;
    const int row = screen.cursorRow();
    setColour(ctx, colours.Yellow);
    screen.locate(row, 10);
    screen.print(key);
    screen.locate(row, 17);
    if (state > -100) {
        setColour(ctx, colours.LightGreen);
        switch (state) {
            case 0:
            case -1: screen.print("OFF"); break;
            // The trailing blank makes the word as wide as "OFF", so it fully covers one drawn
            // earlier.
            case 1: screen.print("ON "); break;
            case 10: screen.print("USA"); break;
            case 11: screen.print("EUR"); break;
            // An unlisted state prints no word, yet its label still starts at column 25.
            default: break;
        }
        screen.locate(row, 25);
    }
    setColour(ctx, colours.LightCyan);
    const std::size_t bracket = label.find('(');
    if (bracket == std::string::npos) {
        screen.print(label);
    } else {
        screen.print(label.substr(0, bracket));
        setColour(ctx, colours.Magenta);
        screen.print(label.substr(bracket));
    }
    // Moves to the next row, so successive calls without a row number stack their lines.
    screen.print("\n");
}

void pressAnyKey(Context& ctx) {
    ctx.platform.screen.print("Press any key to continue ... ");
    waitKey(ctx);
}

}  // namespace zentrack

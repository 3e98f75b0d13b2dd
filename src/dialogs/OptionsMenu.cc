/*
 * Draws the options menu and turns each key press into a changed setting, a sub-screen or a Next
 * value for the caller. Settings live in the shared ProgramState, so a toggle is written there and
 * the next pass of the loop draws the menu again from it. The Action chosen for one key decides
 * how much the following pass redraws. While no key is waiting, the loop only refreshes the clock
 * and sleeps.
 */
#include "dialogs/OptionsMenu.h"

#include <string>

#include "dialogs/ProgramHeader.h"
#include "dialogs/UtcOffsetDialog.h"
#include "display/MapData.h"
#include "files/CityDialog.h"
#include "platform/UpperCase.h"
#include "report/NodeReport.h"
#include "timekeeping/EntryFields.h"
#include "timekeeping/ProgramClock.h"

namespace zentrack {

namespace {

// Menu labels start at column 25; a longer label would wrap to the next
// row and push the rest of the menu down.
constexpr std::size_t LabelWidth = 80 - 25 + 1;

// The state shown by menuLine for a line without one.
constexpr int NoState = 100;

// Rows are handed out by a running counter from 11, so a line left out moves everything below it
// up.
void drawOptions(Context& ctx) {
    ProgramState& s = ctx.state;
    const Options& o = s.options;
    drawMenuHeader(ctx);
    formatTotalOffset(ctx);

    setColour(ctx, s.colours.Cyan);
    int row = 11;
    auto line = [&](const std::string& key, int state, const std::string& label) {
        // The cut leaves 56 characters. The F2 label spends 28 on its own text and brackets, so a
        // site name of up to 28 characters shows whole.
        menuLine(ctx, row++, key, state, label.substr(0, LabelWidth));
    };
    line("F1", NoState, "Program ZENTRACK Information");
    line("F2", NoState, "Set New Local Coordinates (" + s.site.siteName + ")");
    // Without these two lines the prompt lands on row 22 instead of 24. The key switch in
    // optionsMenu tests the same display kind, so F3 and F4 do nothing while they are not listed.
    if (s.display.kind != LowRes640x200) {
        line("F3", o.gridLines, "Enable/Disable Additional Map Grid Lines");
        line("F4", o.trackingStations, "Display NASA Tracking Stations");
    }
    line("F5", o.nodeData, "Show Ascending & Descending Node Data");
    line("F6", mapCentredOnEurope(s) ? 11 : 10, "Set Map Center (USA/Europe)");
    line("F7", o.slowComputer, "Set for SLOW COMPUTER or NO COPROCESSOR");
    line("F8", o.symbolBlinking, "Set/Reset Satellite Symbol Blinking");
    // Drawing the F9 line advances row, so its number is kept here for the offset text, which goes
    // on the same row at column 16, left of the label.
    const int offsetRow = row;
    line("F9", NoState, "Set UTC Time Offset and Daylight Flag ");
    printAt(ctx, offsetRow, 16, s.colours.LightGreen, s.totalOffsetText);
    line("F10", o.printerLog, "Enable/Disable Printer Logging");
    ++row;
    line("ENTER", NoState, "Return to MAIN MENU");
    ++row;

    selectFunctionPrompt(ctx, row);
    // The status panel draws its date again when tracking resumes.
    s.track.shownLocalDate.clear();
}

// Any nonzero value turns into 0, so the result is 0 or 1 whatever was stored before.
Int16 toggledOnOff(Int16 value) { return value == 0 ? 1 : 0; }

// What a key of the menu asks for.
enum class Action { Redraw, RedrawCleared, Ignore, Leave };

}  // namespace

// The thirteen notice lines fill rows 11 to 23 and the prompt stands on row 25, which leaves room
// for one more line.
void informationScreen(Context& ctx) {
    ProgramState& s = ctx.state;
    Screen& screen = ctx.platform.screen;
    screen.clearScreen();
    drawMenuHeader(ctx);
    static const char* const notice[] = {
        makersNoticeLines[0],
        "on a map of the world, in real time or on a simulated clock.",
        "",
        "Main menu: F2 reads NASA/NORAD two-line element sets from *.TXT files,",
        "F4 enters a shuttle mission flown on a simple circular orbit model,",
        "F8 sets the program's own clock and F10 shows these options.",
        "ENTER tracks the current mission; ENTER on the map returns to the menu.",
        "ESC in the main menu saves the settings in ZENTRACK.INI and ends the run.",
        "",
        "Here, F2 chooses your site from ZENTRACK.CTY or by its coordinates,",
        "and F9 sets your time zone's offset from UTC and the daylight flag.",
        "",
        makersNoticeLines[1],
    };
    setColour(ctx, s.colours.BrightWhite);
    int row = 11;
    for (const char* text : notice) centreText(ctx, text, row++, 1, 80);
    setColour(ctx, s.colours.Yellow);
    centreText(ctx, "Press any key to continue ... ", 25, 1, 80);
    // Taken right after the prompt is printed, so that the MenuPrompt refresh below has this
    // screen's cursor position and not the menu's.
    s.promptRow = static_cast<Int16>(screen.cursorRow());
    s.promptColumn = static_cast<Int16>(screen.cursorColumn());
    for (;;) {
        if (!ctx.platform.keyboard.poll().empty()) return;
        refreshClock(ctx, CursorAfterClock::MenuPrompt);
        sleepUntilNextSecond(ctx);
    }
}

Next optionsMenu(Context& ctx) {
    ProgramState& s = ctx.state;
    Options& o = s.options;
    const ColourTable& colours = s.colours;
    Screen& screen = ctx.platform.screen;
    Action action = Action::RedrawCleared;
    for (;;) {
        // A sub-screen leaves its own text behind, so the menu clears before drawing again. After
        // a toggle the same rows are simply printed over.
        if (action == Action::RedrawCleared) screen.clearScreen();
        if (action != Action::Ignore) drawOptions(ctx);

        const std::string key = upper(ctx.platform.keyboard.poll());
        if (key.empty()) {
            refreshClock(ctx, CursorAfterClock::MenuPrompt);
            sleepUntilNextSecond(ctx);
            // Keeps an idle pass from redrawing the whole menu every second.
            action = Action::Ignore;
            continue;
        }
        if (!keys::isExtended(key)) return Next::MainMenu;

        const bool lowRes = s.display.kind == LowRes640x200;
        action = Action::Redraw;
        switch (keys::scanCode(key)) {
        case 59:  // F1
            informationScreen(ctx);
            action = Action::RedrawCleared;
            break;
        case 60:  // F2
            cityDialog(ctx, colours.LightGreen, colours.Yellow, colours.LightRed);
            action = Action::RedrawCleared;
            break;
        case 61:  // F3
            if (lowRes) {
                action = Action::Ignore;
                break;
            }
            o.gridLines = toggledOnOff(o.gridLines);
            o.savedGridLines = o.gridLines;
            break;
        case 62:  // F4
            if (lowRes) {
                action = Action::Ignore;
                break;
            }
            // This setting flips by sign, 1 to -1 and back, unlike the 0 and 1 toggles. A stored 0
            // would stay 0.
            o.trackingStations = static_cast<Int16>(-o.trackingStations);
            break;
        case 63:  // F5
            o.nodeData = toggledOnOff(o.nodeData);
            break;
        case 64:  // F6
            // The map centre lives in commandText; the switch replaces all of it.
            s.commandText = mapCentredOnEurope(s) ? "" : "/EUR";
            // Both flags must be set before returning, since the loading happens after this
            // function has ended.
            s.mapLoaded = 0;
            s.mapReloadFromOptions = 1;
            return Next::LoadMap;
        case 65:  // F7
            o.slowComputer = toggledOnOff(o.slowComputer);
            break;
        case 66:  // F8
            o.symbolBlinking = static_cast<Int16>(-o.symbolBlinking);
            break;
        case 67:  // F9
            // Unlike the city dialog, this one runs after the menu has returned, so coming back
            // means a new call that starts with a cleared screen.
            return Next::UtcOffsetDialog;
        case 68:  // F10
            toggleLogFromMenu(ctx);
            break;
        default:
            return Next::MainMenu;
        }
    }
}

}  // namespace zentrack

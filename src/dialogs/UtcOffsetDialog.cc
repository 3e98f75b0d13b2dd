#include "dialogs/UtcOffsetDialog.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "files/SettingsFile.h"
#include "timekeeping/EntryFields.h"
#include "timekeeping/NumberFormat.h"
#include "timekeeping/ProgramClock.h"

namespace zentrack {

namespace {

void printLines(Screen& screen, std::initializer_list<const char*> lines) {
    for (const char* line : lines) {
        screen.print(line);
        screen.print("\n");
    }
}

}  // namespace

void formatTotalOffset(ProgramState& state) {
    double x = state.clockSettings.utcOffsetHours + state.clockSettings.daylightFlag;
    std::string text = x >= 0 ? "+" : "-";
    double magnitude = std::fabs(x);
    if (!(magnitude < 1e12)) {
        // Only a damaged settings file gives such an offset; show it whole.
        state.totalOffsetText = text + formatGeneralBare(magnitude);
        return;
    }
    // Whole hundredths, cut after the second decimal. A value with at most
    // two decimals can come out a hair below its hundredths in binary (0.29
    // x 100 = 28.999...); it counts as exact.
    double scaled = magnitude * 100.0;
    double nearest = std::round(scaled);
    long long hundredths = std::fabs(scaled - nearest) <= 1e-9 * std::max(1.0, scaled)
                               ? static_cast<long long>(nearest)
                               : static_cast<long long>(std::floor(scaled));
    long long whole = hundredths / 100;
    long long fraction = hundredths % 100;
    text += std::to_string(whole);
    text += '.';
    text += static_cast<char>('0' + fraction / 10);
    text += static_cast<char>('0' + fraction % 10);
    state.totalOffsetText = text;
}

Next utcOffsetDialog(Context& ctx) {
    ProgramState& s = ctx.state;
    Screen& screen = ctx.platform.screen;
    const ColourTable& c = s.colours;
    ClockSettings& clock = s.clockSettings;

    screen.clearScreen();
    setColour(ctx, c.Yellow);
    printLines(screen, {"Set UTC TIME ZONE OFFSET and DAYLIGHT FLAG", ""});

    // This text is always in the LightGreen slot's colour, even with colour
    // output off.
    screen.setForeground(c.LightGreen);
    printLines(screen, {"ZENTRACK must know the difference between your local time zone and Universal",
                        "Coordinated Time (UTC), also sometimes known as Greenwich Mean Time (GMT).",
                        "With this information, ZENTRACK can automatically adjust launch times and",
                        "dates for your local time zone. In addition, ZENTRACK must know if you are",
                        "now on STANDARD or DAYLIGHT (SUMMER) time.",
                        "",
                        "First, enter the difference between your STANDARD time zone and UTC in hours.",
                        "Do NOT include the hour for daylight time if you are now on DAYLIGHT time;",
                        "it will be entered separately. For most time zones in the United States and",
                        "Canada, the entries required are:",
                        ""});

    setColour(ctx, c.LightCyan);
    printLines(screen, {"  Eastern Standard Time     EST    -5.00", "  Central Standard Time     CST    -6.00",
                        "  Mountain Standard Time    MST    -7.00", "  Pacific Standard Time     PST    -8.00", ""});

    setColour(ctx, c.LightGreen);
    screen.print("Enter UTC Offset (hours) ");
    setColour(ctx, c.Yellow);
    if (clock.utcOffsetHours > -90) {
        screen.print(formatPicture("[###.##]", clock.utcOffsetHours));
        setColour(ctx, c.LightGreen);
        screen.print(":      ");
    } else {
        screen.print(" [not set]");
        setColour(ctx, c.LightGreen);
        screen.print(":    ");
    }
    // The entries go into the clock settings only once both are made: a
    // dialog left half-way (a quit request) keeps the offset it had, so an
    // offset never set stays unset (-99) and the dialog comes again.
    double utcOffsetHours = clock.utcOffsetHours;
    Int16 daylightFlag = clock.daylightFlag;
    // The line entry leaves the cursor after the typed text; the dialog
    // goes on on the next line.
    std::string entry = plainLineEntry(ctx);
    screen.print("\n");
    if (!entry.empty()) utcOffsetHours = numericValue(entry);
    // Also refuses a value that is not a number at all.
    if (!(utcOffsetHours >= -12 && utcOffsetHours <= 12)) utcOffsetHours = 0;

    screen.print("Enter Daylight Flag (0=OFF, 1=ON)  ");
    setColour(ctx, c.Yellow);
    screen.print(formatPicture("[#]", daylightFlag));
    setColour(ctx, c.LightGreen);
    screen.print(": ");
    entry = plainLineEntry(ctx);
    screen.print("\n");
    if (!entry.empty()) daylightFlag = roundHalfEven(numericValue(entry)) != 0 ? 1 : 0;

    clock.utcOffsetHours = utcOffsetHours;
    clock.daylightFlag = daylightFlag;
    clock.totalOffsetSeconds = (clock.daylightFlag + clock.utcOffsetHours) * 3600.0;

    if (s.settings.savedLaunchIsLocal == 1) {
        setColour(ctx, c.LightRed);
        screen.print("ZENTRACK.INI Launch Time and Date adjusted to UTC. Please verify!\n");
        convertSavedLaunchToUtc(s);
    }
    updateZoneLabel(s);

    setColour(ctx, c.Yellow);
    printLines(screen, {"", "This information will now be saved in ZENTRACK.INI. It may be changed at any",
                        "time using the F9 command from the ZENTRACK F10 Set Conditions Menu."});
    writeSettingsFile(ctx);

    setColour(ctx, c.LightRed);
    pressAnyKey(ctx);
    return Next::ReturnToMenu;
}

}  // namespace zentrack

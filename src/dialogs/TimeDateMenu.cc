// The time and date menu and its three dialogs.
#include "dialogs/TimeDateMenu.h"

#include <cmath>
#include <string>

#include "dialogs/ProgramHeader.h"
#include "display/StatusPanel.h"
#include "timekeeping/Calendar.h"
#include "timekeeping/EntryFields.h"
#include "timekeeping/NumberFormat.h"
#include "timekeeping/ProgramClock.h"

namespace zentrack {

namespace {

void centredAt(Context& ctx, int row, int colour, const std::string& text) {
    setColour(ctx, colour);
    centreText(ctx, text, row, 1, 80);
}

// Blanks a typed entry of `length` characters that started at (row, column).
void blankEntry(Context& ctx, int row, int column, std::size_t length) {
    if (length == 0) return;
    ctx.platform.screen.locate(row, column);
    ctx.platform.screen.print(std::string(length, ' '));
}

void toRealTime(ProgramState& state) {
    state.simClock.offsetDays = 0.0;
    applySimOffset(state);
}

// Sets the simulated offset from the real local date now; an offset that
// would take the program date off the calendar (a time or MET of millions
// of years) is refused and the clock stays on real time.
void setOffsetFrom(ProgramState& state, double realDate, double offsetDays) {
    const bool onCalendar = std::isfinite(offsetDays) && calendarDateFromJulianDay(realDate + offsetDays).valid;
    state.simClock.offsetDays = onCalendar ? offsetDays : 0.0;
    applySimOffset(state);
}

// The header and the line every dialog of the menu starts with.
void dialogHeader(Context& ctx, const std::string& warning) {
    ctx.platform.screen.clearScreen();
    drawMenuHeader(ctx);
    centredAt(ctx, 10, ctx.state.colours.LightRed, warning);
}

const char* const ActualTimeNotice = "ACTUAL SYSTEM DATE AND TIME SHOWN ABOVE";
const char* const AcceptPrompt = "Press ENTER to accept, SPACE BAR to repeat: ";

}  // namespace

bool metOffered(const ProgramState& state) {
    const Mission& m = state.mission;
    if (m.orbitSource <= 0 || state.options.showMetTimes == 0) return false;
    // Without a launch date the dialog takes the element epoch, which is
    // only known once an element set was read in this run.
    return m.metLaunchDate != 0 || m.elementsReadThisRun == 1;
}

Next timeDateMenu(Context& ctx) {
    ProgramState& s = ctx.state;
    Screen& screen = ctx.platform.screen;
    const ColourTable& c = s.colours;

    const double savedOffset = s.simClock.offsetDays;
    toRealTime(s);

    screen.clearScreen();
    drawMenuHeader(ctx);
    centredAt(ctx, 10, c.LightRed, ActualTimeNotice);

    const bool withMet = metOffered(s);
    int row = 13;
    auto line = [&](const std::string& key, const std::string& label) { menuLine(ctx, row++, key, -100, label); };
    line("F1", "Restore SYSTEM date and time (use \"real time\")");
    line("F2", "Set DOS SYSTEM CLOCK using calendar date and time");
    line("F3", "Set SIMULATED date and time using calendar date and time");
    if (withMet) line("F4", "Set SIMULATED date and time using Mission Elapsed Time");
    ++row;
    line("ENTER", "Return to MAIN MENU");
    ++row;
    selectFunctionPrompt(ctx, row);

    for (;;) {
        const std::string key = ctx.platform.keyboard.poll();
        if (key == keys::Enter) {
            s.simClock.offsetDays = savedOffset;
            applySimOffset(s);
            return Next::MainMenu;
        }
        if (!keys::isExtended(key)) {
            refreshClock(ctx, CursorAfterClock::MenuPrompt);
            if (key.empty()) sleepUntilNextSecond(ctx);
            continue;
        }
        switch (keys::scanCode(key)) {
        case 59:  // F1: real time from now on
            toRealTime(s);
            return Next::MainMenu;
        case 60:
            return setDosClockDialog(ctx);
        case 61:
            return setSimulatedTimeDialog(ctx);
        case 62:
            if (withMet) return setMetDialog(ctx);
            break;
        default:
            break;
        }
    }
}

Next setDosClockDialog(Context& ctx) {
    ProgramState& s = ctx.state;
    DosClock& dos = ctx.platform.clock;
    const ColourTable& c = s.colours;
    for (;;) {
        dialogHeader(ctx, "CAUTION: This function will change the computer's SYSTEM CLOCK!");
        centredAt(ctx, 12, c.Yellow, "Press ENTER to leave an item unchanged");
        printAt(ctx, 15, 15, c.LightCyan, "(Add 'U' for UTC or 'G' for GMT)");

        printAt(ctx, 14, 15, c.LightGreen, "Enter TIME (HH:MM:SS):                ");
        std::string entry = readEntryWithClock(ctx);
        chooseUtcLabel(s, entry);
        updateLaunchTexts(s);
        if (!entry.empty()) {
            double hours = 0.0;
            const TimeEntryKind kind = parseTime(entry, hours);
            double seconds = hours * 3600.0;
            if (kind == TimeUtc) seconds += s.clockSettings.totalOffsetSeconds;
            // formatTime rounds to the second and wraps into one day, so
            // 25:00 sets 01:00:00 and leaves the date alone.
            dos.setTime(formatTime(seconds, 0, 1, '0'));
        }
        readTimeOfDay(ctx);
        blankEntry(ctx, 14, 53, entry.size());
        printAt(ctx, 14, 53, c.Yellow, s.clock.localTimeText + s.clockSettings.zoneLabel);

        printAt(ctx, 15, 15, c.LightGreen, "Enter DATE (MM/DD/YYYY):              ");
        entry = readEntryWithClock(ctx);
        if (!entry.empty()) {
            readClock(ctx);
            double date = 0.0;
            if (parseDate(entry, s.clock.localDateJd, date) > 0) {
                const CalendarDate calendar = calendarDateFromJulianDay(date);
                // The clock refuses dates outside its span and then stays
                // as it was; the echo below shows the date it kept.
                if (calendar.valid) dos.setDate(calendar.text);
            }
        }
        // The echo stands two columns right of the entry; nothing typed
        // may stay in front of it.
        blankEntry(ctx, 15, 53, entry.size());
        printAt(ctx, 15, 55, c.Yellow, dos.dateText());

        printAt(ctx, 17, 10, c.LightGreen, AcceptPrompt);
        if (acceptOrRepeat(ctx) == keys::Enter) return Next::TimeDateMenu;
    }
}

Next setSimulatedTimeDialog(Context& ctx) {
    ProgramState& s = ctx.state;
    const ColourTable& c = s.colours;
    const ClockSettings& settings = s.clockSettings;
    for (;;) {
        dialogHeader(ctx, ActualTimeNotice);
        centredAt(ctx, 12, c.Yellow, "Press ENTER to leave an item unchanged");
        printAt(ctx, 15, 10, c.LightCyan, "(Add 'U' for UTC or 'G' for GMT)");

        // Time of day as a fraction of a day, local.
        printAt(ctx, 14, 10, c.LightGreen, "Enter SIMULATED TIME  [" + s.clock.localTimeText + "]:     ");
        std::string entry = readEntryWithClock(ctx);
        chooseUtcLabel(s, entry);
        updateLaunchTexts(s);
        TimeEntryKind timeKind = TimeNothing;
        double dayFraction = 0.0;
        if (!entry.empty()) {
            double hours = 0.0;
            timeKind = parseTime(entry, hours);
            dayFraction = hours / 24.0;
            if (timeKind == TimeUtc) dayFraction += settings.totalOffsetSeconds / 86400.0;
        } else {
            readClock(ctx);
            dayFraction = s.clock.localSecondsOfDay / 86400.0;
        }
        printAt(ctx, 14, 48, c.Yellow, formatTime(dayFraction * 86400.0, 0, 1, '0') + settings.zoneLabel + "   ");
        setColour(ctx, c.LightCyan);
        ctx.platform.screen.print(formatTime(dayFraction * 86400.0 - settings.totalOffsetSeconds, 0, 1, '0') +
                                  settings.utcLabel);

        printAt(ctx, 15, 10, c.LightGreen, "Enter SIMULATED DATE  [" + s.clock.localDateText + "]:   ");
        entry = readEntryWithClock(ctx);
        DateEntryKind dateKind = DateNothing;
        double date = 0.0;
        if (!entry.empty()) {
            readClock(ctx);
            dateKind = parseDate(entry, s.clock.localDateJd, date);
        }
        if (timeKind == TimeNothing && dateKind == DateNothing) {
            // Nothing entered: real time, whatever ran before the menu.
            return Next::MainMenu;
        }

        // The offset from the real local time now; the clock is real here.
        double fromTime = 0.0;
        readTimeOfDay(ctx);
        if (timeKind != TimeNothing) fromTime = dayFraction - s.clock.localSecondsOfDay / 86400.0;
        readDate(ctx);
        // A rejected date leaves today's date.
        setOffsetFrom(s, s.clock.localDateJd, dateKind > 0 ? (date - s.clock.localDateJd) + fromTime : fromTime);

        readTimeOfDay(ctx);
        readDate(ctx);
        clearRow(ctx, 10);
        printAt(ctx, 15, 48, c.Yellow, "  " + s.clock.localDateText + "     ");
        double utcSeconds = s.clock.localSecondsOfDay - settings.totalOffsetSeconds;
        double utcDate = s.clock.localDateJd;
        carryIntoDay(utcSeconds, utcDate);
        setColour(ctx, c.LightCyan);
        ctx.platform.screen.print(calendarDateFromJulianDay(utcDate).text);

        printAt(ctx, 17, 10, c.LightGreen, AcceptPrompt);
        if (acceptOrRepeat(ctx) == keys::Enter) {
            applySimOffset(s);
            return Next::MainMenu;
        }
    }
}

Next setMetDialog(Context& ctx) {
    ProgramState& s = ctx.state;
    Screen& screen = ctx.platform.screen;
    const ColourTable& c = s.colours;
    Mission& m = s.mission;
    for (;;) {
        screen.clearScreen();
        drawMenuHeader(ctx);
        if (m.metLaunchDate == 0) {
            // The element epoch becomes the launch, for good.
            printAt(ctx, 19, 15, c.LightRed, "CAUTION: No launch date has been entered for this");
            printAt(ctx, 20, 15, c.LightRed, "satellite. The MET time you enter will be referenced");
            printAt(ctx, 21, 15, c.LightRed, "to the epoch of the 2-line elements instead:");
            m.metLaunchTime = (s.elements.epochDay - std::floor(s.elements.epochDay)) * 86400.0;
            m.metLaunchDate = std::floor(s.elements.epochJulianDay - 0.5) + 0.5;
            printAt(ctx, 23, 21, c.Yellow,
                    formatTime(m.metLaunchTime, 0, 1, '0') + "     " + calendarDateFromJulianDay(m.metLaunchDate).text);
        }
        centredAt(ctx, 12, c.Yellow, "Enter desired Mission Elapsed Time (MET)");

        printAt(ctx, 14, 21, c.LightGreen, "Enter MET DAY (NN):             ");
        const double days = numericValue(readEntryWithClock(ctx));
        printAt(ctx, 14, 51, c.Yellow, formatPicture("### day(s)", days));

        printAt(ctx, 15, 21, c.LightGreen, "Enter MET TIME (HH:MM:SS):      ");
        const std::string entry = readEntryWithClock(ctx);
        double hours = 0.0;
        if (!entry.empty()) parseTime(entry, hours);
        printAt(ctx, 15, 53, c.Yellow, formatTime(hours * 3600.0, 0, 1, '0') + " MET");

        const double met = hours / 24.0 + days + s.clockSettings.totalOffsetSeconds / 86400.0;
        readTimeOfDay(ctx);
        const double realSeconds = s.clock.localSecondsOfDay;
        readDate(ctx);
        setOffsetFrom(s, s.clock.localDateJd,
                      (m.metLaunchDate - s.clock.localDateJd) + (m.metLaunchTime - realSeconds) / 86400.0 + met);

        printAt(ctx, 17, 21, c.LightGreen, AcceptPrompt);
        if (acceptOrRepeat(ctx) == keys::Enter) {
            updateLaunchTexts(s);
            return Next::MainMenu;
        }
    }
}

}  // namespace zentrack

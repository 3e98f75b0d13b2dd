// The program clock: DOS local time plus the simulated offset, UTC through
// the clock settings, zone labels and the two live clock lines.
#include "timekeeping/ProgramClock.h"

#include <cmath>

#include "platform/UpperCase.h"
#include "timekeeping/Calendar.h"
#include "timekeeping/EntryFields.h"
#include "timekeeping/NumberFormat.h"

namespace zentrack {

// Turns the platform's time and date into the program's local and UTC readings, shifted by an
// optional simulated offset, and draws them as two screen lines. The offset is held in days and
// split here into whole days and a seconds part, so offsetDays must be followed by this call
// before the next reading. A refresh reads the time, then the date, then derives UTC, and redraws
// when the second has changed. The launch conversions at the end use the same totalOffsetSeconds
// as the clock, so both agree on UTC.
void applySimOffset(ProgramState& state) {
    SimClock& sim = state.simClock;
    // Truncation goes toward zero, so both parts keep the sign of the offset: -1.25 days gives -1
    // day and -21600 seconds.
    sim.offsetWholeDays = std::trunc(sim.offsetDays);
    sim.offsetSecondsPart = (sim.offsetDays - sim.offsetWholeDays) * 86400.0;
    sim.caption = sim.offsetDays != 0.0 ? "Simulated" : "Current";
}

void readTimeOfDay(Context& ctx) {
    ProgramState& state = ctx.state;
    // The floor is taken after the offset is added, so a fractional offset also shifts the moment
    // at which the second changes.
    double t = std::floor(ctx.platform.clock.timeOfDay() + state.simClock.offsetSecondsPart);
    state.simClock.dayCarry = 0;
    // Both terms lie within one day of the range, so at most two carries.
    while (t >= 86400.0) {
        // With 80000 s on the clock and an offset of 21600 s, the sum 101600 becomes 15200 with
        // dayCarry 1, shown as 04:13:20.
        t -= 86400.0;
        ++state.simClock.dayCarry;
    }
    while (t < 0.0) {
        t += 86400.0;
        --state.simClock.dayCarry;
    }
    ClockReading& clock = state.clock;
    const int hour = static_cast<int>(std::floor(t / 3600.0));
    const int minute = static_cast<int>(std::floor((t - hour * 3600.0) / 60.0));
    const int second = static_cast<int>(t - hour * 3600.0 - minute * 60.0);
    clock.hour = static_cast<std::int16_t>(hour);
    clock.minute = static_cast<std::int16_t>(minute);
    clock.second = static_cast<std::int16_t>(second);
    clock.localTimeText = twoDigits(hour) + ":" + twoDigits(minute) + ":" + twoDigits(second);
    clock.localSecondsOfDay = t;
}

// Needs the dayCarry left by readTimeOfDay, so it must run after it.
void readDate(Context& ctx) {
    ProgramState& state = ctx.state;
    const std::string text = ctx.platform.clock.dateText();  // "MM-DD-YYYY"
    // A field that starts beyond the end of the text counts as 0.
    const auto field = [&](std::size_t pos, std::size_t length) {
        return pos < text.size() ? static_cast<int>(numericValue(text.substr(pos, length))) : 0;
    };
    const int month = field(0, 2), day = field(3, 2), year = field(6, 4);
    // The offset is added to the day number rather than to day, month or year, so month and year
    // ends need no special handling.
    const double d = julianDayFromDate(day, month, year) + state.simClock.offsetWholeDays +
                     state.simClock.dayCarry;
    const CalendarDate date = calendarDateFromJulianDay(d);
    ClockReading& clock = state.clock;
    clock.day = date.day;
    clock.month = date.month;
    clock.year = date.year;
    clock.localDateText = date.text;
    clock.localDateJd = d;
}

void readClock(Context& ctx) {
    readTimeOfDay(ctx);
    readDate(ctx);
    ProgramState& state = ctx.state;
    ClockReading& clock = state.clock;
    // UTC is local minus the total offset and may fall outside the day. With an offset of -18000,
    // local 72000 gives 90000: utcJd moves into the next day and utcSecondsOfDay becomes 3600.
    const double u = clock.localSecondsOfDay - state.clockSettings.totalOffsetSeconds;
    clock.utcJd = clock.localDateJd + u / 86400.0;
    // The remainder keeps the sign of u; formatTime brings it into the day.
    clock.utcSecondsOfDay = std::fmod(roundHalfEven(u), 86400.0);
    clock.utcDateText = calendarDateFromJulianDay(clock.utcJd).text;
}

// The offset compared is the one of standard time even under daylight time, hence -8 for both PST
// and PDT. An offset not listed for the current flag leaves the label empty.
void updateZoneLabel(ProgramState& state) {
    ClockSettings& settings = state.clockSettings;
    const double offset = settings.utcOffsetHours;
    std::string label;
    if (settings.daylightFlag == 1) {
        if (offset == -8) label = " PDT";
        else if (offset == -7) label = " MDT";
        else if (offset == -6) label = " CDT";
        else if (offset == -5) label = " EDT";
        else if (offset == 0) label = " BST";
    } else {
        if (offset == -8) label = " PST";
        else if (offset == -7) label = " MST";
        else if (offset == -6) label = " CST";
        else if (offset == -5) label = " EST";
        else if (offset == 0) label = " GMT";
        else if (offset == 1) label = " CET";
    }
    settings.zoneLabel = label;
}

// Changes the caller's entry to upper case as well. With both letters present U wins, being tested
// last; with neither the label stays as it was.
void chooseUtcLabel(ProgramState& state, std::string& entry) {
    entry = upper(entry);
    if (entry.find('G') != std::string::npos) state.clockSettings.utcLabel = " GMT";
    if (entry.find('U') != std::string::npos) state.clockSettings.utcLabel = " UTC";
}

void drawClockLine(Context& ctx) {
    ProgramState& state = ctx.state;
    Screen& screen = ctx.platform.screen;
    const ColourTable& colours = state.colours;
    const ClockReading& clock = state.clock;
    // "Simulated" is two letters longer than "Current", so it starts one column further left to
    // stay roughly centred.
    const int column = state.simClock.caption == "Current" ? 20 : 19;
    const int row = state.clockRow;

    printAt(ctx, row, column, colours.Green, state.simClock.caption + " time:  ");
    setColour(ctx, colours.LightGreen);
    screen.print(clock.localTimeText + state.clockSettings.zoneLabel);
    setColour(ctx, colours.LightCyan);
    // Prints the stored UTC text, so updateUtcTimeLine must have run since the last reading.
    screen.print(state.utcTimeLine);

    printAt(ctx, row + 1, column, colours.Green, state.simClock.caption + " date:    ");
    setColour(ctx, colours.LightGreen);
    screen.print(clock.localDateText + "     ");
    setColour(ctx, colours.LightCyan);
    screen.print(clock.utcDateText);
}

void updateUtcTimeLine(ProgramState& state) {
    state.utcTimeLine = "   " + formatTime(state.clock.utcSecondsOfDay, 0, 1, '0') + state.clockSettings.utcLabel;
}

// Returns true when the lines were redrawn. The reading in state.clock is renewed even when the
// result is false.
bool refreshClock(Context& ctx, CursorAfterClock cursor) {
    ProgramState& state = ctx.state;
    Screen& screen = ctx.platform.screen;
    readClock(ctx);
    if (state.clock.second == state.lastSecondShown) return false;

    // Drawing moves the cursor, so its place is saved first for the modes that go back to it.
    const int row = screen.cursorRow(), column = screen.cursorColumn();
    screen.setCursorVisible(false);
    state.lastSecondShown = state.clock.second;
    updateUtcTimeLine(state);
    // In Hidden mode the clock stays on the row already set in clockRow; the other modes put it on
    // row 7.
    if (cursor != CursorAfterClock::Hidden) state.clockRow = 7;
    drawClockLine(ctx);

    switch (cursor) {
        case CursorAfterClock::MenuPrompt:
            setColour(ctx, state.colours.BrightWhite);
            screen.locate(state.promptRow, state.promptColumn);
            screen.setCursorVisible(true);
            break;
        case CursorAfterClock::EntryField:
            screen.locate(row, column);
            screen.setCursorVisible(true);
            break;
        case CursorAfterClock::Hidden:
            // Back where the answer mark stands, still hidden.
            screen.locate(row, column);
            break;
    }
    return true;
}

// Sets the offset that makes the program clock show the given local date and time now. The reading
// in state.clock is still the real one on return; the next readClock applies the offset.
void setSimulatedLocal(Context& ctx, double localDateJd, double localSeconds) {
    ProgramState& state = ctx.state;
    // The old offset must be cleared before reading, or it would be part of the difference taken
    // below.
    state.simClock.offsetDays = 0.0;
    applySimOffset(state);
    readClock(ctx);
    const double realDate = state.clock.localDateJd;
    const double realSeconds = state.clock.localSecondsOfDay;
    // From real 43200 s to 21600 s on the following day gives 1 - 0.25 = 0.75 days, or 64800 s.
    // The next reading adds up to 108000, which carries one day and leaves 21600.
    state.simClock.offsetDays = (localDateJd - realDate) + (localSeconds - realSeconds) / 86400.0;
    applySimOffset(state);
}

void sleepUntilNextSecond(Context& ctx) {
    DosClock& clock = ctx.platform.clock;
    // The seconds part is included so that the wait ends on a second of the program clock, which
    // may differ from the real one.
    const double t = clock.timeOfDay() + ctx.state.simClock.offsetSecondsPart;
    const double toNext = 1.0 - (t - std::floor(t));
    // A millisecond past the boundary, so the next reading shows the new second.
    clock.sleepUntil(clock.monotonicSeconds() + toNext + 0.001);
}

// The date is copied before carryIntoDay, which receives time and date together because the
// subtraction can leave the day, as 72000 + 18000 = 90000 does for an offset of -18000.
void launchLocalToUtc(ProgramState& state) {
    Mission& m = state.mission;
    m.launchTimeUtc = m.launchTimeLocal - state.clockSettings.totalOffsetSeconds;
    m.launchDateUtc = m.launchDateLocal;
    carryIntoDay(m.launchTimeUtc, m.launchDateUtc);
}

// The inverse of launchLocalToUtc; it overwrites the local launch time and date from the UTC pair.
void launchUtcToLocal(ProgramState& state) {
    Mission& m = state.mission;
    m.launchTimeLocal = m.launchTimeUtc + state.clockSettings.totalOffsetSeconds;
    m.launchDateLocal = m.launchDateUtc;
    carryIntoDay(m.launchTimeLocal, m.launchDateLocal);
}

}  // namespace zentrack

// The new-orbit dialog and the mission adjustment dialog.
#include "dialogs/MissionDialogs.h"

#include <cmath>
#include <string>

#include "dialogs/ProgramHeader.h"
#include "display/StatusPanel.h"
#include "files/ItemFile.h"
#include "orbit/SimpleOrbit.h"
#include "timekeeping/EntryFields.h"
#include "timekeeping/NumberFormat.h"
#include "timekeeping/ProgramClock.h"

namespace zentrack {

namespace {

constexpr std::size_t MaxTitleLength = 23;
constexpr double DefaultAltitudeNm = 160.0;
constexpr const char* DefaultInclinationText = "28.45";
constexpr double MaxInclinationDeg = 70.0;
// The limit the message states, five degrees below the one applied.
constexpr double StatedMaxInclinationDeg = 65.0;
constexpr const char* AcceptPrompt = "Press ENTER to accept, SPACE BAR to repeat: ";
const std::string Degree = "\xF8";

void printAt(Context& ctx, int row, int column, int colour, const std::string& text) {
    ctx.platform.screen.locate(row, column);
    setColour(ctx, colour);
    ctx.platform.screen.print(text);
}

void printInColour(Context& ctx, int colour, const std::string& text) {
    setColour(ctx, colour);
    ctx.platform.screen.print(text);
}

std::string upperCase(std::string text) {
    for (char& ch : text)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return text;
}

std::string dateText(double julianDay) { return calendarDateFromJulianDay(julianDay).text; }

std::string timeText(double seconds) { return formatTime(seconds, 0, 1, '0'); }

// The program's local date now: the base of the relative date forms and
// the date an empty entry gives.
double programDateToday(Context& ctx) {
    readClock(ctx);
    return ctx.state.clock.localDateJd;
}

// A title as typed, in capitals and storable between double quotes.
std::string typedTitle(const std::string& entry) { return storableText(upperCase(entry)); }

// Blanks typed characters from the column `from` on, so that an echo
// shorter than the entry leaves nothing of it behind.
void blankTypedRest(Context& ctx, int row, int from, std::size_t typed, std::size_t kept) {
    if (typed <= kept) return;
    ctx.platform.screen.locate(row, from);
    ctx.platform.screen.print(std::string(typed - kept, ' '));
}

// Reads a launch time entry: seconds as typed and the kind; a value that
// is not a finite number counts as nothing entered.
TimeEntryKind readLaunchTime(Context& ctx, double& seconds) {
    std::string entry = readEntryWithClock(ctx);
    chooseUtcLabel(ctx.state, entry);
    updateLaunchTexts(ctx.state);
    seconds = 0.0;
    if (entry.empty()) return TimeNothing;
    double hours = 0.0;
    const TimeEntryKind kind = parseTime(entry, hours);
    if (!std::isfinite(hours * 3600.0)) return TimeNothing;
    seconds = hours * 3600.0;
    return kind;
}

Next newOrbitPage(Context& ctx, bool& repeat);
Next noMissionNotice(Context& ctx);
Next adjustElementLaunch(Context& ctx, bool& repeat);
Next adjustSimpleMission(Context& ctx, bool& repeat);

}  // namespace

double launchDateWithCarry(double seconds, double dateJd) {
    return std::floor(seconds / 86400.0 - 0.5 + dateJd) + 0.5;
}

bool altitudeUsable(double altitudeNm) {
    const double radiusM = altitudeNm * simple::MetresPerNauticalMile + simple::EarthRadiusM;
    if (!(radiusM > 0.0) || !std::isfinite(radiusM)) return false;
    return std::isfinite(std::pow(radiusM, 1.5));
}

void convertLaunchLocalToUtc(ProgramState& state) {
    launchLocalToUtc(state);
    updateLaunchTexts(state);
}

void convertLaunchUtcToLocal(ProgramState& state) {
    launchUtcToLocal(state);
    updateLaunchTexts(state);
}

Next newOrbitDialog(Context& ctx) {
    bool repeat = true;
    Next next = Next::MainMenu;
    while (repeat) next = newOrbitPage(ctx, repeat);
    return next;
}

Next adjustMissionDialog(Context& ctx) {
    bool repeat = true;
    Next next = Next::MainMenu;
    while (repeat) {
        ctx.platform.screen.clearScreen();
        drawMenuHeader(ctx);
        if (ctx.state.mission.title.empty()) return noMissionNotice(ctx);
        printAt(ctx, 24, 3, ctx.state.colours.Yellow, "Press ENTER to leave an item unchanged ...");
        next = ctx.state.mission.orbitSource != 0 ? adjustElementLaunch(ctx, repeat)
                                                  : adjustSimpleMission(ctx, repeat);
    }
    return next;
}

namespace {

Next newOrbitPage(Context& ctx, bool& repeat) {
    ProgramState& s = ctx.state;
    Screen& screen = ctx.platform.screen;
    const ColourTable& c = s.colours;
    Mission& m = s.mission;

    screen.clearScreen();
    m.orbitSource = 0;
    s.options.showMetTimes = 0;
    m.longitudeAdjustDeg = 0;
    m.timeAdjustSeconds = 0;
    drawMenuHeader(ctx);

    // Title.
    printAt(ctx, 11, 15, c.Green, "Enter mission title:            ");
    int e = screen.cursorColumn();
    std::string entry = readEntryWithClock(ctx);
    std::string title = typedTitle(entry);
    if (title.size() > MaxTitleLength) {
        blankTypedRest(ctx, 11, e + static_cast<int>(MaxTitleLength), entry.size(), MaxTitleLength);
        title.resize(MaxTitleLength);
    }
    if (title.empty()) title = "STS Mission Simulation";
    m.title = title;
    printAt(ctx, 11, e, c.Yellow, " " + title);

    // Altitude; an entry that gives no orbit counts as an empty one.
    printAt(ctx, 13, 18, c.Cyan, "[Add 'km' for altitude in kilometers.]");
    printAt(ctx, 12, 15, c.Green, "Enter orbit altitude (nm):      ");
    e = screen.cursorColumn();
    entry = upperCase(readEntryWithClock(ctx));
    double altitude = DefaultAltitudeNm;
    if (!entry.empty()) {
        altitude = numericValue(entry);
        if (entry.find('K') != std::string::npos) altitude *= simple::NauticalMilesPerKm;
        if (!altitudeUsable(altitude)) altitude = DefaultAltitudeNm;
    }
    m.altitudeNm = altitude;
    const double periodMinutes = periodFromAltitude(m.altitudeNm);
    printAt(ctx, 12, e - 1, c.Yellow,
            formatPicture("#####.## nm", altitude) +
                formatPicture("  (#####.## km)", altitude * simple::KmPerNauticalMile));

    // Inclination, asked again while above the limit.
    for (;;) {
        clearRow(ctx, 13);
        printAt(ctx, 13, 15, c.Green, "Enter orbit inclination (deg):  ");
        e = screen.cursorColumn();
        entry = readEntryWithClock(ctx);
        m.inclinationDeg = numericValue(entry.empty() ? std::string(DefaultInclinationText) : entry);
        printAt(ctx, 13, e, c.Yellow, formatPicture("####.### degrees", m.inclinationDeg));
        if (!(m.inclinationDeg > MaxInclinationDeg)) break;
        screen.locate(14, 1);
        screen.print("  Maximum inclination for this program is " + formatGeneral(StatedMaxInclinationDeg) +
                     " degrees\n");
    }

    // Launch time. Row 14 may still hold the inclination message.
    clearRow(ctx, 14);
    printAt(ctx, 14, 15, c.Green, "Enter Launch Time (HH:MM:SS):   ");
    e = screen.cursorColumn();
    printAt(ctx, 15, 18, c.Cyan, "[Press ENTER for ASAP; add 'U'or 'G' for UTC/GMT]");
    printAt(ctx, 14, e, c.Green, "");
    double typedSeconds = 0.0;
    switch (readLaunchTime(ctx, typedSeconds)) {
    case TimeNothing:
        // As soon as possible: not wrapped, so a launch just after midnight
        // stands as 86400 or more on the current date.
        readTimeOfDay(ctx);
        m.launchTimeLocal = s.display.launchLeadSeconds + s.clock.localSecondsOfDay;
        typedSeconds = 0.0;
        break;
    case TimeLocal:
        m.launchTimeLocal = wrapSecondsOfDay(typedSeconds);
        break;
    case TimeUtc:
        m.launchTimeUtc = typedSeconds;
        convertLaunchUtcToLocal(s);
        break;
    }
    convertLaunchLocalToUtc(s);
    printAt(ctx, 14, e, c.Yellow, "  " + timeText(m.launchTimeLocal) + s.clockSettings.zoneLabel + "  ");
    printInColour(ctx, c.LightCyan, s.launch.launchTimeText);

    // Launch date: the typed date is the local date, also for a UTC time.
    clearRow(ctx, 15);
    printAt(ctx, 15, 15, c.Green, "Enter Launch Date (MM/DD/YYYY): ");
    e = screen.cursorColumn();
    printAt(ctx, 16, 18, c.Cyan, "[or press ENTER for TODAY]");
    printAt(ctx, 15, e, c.Green, "");
    entry = readEntryWithClock(ctx);
    double date = programDateToday(ctx);
    double typedDate = 0.0;
    // A rejected entry gives today's date as an empty one does.
    if (parseDate(entry, date, typedDate) > 0) date = typedDate;
    m.launchDateLocal = launchDateWithCarry(typedSeconds, date);
    convertLaunchLocalToUtc(s);

    clearRow(ctx, 16);
    printAt(ctx, 15, e, c.Yellow, "    " + dateText(m.launchDateLocal) + "    ");
    printInColour(ctx, c.LightCyan, s.launch.launchDateText);

    printAt(ctx, 20, 21, c.Yellow, AcceptPrompt);
    repeat = acceptOrRepeat(ctx) != keys::Enter;
    if (!repeat) m.periodSeconds = periodMinutes * 60.0;
    return Next::MainMenu;
}

Next noMissionNotice(Context& ctx) {
    const ColourTable& c = ctx.state.colours;
    printAt(ctx, 13, 5, c.LightRed,
            ctx.state.mission.orbitSource == 0
                ? "No orbital data available! (Use F3 or F4 command)"
                : "Press ENTER to read 2-line elements and resume mission before using F5.");
    printAt(ctx, 15, 5, c.Yellow, "");
    pressAnyKey(ctx);
    return Next::ReturnToMenu;
}

// The launch from which an element-set mission counts its MET, in UTC.
Next adjustElementLaunch(Context& ctx, bool& repeat) {
    ProgramState& s = ctx.state;
    Screen& screen = ctx.platform.screen;
    const ColourTable& c = s.colours;
    const ClockSettings& settings = s.clockSettings;
    Mission& m = s.mission;

    printAt(ctx, 14, 3, c.Cyan, "(Add 'U' for UTC or 'G' for GMT)");
    printAt(ctx, 13, 1, c.Green, "Enter LAUNCH TIME (HH:MM:SS)    [");
    if (m.metLaunchDate == 0) {
        // No launch date yet: start from the element epoch.
        m.metLaunchTime = m.launchTimeUtc;
        m.metLaunchDate = m.launchDateUtc;
    }
    double t = m.metLaunchTime;
    screen.print(timeText(t) + settings.utcLabel + "]:  ");
    int e = screen.cursorColumn();
    double typed = 0.0;
    const TimeEntryKind kind = readLaunchTime(ctx, typed);
    if (kind != TimeNothing) t = kind == TimeLocal ? typed - settings.totalOffsetSeconds : typed;
    m.metLaunchTime = wrapSecondsOfDay(t);
    printAt(ctx, 13, e, c.Yellow, timeText(m.metLaunchTime + settings.totalOffsetSeconds) + settings.zoneLabel + "   ");
    printInColour(ctx, c.LightCyan, timeText(m.metLaunchTime) + settings.utcLabel);

    clearRow(ctx, 14);
    printAt(ctx, 15, 3, c.LightCyan, "(Enter '*' to clear LAUNCH DATE)\n");
    printAt(ctx, 14, 1, c.Green, "Enter LAUNCH DATE (MM/DD/YYYY)    [" + dateText(m.metLaunchDate) + "]:  ");
    e = screen.cursorColumn();
    const std::string entry = readEntryWithClock(ctx);
    if (!entry.empty() && entry[0] == '*') {
        m.metLaunchTime = 0;
        m.metLaunchDate = 0;
        updateLaunchTexts(s);
        for (int row : {13, 14, 15, 24}) clearRow(ctx, row);
        printAt(ctx, 15, 20, c.LightRed, "LAUNCH DATE has been cleared.\n");
        printAt(ctx, 17, 20, c.Yellow, "");
        pressAnyKey(ctx);
        repeat = false;
        return Next::MainMenu;
    }
    double date = m.metLaunchDate;
    double typedDate = 0.0;
    if (parseDate(entry, programDateToday(ctx), typedDate) > 0) date = typedDate;
    // A date typed with a local time is that time's local date, with a
    // UTC time the UTC date.
    m.metLaunchDate = launchDateWithCarry(t, date);
    printAt(ctx, 14, e, c.Yellow,
            "  " + dateText(m.metLaunchDate + (m.metLaunchTime + settings.totalOffsetSeconds) / 86400.0) + "     ");
    printInColour(ctx, c.LightCyan, dateText(m.metLaunchDate));
    clearRow(ctx, 15);
    clearRow(ctx, 24);

    printAt(ctx, 18, 21, c.Yellow, AcceptPrompt);
    repeat = acceptOrRepeat(ctx) != keys::Enter;
    if (!repeat) updateLaunchTexts(s);
    return Next::MainMenu;
}

Next adjustSimpleMission(Context& ctx, bool& repeat) {
    ProgramState& s = ctx.state;
    Screen& screen = ctx.platform.screen;
    const ColourTable& c = s.colours;
    const ClockSettings& settings = s.clockSettings;
    Mission& m = s.mission;

    // Title.
    printAt(ctx, 12, 1, c.Green, "Enter MISSION TITLE [" + m.title + "]: ");
    screen.locate(12, 50);
    std::string entry = readEntryWithClock(ctx);
    if (!entry.empty()) m.title = typedTitle(entry);
    if (m.title.size() > MaxTitleLength) m.title.resize(MaxTitleLength);
    blankTypedRest(ctx, 12, 50 + static_cast<int>(m.title.size()), entry.size(), m.title.size());
    printAt(ctx, 12, 50, c.Yellow, m.title);

    // Launch time, shown in UTC and taken as local unless marked.
    printAt(ctx, 14, 3, c.Cyan, "(Add 'U' for UTC or 'G' for GMT)");
    printAt(ctx, 13, 1, c.Green,
            "Enter LAUNCH TIME (HH:MM:SS)    [" + timeText(m.launchTimeLocal - settings.totalOffsetSeconds) +
                settings.utcLabel + "]:  ");
    int e = screen.cursorColumn();
    double t = m.launchTimeLocal;
    double typed = 0.0;
    const TimeEntryKind kind = readLaunchTime(ctx, typed);
    if (kind != TimeNothing) t = kind == TimeUtc ? typed + settings.totalOffsetSeconds : typed;
    m.launchTimeLocal = wrapSecondsOfDay(t);
    printAt(ctx, 13, e, c.Yellow, timeText(m.launchTimeLocal) + settings.zoneLabel + "   ");
    printInColour(ctx, c.LightCyan, timeText(m.launchTimeLocal - settings.totalOffsetSeconds) + settings.utcLabel);

    // Launch date, local; the carry of the local time decides the day.
    clearRow(ctx, 14);
    double date = m.launchDateLocal != 0 ? m.launchDateLocal : programDateToday(ctx);
    printAt(ctx, 14, 1, c.Green, "Enter LAUNCH DATE (MM/DD/YYYY)    [" + dateText(date) + "]:  ");
    e = screen.cursorColumn();
    entry = readEntryWithClock(ctx);
    double typedDate = 0.0;
    if (parseDate(entry, programDateToday(ctx), typedDate) > 0) date = typedDate;
    m.launchDateLocal = launchDateWithCarry(t, date);
    convertLaunchLocalToUtc(s);
    printAt(ctx, 14, e, c.Yellow, "  " + dateText(m.launchDateLocal) + "     ");
    printInColour(ctx, c.LightCyan, s.launch.launchDateText);

    // Inclination, without an upper limit here.
    clearRow(ctx, 15);
    printAt(ctx, 15, 1, c.Green,
            "Enter ORBIT INCLINATION (degrees) " + formatPicture("[##.####" + Degree + "]:  ", m.inclinationDeg));
    e = screen.cursorColumn();
    entry = plainLineEntry(ctx);
    if (!entry.empty()) m.inclinationDeg = numericValue(entry);
    printAt(ctx, 15, e, c.Yellow, formatPicture("  ##.####" + Degree, m.inclinationDeg));

    // Altitude, through the period; an entry that gives no orbit keeps the
    // altitude there was.
    printAt(ctx, 17, 3, c.Cyan, "Add 'km' for altitude in kilometers.");
    m.altitudeNm = altitudeFromPeriod(m.periodSeconds);
    printAt(ctx, 16, 1, c.Green, "Enter ORBITAL ALTITUDE (nm)        " + formatPicture("[####.##]:  ", m.altitudeNm));
    e = screen.cursorColumn();
    entry = upperCase(plainLineEntry(ctx));
    if (!entry.empty()) {
        double altitude = numericValue(entry);
        if (entry.find('K') != std::string::npos) altitude *= simple::NauticalMilesPerKm;
        if (altitudeUsable(altitude)) {
            m.altitudeNm = altitude;
            m.periodSeconds = periodFromAltitude(m.altitudeNm) * 60.0;
        }
    }
    m.altitudeNm = altitudeFromPeriod(m.periodSeconds);
    printAt(ctx, 16, e, c.Yellow,
            formatPicture("####.## nm", m.altitudeNm) +
                formatPicture("  (#####.## km)", m.altitudeNm / simple::NauticalMilesPerKm));

    // The two corrections of the simple model.
    clearRow(ctx, 17);
    printAt(ctx, 17, 1, c.Green,
            "Enter LONGITUDE adjust (deg)     " + formatPicture("[####.###" + Degree + "]:  ", m.longitudeAdjustDeg));
    e = screen.cursorColumn();
    entry = plainLineEntry(ctx);
    if (!entry.empty()) m.longitudeAdjustDeg = numericValue(entry);
    printAt(ctx, 17, e, c.Yellow, formatPicture("####.###" + Degree, m.longitudeAdjustDeg));

    printAt(ctx, 18, 1, c.Green,
            "Enter TIME adjust (min)            " + formatPicture("[###.###]:  ", m.timeAdjustSeconds / 60.0));
    e = screen.cursorColumn();
    entry = plainLineEntry(ctx);
    if (!entry.empty()) m.timeAdjustSeconds = numericValue(entry) * 60.0;
    printAt(ctx, 18, e, c.Yellow, formatPicture("####.###", m.timeAdjustSeconds / 60.0));

    clearRow(ctx, 24);
    printAt(ctx, 20, 21, c.Yellow, AcceptPrompt);
    repeat = acceptOrRepeat(ctx) != keys::Enter;
    if (!repeat) m.adjustmentsEntered = 1;
    return Next::MainMenu;
}

}  // namespace

}  // namespace zentrack

// The new-orbit dialog and the mission adjustment dialog.
#include "dialogs/MissionDialogs.h"

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "dialogs/ProgramHeader.h"
#include "display/StatusPanel.h"
#include "files/ItemFile.h"
#include "files/ValueRanges.h"
#include "orbit/SimpleOrbit.h"
#include "platform/UpperCase.h"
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

void printInColour(Context& ctx, int colour, const std::string& text) {
    setColour(ctx, colour);
    ctx.platform.screen.print(text);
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
std::string typedTitle(const std::string& entry) { return storableText(upper(entry)); }

// Blanks typed characters from the column `from` on, so that an echo
// shorter than the entry leaves nothing of it behind.
void blankTypedRest(Context& ctx, int row, int from, std::size_t typed, std::size_t kept) {
    if (typed <= kept) return;
    ctx.platform.screen.locate(row, from);
    ctx.platform.screen.print(std::string(typed - kept, ' '));
}

// How a field's entry is read: with the live clock lines, or as a plain
// line.
enum class Reader { WithClock, PlainLine };

// One field of a mission page: its prompt in Green at (row, column) with
// the value's picture in it, the entry typed after the prompt (or from
// entryColumn), and the echo of the value taken, in Yellow from the entry's
// column moved by echoShift.
struct Field {
    int row = 0;
    int column = 1;
    std::string prompt;
    Reader reader = Reader::WithClock;
    int entryColumn = 0;  // 0: right after the prompt
    int echoShift = 0;
};

// An entry as typed and the column it began in.
struct Entry {
    std::string text;
    int column = 0;
};

Entry askEntry(Context& ctx, const Field& field) {
    Screen& screen = ctx.platform.screen;
    printAt(ctx, field.row, field.column, ctx.state.colours.Green, field.prompt);
    if (field.entryColumn > 0) screen.locate(field.row, field.entryColumn);
    const int column = screen.cursorColumn();
    std::string text = field.reader == Reader::WithClock ? readEntryWithClock(ctx) : plainLineEntry(ctx);
    return {std::move(text), column};
}

void echoEntry(Context& ctx, const Field& field, const Entry& entry, const std::string& shown) {
    printAt(ctx, field.row, entry.column + field.echoShift, ctx.state.colours.Yellow, shown);
}

// Asks for a field and echoes it: `take` stores the value the entry gives
// and returns the text that shows it.
void askField(Context& ctx, const Field& field, const std::function<std::string(const Entry&)>& take) {
    const Entry entry = askEntry(ctx, field);
    echoEntry(ctx, field, entry, take(entry));
}

// The accept prompt at (row, 21); true when the page is accepted.
bool pageAccepted(Context& ctx, int row) {
    printAt(ctx, row, 21, ctx.state.colours.Yellow, AcceptPrompt);
    return acceptOrRepeat(ctx) == keys::Enter;
}

// A launch time entry: seconds as typed and the kind; a "U" or "G" in it
// also chooses the UTC label. A value that is not a finite number counts
// as nothing entered.
TimeEntryKind launchTimeFromEntry(Context& ctx, std::string entry, double& seconds) {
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

// The altitude in nautical miles an entry gives ("km" in it for
// kilometres), or nothing for an empty entry or one that gives no orbit.
std::optional<double> altitudeFromEntry(const std::string& typed) {
    const std::string entry = upper(typed);
    if (entry.empty()) return std::nullopt;
    double altitude = numericValue(entry);
    if (entry.find('K') != std::string::npos) altitude *= simple::NauticalMilesPerKm;
    if (!altitudeUsable(altitude)) return std::nullopt;
    return altitude;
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
    // A period the settings file can keep: at the Earth's radius to 10 days.
    return std::isfinite(std::pow(radiusM, 1.5)) && isOrbitPeriod(periodFromAltitude(altitudeNm) * 60.0);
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

// A new simple-model mission with a clean slate of options and corrections.
void startNewMission(Context& ctx) {
    ProgramState& s = ctx.state;
    Mission& m = s.mission;
    ctx.platform.screen.clearScreen();
    m.orbitSource = 0;
    s.options.showMetTimes = 0;
    m.longitudeAdjustDeg = 0;
    m.timeAdjustSeconds = 0;
    drawMenuHeader(ctx);
}

// The title in capitals, cut to its longest; an empty entry gives the
// default title.
void askNewTitle(Context& ctx) {
    Mission& m = ctx.state.mission;
    askField(ctx, {11, 15, "Enter mission title:            "}, [&](const Entry& entry) {
        std::string title = typedTitle(entry.text);
        if (title.size() > MaxTitleLength) {
            blankTypedRest(ctx, 11, entry.column + static_cast<int>(MaxTitleLength), entry.text.size(),
                           MaxTitleLength);
            title.resize(MaxTitleLength);
        }
        if (title.empty()) title = "STS Mission Simulation";
        m.title = title;
        return " " + title;
    });
}

// The altitude; an entry that gives no orbit counts as an empty one.
// Returns the period in minutes, taken only when the page is accepted.
double askNewAltitude(Context& ctx) {
    ProgramState& s = ctx.state;
    printAt(ctx, 13, 18, s.colours.Cyan, "[Add 'km' for altitude in kilometers.]");
    double periodMinutes = 0.0;
    Field field{12, 15, "Enter orbit altitude (nm):      "};
    field.echoShift = -1;
    askField(ctx, field, [&](const Entry& entry) {
        const double altitude = altitudeFromEntry(entry.text).value_or(DefaultAltitudeNm);
        s.mission.altitudeNm = altitude;
        periodMinutes = periodFromAltitude(altitude);
        return formatPicture("#####.## nm", altitude) +
               formatPicture("  (#####.## km)", altitude * simple::KmPerNauticalMile);
    });
    return periodMinutes;
}

// The inclination, asked again while above the limit.
void askNewInclination(Context& ctx) {
    Mission& m = ctx.state.mission;
    for (;;) {
        clearRow(ctx, 13);
        askField(ctx, {13, 15, "Enter orbit inclination (deg):  "}, [&](const Entry& entry) {
            m.inclinationDeg = numericValue(entry.text.empty() ? std::string(DefaultInclinationText) : entry.text);
            return formatPicture("####.### degrees", m.inclinationDeg);
        });
        if (!(m.inclinationDeg > MaxInclinationDeg) && isInclination(m.inclinationDeg)) return;
        ctx.platform.screen.locate(14, 1);
        ctx.platform.screen.print("  Maximum inclination for this program is " +
                                  formatGeneral(StatedMaxInclinationDeg) + " degrees\n");
    }
}

// The launch time: local, UTC with "U" or "G", or as soon as possible when
// nothing is typed. Returns the seconds as typed (0 for as soon as
// possible), which carry into the launch date.
double askNewLaunchTime(Context& ctx) {
    ProgramState& s = ctx.state;
    Mission& m = s.mission;
    // Row 14 may still hold the inclination message.
    clearRow(ctx, 14);
    printAt(ctx, 15, 18, s.colours.Cyan, "[Press ENTER for ASAP; add 'U'or 'G' for UTC/GMT]");
    double typedSeconds = 0.0;
    askField(ctx, {14, 15, "Enter Launch Time (HH:MM:SS):   "}, [&](const Entry& entry) {
        switch (launchTimeFromEntry(ctx, entry.text, typedSeconds)) {
        case TimeNothing:
            // As soon as possible: not wrapped, so a launch just after
            // midnight stands as 86400 or more on the current date.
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
        return "  " + timeText(m.launchTimeLocal) + s.clockSettings.zoneLabel + "  ";
    });
    printInColour(ctx, s.colours.LightCyan, s.launch.launchTimeText);
    return typedSeconds;
}

// The launch date: the typed date is the local date, also for a UTC time;
// a rejected entry gives today's date as an empty one does.
void askNewLaunchDate(Context& ctx, double typedSeconds) {
    ProgramState& s = ctx.state;
    Mission& m = s.mission;
    clearRow(ctx, 15);
    printAt(ctx, 16, 18, s.colours.Cyan, "[or press ENTER for TODAY]");
    askField(ctx, {15, 15, "Enter Launch Date (MM/DD/YYYY): "}, [&](const Entry& entry) {
        double date = programDateToday(ctx);
        double typedDate = 0.0;
        if (parseDate(entry.text, date, typedDate) > 0) date = typedDate;
        m.launchDateLocal = launchDateWithCarry(typedSeconds, date);
        convertLaunchLocalToUtc(s);
        clearRow(ctx, 16);
        return "    " + dateText(m.launchDateLocal) + "    ";
    });
    printInColour(ctx, s.colours.LightCyan, s.launch.launchDateText);
}

Next newOrbitPage(Context& ctx, bool& repeat) {
    startNewMission(ctx);
    askNewTitle(ctx);
    const double periodMinutes = askNewAltitude(ctx);
    askNewInclination(ctx);
    const double typedSeconds = askNewLaunchTime(ctx);
    askNewLaunchDate(ctx, typedSeconds);
    repeat = !pageAccepted(ctx, 20);
    if (!repeat) ctx.state.mission.periodSeconds = periodMinutes * 60.0;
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

// The MET launch time of an element-set mission, shown and kept in UTC and
// taken as local unless marked; without a launch date yet it starts from
// the element epoch. Returns the time as entered in UTC, before wrapping,
// which carries into the launch date.
double askMetLaunchTime(Context& ctx) {
    ProgramState& s = ctx.state;
    const ClockSettings& settings = s.clockSettings;
    Mission& m = s.mission;
    if (m.metLaunchDate == 0) {
        m.metLaunchTime = m.launchTimeUtc;
        m.metLaunchDate = m.launchDateUtc;
    }
    printAt(ctx, 14, 3, s.colours.Cyan, "(Add 'U' for UTC or 'G' for GMT)");
    double t = m.metLaunchTime;
    askField(ctx, {13, 1, "Enter LAUNCH TIME (HH:MM:SS)    [" + timeText(t) + settings.utcLabel + "]:  "},
             [&](const Entry& entry) {
                 double typed = 0.0;
                 const TimeEntryKind kind = launchTimeFromEntry(ctx, entry.text, typed);
                 if (kind != TimeNothing) t = kind == TimeLocal ? typed - settings.totalOffsetSeconds : typed;
                 m.metLaunchTime = wrapSecondsOfDay(t);
                 return timeText(m.metLaunchTime + settings.totalOffsetSeconds) + settings.zoneLabel + "   ";
             });
    printInColour(ctx, s.colours.LightCyan, timeText(m.metLaunchTime) + settings.utcLabel);
    return t;
}

// After "*" for the launch date: no MET launch any more.
void clearMetLaunch(Context& ctx) {
    ProgramState& s = ctx.state;
    s.mission.metLaunchTime = 0;
    s.mission.metLaunchDate = 0;
    updateLaunchTexts(s);
    for (int row : {13, 14, 15, 24}) clearRow(ctx, row);
    printAt(ctx, 15, 20, s.colours.LightRed, "LAUNCH DATE has been cleared.\n");
    printAt(ctx, 17, 20, s.colours.Yellow, "");
    pressAnyKey(ctx);
}

// The MET launch date. A date typed with a local time is that time's local
// date, with a UTC time the UTC date. Returns false when "*" cleared it.
bool askMetLaunchDate(Context& ctx, double t) {
    ProgramState& s = ctx.state;
    const ClockSettings& settings = s.clockSettings;
    Mission& m = s.mission;
    clearRow(ctx, 14);
    printAt(ctx, 15, 3, s.colours.LightCyan, "(Enter '*' to clear LAUNCH DATE)\n");
    const Field field{14, 1, "Enter LAUNCH DATE (MM/DD/YYYY)    [" + dateText(m.metLaunchDate) + "]:  "};
    const Entry entry = askEntry(ctx, field);
    if (!entry.text.empty() && entry.text[0] == '*') {
        clearMetLaunch(ctx);
        return false;
    }
    double date = m.metLaunchDate;
    double typedDate = 0.0;
    if (parseDate(entry.text, programDateToday(ctx), typedDate) > 0) date = typedDate;
    m.metLaunchDate = launchDateWithCarry(t, date);
    echoEntry(ctx, field, entry,
              "  " + dateText(m.metLaunchDate + (m.metLaunchTime + settings.totalOffsetSeconds) / 86400.0) + "     ");
    printInColour(ctx, s.colours.LightCyan, dateText(m.metLaunchDate));
    clearRow(ctx, 15);
    clearRow(ctx, 24);
    return true;
}

// The launch from which an element-set mission counts its MET, in UTC.
Next adjustElementLaunch(Context& ctx, bool& repeat) {
    const double t = askMetLaunchTime(ctx);
    if (!askMetLaunchDate(ctx, t)) {
        repeat = false;
        return Next::MainMenu;
    }
    repeat = !pageAccepted(ctx, 18);
    if (!repeat) updateLaunchTexts(ctx.state);
    return Next::MainMenu;
}

// The title in capitals, typed from column 50; an empty entry keeps it.
void askTitle(Context& ctx) {
    Mission& m = ctx.state.mission;
    Field field{12, 1, "Enter MISSION TITLE [" + m.title + "]: "};
    field.entryColumn = 50;
    askField(ctx, field, [&](const Entry& entry) {
        if (!entry.text.empty()) m.title = typedTitle(entry.text);
        if (m.title.size() > MaxTitleLength) m.title.resize(MaxTitleLength);
        blankTypedRest(ctx, 12, entry.column + static_cast<int>(m.title.size()), entry.text.size(), m.title.size());
        return m.title;
    });
}

// The launch time, shown in UTC and taken as local unless marked. Returns
// the local time as entered, before wrapping, which carries into the date.
double askLaunchTime(Context& ctx) {
    ProgramState& s = ctx.state;
    const ClockSettings& settings = s.clockSettings;
    Mission& m = s.mission;
    printAt(ctx, 14, 3, s.colours.Cyan, "(Add 'U' for UTC or 'G' for GMT)");
    double t = m.launchTimeLocal;
    askField(ctx,
             {13, 1,
              "Enter LAUNCH TIME (HH:MM:SS)    [" + timeText(m.launchTimeLocal - settings.totalOffsetSeconds) +
                  settings.utcLabel + "]:  "},
             [&](const Entry& entry) {
                 double typed = 0.0;
                 const TimeEntryKind kind = launchTimeFromEntry(ctx, entry.text, typed);
                 if (kind != TimeNothing) t = kind == TimeUtc ? typed + settings.totalOffsetSeconds : typed;
                 m.launchTimeLocal = wrapSecondsOfDay(t);
                 return timeText(m.launchTimeLocal) + settings.zoneLabel + "   ";
             });
    printInColour(ctx, s.colours.LightCyan,
                  timeText(m.launchTimeLocal - settings.totalOffsetSeconds) + settings.utcLabel);
    return t;
}

// The launch date, local; the carry of the local time decides the day.
void askLaunchDate(Context& ctx, double t) {
    ProgramState& s = ctx.state;
    Mission& m = s.mission;
    clearRow(ctx, 14);
    double date = m.launchDateLocal != 0 ? m.launchDateLocal : programDateToday(ctx);
    askField(ctx, {14, 1, "Enter LAUNCH DATE (MM/DD/YYYY)    [" + dateText(date) + "]:  "}, [&](const Entry& entry) {
        double typedDate = 0.0;
        if (parseDate(entry.text, programDateToday(ctx), typedDate) > 0) date = typedDate;
        m.launchDateLocal = launchDateWithCarry(t, date);
        convertLaunchLocalToUtc(s);
        return "  " + dateText(m.launchDateLocal) + "     ";
    });
    printInColour(ctx, s.colours.LightCyan, s.launch.launchDateText);
}

// The inclination, without an upper limit here.
void askInclination(Context& ctx) {
    Mission& m = ctx.state.mission;
    clearRow(ctx, 15);
    Field field{15, 1,
                "Enter ORBIT INCLINATION (degrees) " + formatPicture("[##.####" + Degree + "]:  ", m.inclinationDeg)};
    field.reader = Reader::PlainLine;
    askField(ctx, field, [&](const Entry& entry) {
        // An inclination beyond 180 degrees either way keeps the old one.
        if (!entry.text.empty() && isInclination(numericValue(entry.text))) m.inclinationDeg = numericValue(entry.text);
        return formatPicture("  ##.####" + Degree, m.inclinationDeg);
    });
}

// The altitude, through the period; an entry that gives no orbit keeps the
// altitude there was.
void askAltitude(Context& ctx) {
    ProgramState& s = ctx.state;
    Mission& m = s.mission;
    printAt(ctx, 17, 3, s.colours.Cyan, "Add 'km' for altitude in kilometers.");
    m.altitudeNm = altitudeFromPeriod(m.periodSeconds);
    Field field{16, 1, "Enter ORBITAL ALTITUDE (nm)        " + formatPicture("[####.##]:  ", m.altitudeNm)};
    field.reader = Reader::PlainLine;
    askField(ctx, field, [&](const Entry& entry) {
        if (const std::optional<double> altitude = altitudeFromEntry(entry.text)) {
            m.altitudeNm = *altitude;
            m.periodSeconds = periodFromAltitude(m.altitudeNm) * 60.0;
        }
        m.altitudeNm = altitudeFromPeriod(m.periodSeconds);
        return formatPicture("####.## nm", m.altitudeNm) +
               formatPicture("  (#####.## km)", m.altitudeNm / simple::NauticalMilesPerKm);
    });
}

// The two corrections of the simple model: longitude in degrees, time in
// minutes (kept in seconds).
void askCorrections(Context& ctx) {
    Mission& m = ctx.state.mission;
    clearRow(ctx, 17);
    Field longitude{17, 1,
                    "Enter LONGITUDE adjust (deg)     " +
                        formatPicture("[####.###" + Degree + "]:  ", m.longitudeAdjustDeg)};
    longitude.reader = Reader::PlainLine;
    askField(ctx, longitude, [&](const Entry& entry) {
        // Corrections beyond what the settings file keeps leave the old ones.
        if (!entry.text.empty() && isLongitudeAdjustment(numericValue(entry.text)))
            m.longitudeAdjustDeg = numericValue(entry.text);
        return formatPicture("####.###" + Degree, m.longitudeAdjustDeg);
    });
    Field time{18, 1,
               "Enter TIME adjust (min)            " + formatPicture("[###.###]:  ", m.timeAdjustSeconds / 60.0)};
    time.reader = Reader::PlainLine;
    askField(ctx, time, [&](const Entry& entry) {
        if (!entry.text.empty() && isTimeAdjustment(numericValue(entry.text) * 60.0))
            m.timeAdjustSeconds = numericValue(entry.text) * 60.0;
        return formatPicture("####.###", m.timeAdjustSeconds / 60.0);
    });
}

Next adjustSimpleMission(Context& ctx, bool& repeat) {
    askTitle(ctx);
    const double t = askLaunchTime(ctx);
    askLaunchDate(ctx, t);
    askInclination(ctx);
    askAltitude(ctx);
    askCorrections(ctx);
    clearRow(ctx, 24);
    repeat = !pageAccepted(ctx, 20);
    if (!repeat) ctx.state.mission.adjustmentsEntered = 1;
    return Next::MainMenu;
}

}  // namespace

}  // namespace zentrack

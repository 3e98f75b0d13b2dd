// The node report: node box lines, the paginated printer log and the
// logging switches.
//
// Each report (its lines, a page header when one is due, and the form feed
// of a full page) is sent to the printer in one piece, so a file printer is
// opened, appended to and closed once per report and keeps nothing open in
// between. The page counters change only after the printer took the text.
#include "report/NodeReport.h"

#include <cmath>
#include <utility>

#include "orbit/MissionOrbit.h"
#include "platform/ProgramEnd.h"
#include "timekeeping/EntryFields.h"
#include "timekeeping/NumberFormat.h"

namespace zentrack {

namespace {

constexpr const char* LineEnd = "\r\n";
constexpr const char* FormFeed = "\f";
constexpr const char* Degree = "\xF8";

// Lines counted on a page before the first node line. The first page holds
// the mission block, whose length depends on the orbit source and mode.
constexpr Int16 LinesBeforeNodesLaterPages = 7;
constexpr Int16 LinesPerPage = 60;

// Appends text so that it starts at a 1-based column, filling the gap with
// blanks; text that would start left of the line's end follows directly.
void putAt(std::string& line, int column, const std::string& text) {
    const std::size_t start = static_cast<std::size_t>(column - 1);
    if (line.size() < start) line.append(start - line.size(), ' ');
    line += text;
}

std::string lineAt(int column, const std::string& text) {
    std::string line;
    putAt(line, column, text);
    return line + LineEnd;
}

std::string timeOfDayText(double seconds) { return formatTime(seconds, 0, 1, '0'); }

// The mission block of the first page and the line count it leaves.
std::string missionBlock(const ProgramState& s, Int16& lineCount) {
    const Mission& m = s.mission;
    std::string out;
    if (isMetMode(s)) {
        out += lineAt(15, "Launch Date:           " + s.launch.launchDateText);
        out += lineAt(15, "Launch Time:           " + s.launch.launchTimeText);
    }
    if (m.orbitSource > 0) {
        // launchDateUtc and launchTimeUtc hold the element epoch.
        out += lineAt(15, "Epoch Date:            " + calendarDateFromJulianDay(m.launchDateUtc).text);
        out += lineAt(15, "Epoch Time:            " + timeOfDayText(m.launchTimeUtc) + s.clockSettings.utcLabel);
    }
    out += lineAt(15, "Orbit Inclination:  " + formatPicture(std::string("#####.####") + Degree, m.inclinationDeg));
    out += lineAt(15, "Orbit Altitude:     " + formatPicture("#####.## nm", shownAltitudeNm(s)));
    out += LineEnd;
    if (m.orbitSource == 0) {
        out += lineAt(15, "Adjust Longitude:   " + formatPicture(std::string("#####.##") + Degree, m.longitudeAdjustDeg));
        out += lineAt(15, "Adjust Orbit Time:  " + formatPicture("#####.## min", m.timeAdjustSeconds / 60.0));
        out += LineEnd;
        lineCount = 15;
    } else {
        lineCount = isMetMode(s) ? 14 : 12;
    }
    return out;
}

// Page header, the mission block on the first page, and the column heads.
// The heads stand above the fields of the node lines: the orbit number has
// five digit positions (columns 40 to 44), so everything from the orbit
// head on stands one column right of where a four-digit field would put it.
std::string pageHeader(const ProgramState& s, Int16 pagesDone, Int16& lineCount) {
    std::string first;
    putAt(first, 5, "ZENTRACK: Space Shuttle Tracking Program, Version " + formatGeneralBare(s.programVersion) + " ");
    putAt(first, 70, "Page " + formatGeneral(pagesDone + 1));
    std::string out = first + LineEnd;
    out += LineEnd;
    out += lineAt(5, "ORBITAL DATA for " + s.mission.title);
    out += LineEnd;
    if (pagesDone == 0) {
        out += missionBlock(s, lineCount);
    } else {
        lineCount = LinesBeforeNodesLaterPages;
    }
    out += lineAt(72, "ORBITAL");
    std::string heads;
    putAt(heads, 5, "   UT DATE   UT TIME");
    putAt(heads, 40, "ORBIT    LONG");
    heads += isMetMode(s) ? std::string(11, ' ') + "MET        TIME" : std::string(7, ' ') + "T+EPOCH        TIME";
    return out + heads + LineEnd;
}

// The fields a node line and a node box line share: orbit number, node
// longitude, day number and time of day.
std::string nodeFields(const NodeCrossing& node) {
    const NodeDayAndTime split = splitNodeTime(node.timeSeconds);
    return formatPicture("##### ", std::floor(node.orbitNumber)) +
           formatPicture(std::string("####.##") + Degree + " ", node.longitudeDeg) +
           formatPicture("###/", split.dayNumber) + timeOfDayText(split.secondsOfDay);
}

// One printer line for a node; the interval to the previous node of the
// same kind follows when there was one.
std::string nodeLine(const ProgramState& s, const std::string& label, const NodeCrossing& node,
                     double previousSeconds) {
    const UtcInstantTexts utc = simulationInstantUtc(s);
    std::string line;
    putAt(line, 5, utc.dateText + "  " + utc.timeText);
    line += label + nodeFields(node) + " ";
    if (previousSeconds > 0) {
        const double interval = roundHalfEven((node.timeSeconds - previousSeconds) * 100.0) / 100.0;
        const double whole = std::floor(interval);
        line += formatTime(whole, 0, 1, ' ') + formatPicture(".##", interval - whole);
    }
    return line + LineEnd;
}

// Sends the closing form feed of a page that has lines, clears the
// counters and closes a printer pipe. Returns false when the printer
// failed on the way (logging is off all the same). After a printer that
// failed nothing more is sent: a printer command would be started again.
bool closeLog(Context& ctx, bool printerFailed = false) {
    PrinterLogState& log = ctx.state.log;
    bool ok = true;
    try {
        if (log.logLineCount > 0 && !printerFailed) ctx.platform.printer.send(FormFeed);
    } catch (const PrinterError&) {
        ok = false;
    }
    log.logLineCount = 0;
    log.logPageCount = 0;
    try {
        ctx.platform.printer.close();
    } catch (const PrinterError&) {
        ok = false;
    }
    return ok;
}

void bell(Context& ctx) { ctx.platform.screen.print("\a"); }

// Logging off as the tracking display's "L" key does it. Returns false
// when the printer failed on the closing form feed.
bool switchOffInTracking(Context& ctx, bool printerFailed = false) {
    ProgramState& s = ctx.state;
    s.options.printerLog = -1;
    s.options.nodeData = s.log.nodeDataBeforeLog;
    const bool ok = closeLog(ctx, printerFailed);
    showLogMarker(ctx);
    return ok;
}

void printNewNodes(Context& ctx) {
    ProgramState& s = ctx.state;
    PrinterLogState& log = s.log;
    const NodeCrossing& asc = s.nodes.ascendingNode;
    const NodeCrossing& dsc = s.nodes.descendingNode;
    const bool printAscending = asc.timeSeconds != log.lastAscendingSeconds && asc.timeSeconds > 0;
    const bool printDescending = dsc.timeSeconds != log.lastDescendingSeconds && dsc.timeSeconds > 0;
    if (!printAscending && !printDescending) return;

    Int16 lines = log.logLineCount;
    Int16 pages = log.logPageCount;
    std::string out;
    if (lines == 0) out += pageHeader(s, pages, lines);
    if (printAscending) {
        out += nodeLine(s, "  Ascend Node: ", asc, log.lastAscendingSeconds);
        ++lines;
    }
    if (printDescending) {
        out += nodeLine(s, "  Dscend Node: ", dsc, log.lastDescendingSeconds);
        ++lines;
    }
    if (lines >= LinesPerPage) {
        out += FormFeed;
        ++pages;
        lines = 0;
    }
    try {
        ctx.platform.printer.send(out);
    } catch (const PrinterError&) {
        // Nothing of the tracking is lost: logging stops, the bell tells
        // the user, and the display goes on.
        switchOffInTracking(ctx, true);
        bell(ctx);
        return;
    }
    log.logLineCount = lines;
    log.logPageCount = pages;
}

}  // namespace

bool isMetMode(const ProgramState& state) {
    return state.mission.orbitSource == 0 ||
           (state.options.showMetTimes == 1 && state.mission.metLaunchDate != 0);
}

UtcInstantTexts simulationInstantUtc(const ProgramState& state) {
    double seconds = roundHalfEven(state.track.trackTimeOfDay - state.clockSettings.totalOffsetSeconds);
    const double days = std::floor(seconds / 86400.0);
    seconds -= days * 86400.0;
    return {calendarDateFromJulianDay(state.track.trackDate + days).text, timeOfDayText(seconds)};
}

NodeDayAndTime splitNodeTime(double timeSeconds) {
    const double whole = roundHalfEven(timeSeconds);
    const double day = std::floor(whole / 86400.0);
    return {day, whole - day * 86400.0};
}

void drawNodeBoxLines(Context& ctx) {
    const ProgramState& s = ctx.state;
    const std::pair<const char*, const NodeCrossing*> rows[] = {{" Asc Node: ", &s.nodes.ascendingNode},
                                                                {" Dsc Node: ", &s.nodes.descendingNode}};
    for (int i = 0; i < 2; ++i) {
        printAt(ctx, s.display.panelRow - 2 + i, 1, s.colours.Cyan, rows[i].first);
        setColour(ctx, s.colours.LightMagenta);
        ctx.platform.screen.print(nodeFields(*rows[i].second));
    }
}

void showNodeReport(Context& ctx) {
    ProgramState& s = ctx.state;
    if (s.options.nodeData == 0) return;
    const NodeCrossing& asc = s.nodes.ascendingNode;
    const NodeCrossing& dsc = s.nodes.descendingNode;
    if (asc.timeSeconds == s.log.lastAscendingSeconds && dsc.timeSeconds == s.log.lastDescendingSeconds) return;

    drawNodeBoxLines(ctx);
    if (s.options.printerLog == 1) printNewNodes(ctx);

    s.log.lastAscendingSeconds = asc.timeSeconds;
    s.log.lastDescendingSeconds = dsc.timeSeconds;
}

void showLogMarker(Context& ctx) {
    const ProgramState& s = ctx.state;
    Screen& screen = ctx.platform.screen;
    setColour(ctx, s.colours.Red);
    const bool on = s.options.printerLog == 1;
    const char* letters = on ? "LOG" : "   ";
    for (int i = 0; i < 3; ++i) {
        screen.locate(s.display.panelRow + 2 + i, 80);
        screen.print(std::string(1, letters[i]));
    }
}

void toggleLogFromMenu(Context& ctx) {
    ProgramState& s = ctx.state;
    s.options.printerLog = static_cast<Int16>(-s.options.printerLog);
    if (s.options.printerLog == 1) {
        s.log.nodeDataBeforeLog = s.options.nodeData;
        s.options.nodeData = 1;
    } else if (!closeLog(ctx)) {
        bell(ctx);
    }
}

void toggleLogFromTracking(Context& ctx) {
    ProgramState& s = ctx.state;
    if (s.options.printerLog == 1) {
        if (!switchOffInTracking(ctx)) bell(ctx);
        return;
    }
    s.options.printerLog = 1;
    s.log.nodeDataBeforeLog = s.options.nodeData;
    s.options.nodeData = 1;
    showLogMarker(ctx);
}

void stopLogging(Context& ctx) {
    if (ctx.state.options.printerLog == 1 && !switchOffInTracking(ctx)) bell(ctx);
}

}  // namespace zentrack

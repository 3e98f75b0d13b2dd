#include "files/SettingsFile.h"

#include <cstddef>
#include <optional>
#include <utility>

#include "files/ItemFile.h"
#include "files/ValueRanges.h"
#include "platform/UpperCase.h"
#include "timekeeping/Calendar.h"
#include "timekeeping/EntryFields.h"
#include "timekeeping/ProgramClock.h"

namespace zentrack {

namespace {

const char* const StartupFileName = "ZENTRACK.INI";

// Period factor of files from versions before 9040, which computed the
// simple model's period too short: 1.0712 in single precision, widened.
constexpr double OldPeriodFactor = 1.0712000131607056;

// A number item that must lie in the range 'fits' accepts; a value outside
// it cannot be read like an item that is no number, and 'out' keeps its
// value.
bool readInRange(ItemReader& in, double& out, bool (*fits)(double)) {
    double value = 0.0;
    if (!in.readNumber(value) || !fits(value)) return false;
    out = value;
    return true;
}

// The UTC offset, or -99 when it was never set.
bool isUtcOffsetOrUnset(double hours) { return hours == -99.0 || isUtcOffset(hours); }

// The launch date of an element-set mission: 0 when none was given.
bool isLaunchDateOrNone(double julianDay) { return julianDay == 0.0 || isCalendarDay(julianDay); }

// The period of a saved mission: 0 in a file without a mission and for
// element-set missions, which take theirs from the elements.
bool isSavedPeriod(double seconds) { return seconds == 0.0 || isOrbitPeriod(seconds); }

// Lines 1 to 5: the saved mission.
bool readMissionLines(ItemReader& in, ProgramState& s) {
    SavedMission& saved = s.savedMission;
    return in.readText(s.lastMissionTitle) && readInRange(in, saved.period, isSavedPeriod) &&
           readInRange(in, saved.inclination, isInclination) && readInRange(in, saved.referenceDate, isCalendarDay) &&
           readInRange(in, saved.referenceTime, isTimeOfDay) && in.readInt16(s.options.savedGridLines) &&
           readInRange(in, saved.longitudeAdjustment, isLongitudeAdjustment) &&
           readInRange(in, saved.orbitTimeAdjustment, isTimeAdjustment);
}

// Line 6: node data and tracking stations, applied only at start-up.
bool readOptionsLine(ItemReader& in, ProgramState& s) {
    return in.readInt16(s.savedMission.nodeDataRead) && in.readInt16(s.savedMission.trackingStationsRead);
}

// Line 7: UTC offset, daylight flag, slow computer, taken only as a whole:
// a line that fails part-way must leave the offset unread (-99), so that
// the UTC offset dialog follows and converts the launch, which such a file
// keeps in local time.
bool readClockLine(ItemReader& in, ProgramState& s) {
    double utcOffset = 0.0;
    Int16 daylightFlag = 0, slowComputer = 0;
    if (!(readInRange(in, utcOffset, isUtcOffsetOrUnset) && in.readInt16(daylightFlag) && in.readInt16(slowComputer)))
        return false;
    s.savedMission.utcOffsetRead = utcOffset;
    s.savedMission.daylightFlagRead = daylightFlag;
    s.options.slowComputer = slowComputer;
    return true;
}

// Line 8: orbit source, element file, satellite. An element set named by
// the file must always be read again, so a 1 is taken as 2 at once.
bool readOrbitLine(ItemReader& in, ProgramState& s) {
    Mission& m = s.mission;
    if (!in.readInt16(m.orbitSource)) return false;
    if (m.orbitSource == 1) m.orbitSource = 2;
    if (!in.readText(m.elementFileName)) return false;
    std::string satellite;
    if (!in.readText(satellite)) return false;
    m.satelliteName = upper(std::move(satellite));
    return true;
}

// Line 9: the site, taken only when all four items are there.
bool readSiteLine(ItemReader& in, ProgramState& s) {
    Site site = s.site;
    if (!(in.readText(site.siteName) && readInRange(in, site.siteLongitudeDeg, isSiteLongitude) &&
          readInRange(in, site.siteLatitudeDeg, isSiteLatitude) &&
          readInRange(in, site.siteElevationM, isSiteElevation)))
        return false;
    s.site = siteAt(site.siteName, site.siteLongitudeDeg, site.siteLatitudeDeg, site.siteElevationM);
    return true;
}

// Line 10: version, time display, element-mission launch, time suffix.
bool readVersionLine(ItemReader& in, ProgramState& s) {
    return in.readInt16(s.settings.fileVersion) && in.readInt16(s.options.showMetTimes) &&
           readInRange(in, s.mission.metLaunchDate, isLaunchDateOrNone) &&
           readInRange(in, s.mission.metLaunchTime, isTimeOfDay) && in.readText(s.clockSettings.utcLabel);
}

void setReadDefaults(ProgramState& s) {
    s.mission.orbitSource = 0;
    s.options.showMetTimes = 0;
    s.settings.fileVersion = 0;
    s.savedMission.utcOffsetRead = -99.0;
    s.settings.savedLaunchIsLocal = 0;
    s.clockSettings.utcLabel = " UTC";
    s.mission.demoRunning = 0;
    s.mission.adjustmentsEntered = 0;
    s.mission.longitudeAdjustDeg = 0.0;
    s.mission.timeAdjustSeconds = 0.0;
}

}  // namespace

namespace {

void readLines(ProgramState& s, std::string_view text) {
    setReadDefaults(s);
    ItemReader in(text);
    if (!readMissionLines(in, s)) {
        s.lastMissionTitle.clear();
        return;
    }
    if (!readOptionsLine(in, s)) return;
    if (!readClockLine(in, s)) {
        s.settings.savedLaunchIsLocal = 1;
        return;
    }
    if (!readOrbitLine(in, s) || !readSiteLine(in, s) || !readVersionLine(in, s)) return;

    if (s.clockSettings.utcLabel.empty()) s.clockSettings.utcLabel = " UTC";
    if (s.mission.orbitSource == 0 && s.settings.fileVersion < 9040) s.savedMission.period *= OldPeriodFactor;
}

}  // namespace

void readSettingsText(ProgramState& s, std::string_view text) {
    readLines(s, text);
    // A simple-model mission cannot be computed without its period: a file
    // that gives none holds no mission.
    if (s.mission.orbitSource == 0 && s.savedMission.period == 0.0) s.lastMissionTitle.clear();
}

void readSettingsFile(Context& ctx) {
    ProgramState& s = ctx.state;
    std::optional<std::string> text = ctx.platform.files.read(s.settings.settingsFileName);
    if (!text) {
        setReadDefaults(s);
        s.lastMissionTitle.clear();
        return;
    }
    readSettingsText(s, *text);
}

void loadStartupSettings(Context& ctx) {
    ProgramState& s = ctx.state;
    s.settings.settingsFileName = StartupFileName;
    readSettingsFile(ctx);
    ClockSettings& clock = s.clockSettings;
    clock.utcOffsetHours = s.savedMission.utcOffsetRead;
    clock.daylightFlag = s.savedMission.daylightFlagRead;
    clock.totalOffsetSeconds = (clock.daylightFlag + clock.utcOffsetHours) * 3600.0;
    updateZoneLabel(s);
    s.options.nodeData = s.savedMission.nodeDataRead;
    s.options.trackingStations = s.savedMission.trackingStationsRead;
    bool gridDisplay = s.display.kind == Ega640x350 || s.display.kind == Vga640x480;
    s.options.gridLines = gridDisplay ? s.options.savedGridLines : 0;
}

std::string settingsFileText(const ProgramState& s) {
    const Mission& m = s.mission;
    // Without a mission of the user's own (none yet, or the demonstration)
    // the saved mission goes back into the file unchanged.
    bool keepSaved = m.title.empty() || m.title == s.demoTitle;
    const SavedMission& saved = s.savedMission;

    ItemWriter out;
    out.text(keepSaved ? s.lastMissionTitle : m.title);
    out.endLine();
    out.number(keepSaved ? saved.period : m.periodSeconds);
    out.number(keepSaved ? saved.inclination : m.inclinationDeg);
    out.endLine();
    out.number(keepSaved ? saved.referenceDate : m.launchDateUtc);
    out.number(keepSaved ? saved.referenceTime : m.launchTimeUtc);
    out.endLine();
    out.number(keepSaved ? s.options.savedGridLines : s.options.gridLines);
    out.endLine();
    out.number(keepSaved ? saved.longitudeAdjustment : m.longitudeAdjustDeg);
    out.number(keepSaved ? saved.orbitTimeAdjustment : m.timeAdjustSeconds);
    out.endLine();
    out.number(s.options.nodeData);
    out.number(s.options.trackingStations);
    out.endLine();
    out.number(s.clockSettings.utcOffsetHours);
    out.number(s.clockSettings.daylightFlag);
    out.number(s.options.slowComputer);
    out.endLine();
    out.number(m.orbitSource);
    out.text(m.elementFileName);
    out.text(m.satelliteName);
    out.endLine();
    out.text(s.site.siteName);
    out.number(s.site.siteLongitudeDeg);
    out.number(s.site.siteLatitudeDeg);
    out.number(s.site.siteElevationM);
    out.endLine();
    out.number(s.programVersion);
    out.number(s.options.showMetTimes);
    out.number(m.metLaunchDate);
    out.number(m.metLaunchTime);
    out.text(s.clockSettings.utcLabel);
    out.endLine();
    return out.contents();
}

void writeSettingsFile(Context& ctx) {
    ctx.platform.files.write(StartupFileName, settingsFileText(ctx.state));
}

void convertSavedLaunchToUtc(ProgramState& s) {
    SavedMission& saved = s.savedMission;
    saved.referenceTime -= s.clockSettings.totalOffsetSeconds;
    carryIntoDay(saved.referenceTime, saved.referenceDate);
    s.settings.savedLaunchIsLocal = 0;
}

std::string priorMissionFileName(std::string typed) {
    std::string name = upper(std::move(typed));
    if (name.empty()) return StartupFileName;
    if (name.find('.') == std::string::npos) name += ".INI";
    return name;
}

namespace {

// The *.INI names, several per row in columns of 16, from row 6 down to
// row 14 (row 15 is the dialog's message row); names that do not fit there
// are left out.
void listIniFiles(Context& ctx) {
    constexpr std::size_t ColumnWidth = 16, RowWidth = 80;
    constexpr int FirstRow = 6, LastRow = 14;
    Screen& screen = ctx.platform.screen;
    int row = FirstRow;
    std::size_t column = 0;
    for (const std::string& name : ctx.platform.files.list("*.INI")) {
        std::size_t width = (name.size() / ColumnWidth + 1) * ColumnWidth;
        if (width > RowWidth) continue;
        if (column + width > RowWidth) {
            ++row;
            column = 0;
        }
        if (row > LastRow) break;
        screen.locate(row, static_cast<int>(column) + 1);
        screen.print(name);
        column += width;
    }
}

}  // namespace

Next readPriorMission(Context& ctx) {
    ProgramState& s = ctx.state;
    Screen& screen = ctx.platform.screen;
    const ColourTable& c = s.colours;

    screen.clearScreen();
    printAt(ctx, 5, 1, c.Yellow, "The following INI files are available:\n");
    setColour(ctx, c.White);
    listIniFiles(ctx);

    printAt(ctx, 3, 1, c.Cyan, "(If no filetype is given, .INI will be supplied automatically)");
    printAt(ctx, 2, 1, c.Green, "Enter INI Filename (ENTER=ZENTRACK.INI): ");
    setColour(ctx, c.Yellow);
    s.settings.settingsFileName = priorMissionFileName(plainLineEntry(ctx));

    // What the read replaces, given back when the file holds no mission.
    const Mission missionBefore = s.mission;
    const Int16 showMetTimesBefore = s.options.showMetTimes;
    const std::string utcLabelBefore = s.clockSettings.utcLabel;
    const double metAtEpochBefore = s.launch.metAtEpochSeconds;

    s.mission.orbitSource = 0;
    s.launch.metAtEpochSeconds = 0.0;
    readSettingsFile(ctx);

    if (s.lastMissionTitle.empty()) {
        s.mission = missionBefore;
        s.options.showMetTimes = showMetTimesBefore;
        s.clockSettings.utcLabel = utcLabelBefore;
        s.launch.metAtEpochSeconds = metAtEpochBefore;
    }

    if (s.settings.savedLaunchIsLocal == 1) {
        convertSavedLaunchToUtc(s);
        clearRow(ctx, 15);
        setColour(ctx, c.LightRed);
        screen.print(s.settings.settingsFileName + " Launch Time and Date adjusted to UTC. Please verify!\n");
        screen.locate(25, 1);
        pressAnyKey(ctx);
    }
    return Next::ResumeMission;
}

void takeSavedMission(ProgramState& state) {
    Mission& m = state.mission;
    const SavedMission& saved = state.savedMission;
    m.title = state.lastMissionTitle;
    m.periodSeconds = saved.period;
    m.inclinationDeg = saved.inclination;
    if (m.adjustmentsEntered != 1) {
        m.longitudeAdjustDeg = saved.longitudeAdjustment;
        m.timeAdjustSeconds = saved.orbitTimeAdjustment;
    }
    m.launchTimeUtc = saved.referenceTime;
    m.launchDateUtc = saved.referenceDate;
}

}  // namespace zentrack

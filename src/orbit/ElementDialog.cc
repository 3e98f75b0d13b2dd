#include "orbit/ElementDialog.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "orbit/Alpha5.h"
#include "orbit/ElementFile.h"
#include "orbit/Geometry.h"
#include "orbit/sgp4/OrbitErrors.h"
#include "orbit/sgp4/Sgp4.h"
#include "platform/Trimmed.h"
#include "platform/UpperCase.h"
#include "timekeeping/Calendar.h"
#include "timekeeping/EntryFields.h"
#include "timekeeping/NumberFormat.h"
#include "timekeeping/ProgramClock.h"

namespace zentrack {

namespace {

constexpr int LastTextRow = 25;

// A typed line; the cursor moves on to the next line after ENTER.
std::string typedLine(Context& ctx) {
    std::string line = plainLineEntry(ctx);
    ctx.platform.screen.print("\n");
    return line;
}

// Line messages of the record search, printed where the cursor stands.
class ScreenMessages : public RecordMessages {
public:
    explicit ScreenMessages(Screen& screen) : screen_(screen) {}
    void line(const std::string& text) override { screen_.print(text + "\n"); }
private:
    Screen& screen_;
};

// Clears the rows from top to the last one and puts the cursor at top.
void clearNoticeRows(Context& ctx, int top) {
    Screen& screen = ctx.platform.screen;
    for (int row = top; row <= LastTextRow; ++row) {
        screen.locate(row, 1);
        screen.print(std::string(79, ' '));
    }
    screen.locate(top, 1);
}

void showNotice(Context& ctx, int top, const std::string& text) {
    clearNoticeRows(ctx, top);
    ctx.platform.screen.print(text + "\n\n");
    pressAnyKey(ctx);
}

void showFileFailure(Context& ctx, int top, const std::string& fileName) {
    clearNoticeRows(ctx, top);
    ctx.platform.screen.print("\x07\n");
    ctx.platform.screen.print(" File " + fileName + " not found!\n\n");
    pressAnyKey(ctx);
}

// The *.TXT files of the working directory below their heading, five to a
// row from the row after it; what does not fit above the last row is
// counted instead.
void showFileListing(Context& ctx, int top) {
    Screen& screen = ctx.platform.screen;
    screen.locate(top, 1);
    screen.print("Available .TXT files in directory " + ctx.platform.files.currentDirectory());
    const std::vector<std::string> names = ctx.platform.files.list("*.TXT");
    constexpr int PerRow = 5, Width = 16;
    const int rows = LastTextRow - top;
    const std::size_t capacity = static_cast<std::size_t>(rows * PerRow);
    const std::size_t shown = names.size() <= capacity ? names.size() : capacity - 1;
    for (std::size_t k = 0; k < shown; ++k) {
        screen.locate(top + 1 + static_cast<int>(k) / PerRow, 1 + static_cast<int>(k % PerRow) * Width);
        screen.print(names[k].substr(0, Width - 1));
    }
    if (shown < names.size()) {
        screen.locate(top + 1 + static_cast<int>(shown) / PerRow, 1 + static_cast<int>(shown % PerRow) * Width);
        screen.print("(+" + std::to_string(names.size() - shown) + " more)");
    }
}

// One line of the element display: label at column 1, a text from column
// 31, a number in the general form from column 30 (its sign position).
std::string textLine(const std::string& label, const std::string& value) {
    std::string line = label;
    line.resize(std::max<std::size_t>(line.size(), 30), ' ');
    return line + value + "\n";
}

std::string numberLine(const std::string& label, double value) {
    std::string line = label;
    line.resize(std::max<std::size_t>(line.size(), 29), ' ');
    return line + formatGeneral(value) + "\n";
}

void showElements(Context& ctx, int infoColour, const std::string& fileName, const ElementSearch& search,
                  const ElementSet& e) {
    Screen& screen = ctx.platform.screen;
    setColour(ctx, infoColour);
    screen.clearScreen();
    if (!search.lastCommentLine.empty()) screen.print(search.lastCommentLine + "\n\n");

    const int year = fullYear(e.epochYear);
    std::int16_t day = 0, month = 1;
    monthAndDayFromDayOfYear(e.epochDay, year, day, month);
    const double secondsOfDay = (e.epochDay - std::floor(e.epochDay)) * 86400.0;
    const std::string dateText = formatPicture(day <= 9 ? "#" : "##", day) + " " + monthName(month) + " " +
                                 formatPicture("#### @ ", year) + formatTime(secondsOfDay, 0, 1, '0') + " UTC";

    std::string text;
    text += textLine(" Satellite Name:", search.recordName);
    text += textLine(" Elements File:", fileName);
    text += numberLine(" Elements Record #:", search.recordNumber);
    text += "\n";
    text += textLine(" Elements Epoch:", formatPicture("#####.########", e.epochYear * 1000.0 + e.epochDay));
    text += textLine("", dateText);
    text += numberLine(" Orbit # at Epoch:", e.revolutionNumber);
    // Numbers above 99999 were written in the Alpha-5 form, shown as such.
    if (e.satelliteNumber > 99999)
        text += textLine(" Satellite Number:", encodeCatalogueNumber(static_cast<long>(e.satelliteNumber)));
    else
        text += numberLine(" Satellite Number:", e.satelliteNumber);
    text += numberLine(" Launch Year:", fullYear(e.launchYear));
    text += numberLine(" Launch Number:", e.launchNumber);
    text += textLine(" Launch Piece:", std::string(1, static_cast<char>(static_cast<int>(e.launchPiece))));
    text += numberLine(" Element Number:", e.elementNumber);
    text += numberLine(" Inclination:", e.inclinationDeg);
    text += numberLine(" RA of Ascend Node:", e.raanDeg);
    text += numberLine(" Eccentricity:", e.eccentricity);
    text += numberLine(" Arg of Perigee:", e.argPerigeeDeg);
    text += numberLine(" Mean Anomaly:", e.meanAnomalyDeg);
    text += numberLine(" Mean Motion:", e.meanMotionRevDay);
    text += "\n";
    screen.print(text);
}

// The dialog's quiet mode: an element set named by the settings file read
// again without questions.
bool quietMode(const Mission& m) {
    return m.orbitSource == 2 && !m.elementFileName.empty() && !m.satelliteName.empty();
}

// First row of the notices: r + 8 with r the row below the title (3), or
// row 8 in quiet mode.
int noticeTop(bool quiet) { return quiet ? 8 : 11; }

// The file and the satellite name the user asked for.
struct ElementRequest {
    std::string fileName, satelliteName;
};

// The questions below the title, with the *.TXT listing from row r + 8:
// the file (ENTER keeps the mission's, a name without a dot gains ".TXT")
// and the satellite (ENTER takes STS for an STS file, else HST).
ElementRequest askFileAndSatellite(Context& ctx, int r, int promptColour, int infoColour) {
    const Mission& m = ctx.state.mission;
    Screen& screen = ctx.platform.screen;
    ElementRequest request;
    setColour(ctx, infoColour);
    showFileListing(ctx, r + 8);
    setColour(ctx, promptColour);
    screen.locate(r, 1);
    screen.print(" Press ENTER to enter the current default\n name as shown in square brackets [...].\n\n\n");
    screen.locate(r + 4, 1);
    screen.print(" Enter 2-Line Filename  [" + m.elementFileName + "]:  ");
    const std::string typedFile = upper(trimmed(typedLine(ctx)));
    if (typedFile.empty()) {
        request.fileName = m.elementFileName;
    } else {
        request.fileName = typedFile;
        if (request.fileName.find('.') == std::string::npos) request.fileName += ".TXT";
    }
    screen.print("\n");
    const std::string defaultName = upper(request.fileName.substr(0, 3)) == "STS" ? "STS" : "HST";
    screen.locate(r + 7, 1);
    screen.print(" (Enter '*' to match any satellite name)");
    screen.locate(r + 6, 1);
    screen.print(" Enter desired Satellite Name   [" + defaultName + "]:  ");
    request.satelliteName = upper(trimmed(typedLine(ctx)));
    if (request.satelliteName.empty()) request.satelliteName = defaultName;
    if (request.fileName.empty()) request.fileName = "HST.TXT";
    return request;
}

// Searches the file record by record into a set of its own, shows each
// match and asks to accept it (quiet mode takes the first). Notices start
// at row `top`; nothing when the file, the satellite or a sound record is
// missing.
std::optional<AcceptedElementSet> searchAndAccept(Context& ctx, const ElementRequest& request, bool quiet, int top,
                                                  int promptColour, int infoColour) {
    Screen& screen = ctx.platform.screen;
    const std::optional<std::string> contents = ctx.platform.files.read(request.fileName);
    if (!contents) {
        showFileFailure(ctx, top, request.fileName);
        return std::nullopt;
    }
    ElementFileReader file(*contents);
    ElementSearch search;
    search.requestedName = request.satelliteName;
    ScreenMessages messages(screen);
    AcceptedElementSet candidate;
    candidate.fileName = request.fileName;
    for (;;) {
        const RecordResult result = findElementRecord(file, search, candidate.elements, messages);
        if (result == RecordResult::recordNotFound) {
            showNotice(ctx, top, " Satellite '" + request.satelliteName + "' not found!");
            return std::nullopt;
        }
        if (result == RecordResult::recordFaulty) {
            showNotice(ctx, top, " Problems with data in file " + request.fileName);
            return std::nullopt;
        }
        convertEpoch(candidate.elements);
        if (!quiet) showElements(ctx, infoColour, request.fileName, search, candidate.elements);
        convertUnits(candidate.elements);
        if (quiet) break;
        setColour(ctx, promptColour);
        screen.print(" Press ENTER to ACCEPT this satellite, OR\n Press any other key to REJECT and continue searching:  ");
        if (waitKey(ctx) == keys::Enter) {
            screen.print("\n\n");
            break;
        }
        screen.print("\n");
    }
    candidate.satelliteName = search.recordName;
    return candidate;
}

}  // namespace

std::string elementMissionTitle(const std::string& satelliteName, const std::string& fileName) {
    const std::size_t dot = fileName.find('.');
    const int p = dot == std::string::npos ? 0 : static_cast<int>(dot) + 1;
    const std::string base = (p == 0 || p == 1) ? fileName : fileName.substr(0, dot);
    const int b = 22 - static_cast<int>(satelliteName.size()) - (p - 1);
    // Names too long for the 24 columns are joined by one blank.
    return satelliteName + std::string(b >= 0 ? b : 1, ' ') + "[" + base + "]";
}

void takeElementSetAsMission(ProgramState& state, const AcceptedElementSet& accepted, const Sgp4State& sgp4,
                             const ElementSetTiming& timing) {
    Mission& m = state.mission;
    state.elements = accepted.elements;
    state.sgp4 = sgp4;
    state.timing = timing.timing;
    const ElementSet& e = state.elements;
    m.elementFileName = accepted.fileName;
    m.satelliteName = accepted.satelliteName;
    m.periodSeconds = timing.periodSeconds;
    if (upper(m.satelliteName.substr(0, 3)) != "STS") state.options.showMetTimes = 0;
    m.orbitSource = 1;
    m.elementsReadThisRun = 1;
    m.inclinationDeg = e.inclinationDeg;
    m.title = elementMissionTitle(m.satelliteName, m.elementFileName);
    m.launchTimeUtc = (e.epochDay - std::floor(e.epochDay)) * 86400.0;
    m.launchDateUtc = std::floor(e.epochJulianDay - 0.5) + 0.5;
    // The local launch fields, with the day wrap of the UTC offset.
    launchUtcToLocal(state);
    m.adjustmentsEntered = 0;
    m.timeAdjustSeconds = 0;
}

std::optional<AcceptedElementSet> elementFileDialog(Context& ctx, int promptColour, int infoColour) {
    const Mission& m = ctx.state.mission;
    Screen& screen = ctx.platform.screen;
    const bool quiet = quietMode(m);

    setColour(ctx, promptColour);
    screen.clearScreen();
    screen.print(" Read NASA/NORAD 2-Line Element File\n\n");
    const int r = screen.cursorRow();
    const int top = quiet ? 8 : r + 8;
    const ElementRequest request =
        quiet ? ElementRequest{m.elementFileName, m.satelliteName} : askFileAndSatellite(ctx, r, promptColour, infoColour);
    return searchAndAccept(ctx, request, quiet, top, promptColour, infoColour);
}

ElementReadResult readElementSet(Context& ctx) {
    ProgramState& state = ctx.state;
    const bool quiet = quietMode(state.mission);

    setColour(ctx, state.colours.Green);
    const std::optional<AcceptedElementSet> accepted =
        elementFileDialog(ctx, state.colours.LightGreen, state.colours.White);
    if (!accepted) return ElementReadResult::readCancelled;

    ctx.platform.screen.print(" Calculating Orbital Data ...");
    const Sgp4State sgp4 = initialiseSgp4(accepted->elements, state.options.deepSpace != 0 ? Sgp4Model::Revised : Sgp4Model::Classic);
    ElementSetTiming timing;
    try {
        timing = setUpOrbitTiming(sgp4);
    } catch (const OrbitDecayedError&) {
        // An element set that cannot be propagated over its first
        // revolution is unusable: the read is cancelled like one of a
        // faulty record, and the mission stays as it was.
        showNotice(ctx, noticeTop(quiet), " Problems with data in file " + accepted->fileName);
        return ElementReadResult::readCancelled;
    }
    takeElementSetAsMission(state, *accepted, sgp4, timing);
    ctx.platform.screen.setMode(state.display.graphicsMode);
    return ElementReadResult::elementsRead;
}

}  // namespace zentrack

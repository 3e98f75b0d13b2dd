/*
 * Finds one satellite's element set for the track command and starts the tracking display with it.
 * Text of element files or of a download is cut into records, matched against the user's query,
 * and the record nearest the program clock is taken. That record is rebuilt as a small file and
 * put through findElementRecord, giving an AcceptedElementSet in the propagator's units.
 * chooseTrackedSet does this before any display exists and reports in plain text; trackAtStart
 * runs later as a screen of the program and makes the set the mission. Match results point into
 * the record vectors, so those vectors must stay unchanged while a match is in use.
 */
#include "shell/TrackCommand.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <sstream>

#include "orbit/Alpha5.h"
#include "orbit/ElementFile.h"
#include "orbit/Geometry.h"
#include "orbit/sgp4/OrbitErrors.h"
#include "orbit/sgp4/Sgp4.h"
#include "platform/Trimmed.h"
#include "platform/UpperCase.h"
#include "platform/VisibleText.h"
#include "report/BatchCommand.h"
#include "report/ElementsCommand.h"
#include "shell/MissionFlow.h"
#include "timekeeping/Calendar.h"
#include "timekeeping/EntryFields.h"
#include "timekeeping/NumberFormat.h"
#include "timekeeping/ProgramClock.h"

namespace zentrack {

namespace {

// The whole text goes through visibleText here, since callers build it from queries, satellite
// names and file names; they need not clean those parts themselves.
void report(std::ostream& err, const std::string& text) { err << "zentrack track: " << visibleText(text) << "\n"; }

// The epoch field of line 1 (YYDDD.DDDDDDDD) as a Julian day, UTC.
std::optional<JulianDay> lineEpoch(const std::string& line1) {
    // The day field ends at character 32 (20 + 12), so a shorter line is refused before substr
    // could throw or return part of the number.
    if (line1.size() < 32) return std::nullopt;
    double yy = 0, day = 0;
    if (!parseNumber(trimmed(line1.substr(18, 2)), yy) || !parseNumber(trimmed(line1.substr(20, 12)), day))
        return std::nullopt;
    // Day 32.25, for example, lies 31.25 days after 0h of 1 January, which is 06:00 on 1 February.
    const int year = fullYear(yy);
    // 0h of 1 January of the year is day 1.0.
    return julianDayFromDate(1, 1, year) + day - 1.0;
}

// Messages of the record search are not shown: a record that fails its
// checks is reported as one line by the caller.
struct SilentMessages : RecordMessages {
    void line(const std::string&) override {}
};

// The record converted to the propagator's units, as after F2.
std::optional<AcceptedElementSet> acceptedSet(const SatelliteRecord& record) {
    // The record is written back as a three-line file so that the same search that reads element
    // files can check it. Nothing touches the disk.
    const std::string text = record.name + "\r\n" + record.line1 + "\r\n" + record.line2 + "\r\n";
    ElementFileReader file(text);
    ElementSearch search;
    // The search is asked for the record's own name, in capitals and cut to 24 characters; min
    // keeps shorter names whole.
    search.requestedName = upper(record.name.substr(0, std::min<std::size_t>(record.name.size(), 24)));
    SilentMessages quiet;
    AcceptedElementSet set;
    if (findElementRecord(file, search, set.elements, quiet) != RecordResult::recordFound) return std::nullopt;
    convertEpoch(set.elements);
    convertUnits(set.elements);
    // The reader saw text from memory, so the name of the file the record came from has to be
    // carried over by hand.
    set.fileName = record.fileName;
    set.satelliteName = search.recordName;
    return set;
}

// The record of the match nearest in time to the program clock.
const SatelliteRecord* nearest(const SatelliteMatch& match, JulianDay programUtc) {
    // Stays null when the match has no records; callers test for that.
    const SatelliteRecord* best = nullptr;
    // Distance counts in both directions: an epoch one day ahead of the clock beats one three days
    // behind it. On a tie the earlier record in the list stays, because the comparison is strict.
    for (const SatelliteRecord* r : match.records)
        if (!best || std::fabs(r->epochUtc - programUtc) < std::fabs(best->epochUtc - programUtc)) best = r;
    return best;
}

// Lists at most ten satellites and counts the rest: 14 candidates give ten lines and "... and 4
// more".
void listCandidates(std::ostream& err, const std::string& query, const std::vector<const SatelliteRecord*>& candidates) {
    report(err, "'" + query + "' fits " + std::to_string(candidates.size()) +
                    " satellites; give one of these catalogue numbers or its whole name:");
    const std::size_t shown = std::min<std::size_t>(candidates.size(), 10);
    for (std::size_t i = 0; i < shown; ++i)
        err << "  " << formatPicture("######", static_cast<double>(candidates[i]->catalogueNumber)) << "  "
            << visibleText(trimmed(candidates[i]->name)) << "\n";
    if (candidates.size() > shown) err << "  ... and " << candidates.size() - shown << " more\n";
}

// The download's output, kept in memory: the set is written to the
// working folder only once it is known to be the one asked for.
class CapturedFile : public FileSystem {
public:
    // The folder is the real working folder, handed back by currentDirectory. File names are
    // ignored throughout: exists and read answer as if the folder were empty, and all output lands
    // in one string.
    explicit CapturedFile(std::string folder) : folder_(std::move(folder)) {}
    bool exists(const std::string&) override { return false; }
    std::vector<std::string> list(const std::string&) override { return {}; }
    std::optional<std::string> read(const std::string&) override { return std::nullopt; }
    // write replaces what was captured while append extends it, as with a real file, so output
    // built in several pieces also arrives complete.
    void write(const std::string&, const std::string& contents) override { contents_ = contents; }
    void append(const std::string&, const std::string& contents) override { contents_ += contents; }
    std::string currentDirectory() override { return folder_; }
    std::optional<std::string> findDataFile(const std::string&) override { return std::nullopt; }
    std::optional<std::string> readDataFile(const std::string&) override { return std::nullopt; }
    const std::string& contents() const { return contents_; }

private:
    std::string folder_, contents_;
};

// Runs the download as "zentrack elements fetch --catnr N" or "--name TEXT"
// would; its messages go to err except the line about the file, which
// the caller writes once the set is saved. The answer's text, or nothing.
std::optional<std::string> download(const TrackRequest& request, TrackServices& s) {
    ElementsRequest fetch;
    fetch.action = ElementsRequest::Action::Fetch;
    // A query that reads as a catalogue number is sent as one, in plain digits even if typed as
    // Alpha-5: "A0001" becomes 100001. Anything else is a name search.
    const std::optional<long> number = queryCatalogueNumber(request.satellite);
    fetch.queryKey = number ? "CATNR" : "NAME";
    fetch.queryValues = {number ? std::to_string(*number) : trimmed(request.satellite)};
    // With no address given, the default of ElementsRequest stays in force.
    if (!request.baseUrl.empty()) fetch.baseUrl = request.baseUrl;
    fetch.timeoutSeconds = request.timeoutSeconds;
    // This name never reaches the disk, since CapturedFile ignores it. The "wrote" line that would
    // mention it is filtered out below for the same reason.
    fetch.out = "FETCHED.TXT";
    CapturedFile output(s.work.currentDirectory());
    std::ostringstream messages;
    // The output folder is the in-memory one, while the working folder and the cache are the real
    // ones. Messages are collected too, so they appear on err after the fetch has ended.
    ElementsServices services{s.work, output, s.cache, s.http, s.nowUnixSeconds, false, messages};
    const int status = runElements(fetch, "", fetch.out, services);
    std::istringstream lines(messages.str());
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind("zentrack elements: wrote ", 0) != 0) s.err << line << "\n";
    if (status != 0) return std::nullopt;
    return output.contents();
}

// The download's header lines ("- Source: ...", "- Downloaded ...").
std::string headerLines(const std::string& text) {
    // Stops at the first line that does not begin with '-', so the satellite records that follow
    // are left out. A carriage return at a line's end is kept.
    std::string header;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line) && !line.empty() && line[0] == '-') header += line + "\n";
    return header;
}

// Writes the one set to <catalogue number>.TXT, never over a file that
// holds other sets. False after reporting why.
bool saveSet(const SatelliteRecord& record, const std::string& header, TrackServices& s, std::string& fileName) {
    // The caller passes record.fileName as this output, so the copy it holds is named after the
    // saved file from here on. The catalogue number is not affected by that assignment.
    fileName = std::to_string(record.catalogueNumber) + ".TXT";
    if (const std::optional<std::string> existing = s.work.read(fileName)) {
        // A single record with another number is enough to refuse. A file whose records all carry
        // this number is replaced, so repeated runs renew the same file.
        for (const SatelliteRecord& old : satelliteRecords(*existing, fileName)) {
            if (old.catalogueNumber != record.catalogueNumber) {
                report(s.err, fileName + " in " + s.work.currentDirectory() +
                                  " holds other element sets and is left as it is; give --elements FILE");
                return false;
            }
        }
    }
    // The header lines go first, then the one chosen record. Other records of the download are not
    // saved.
    std::string text;
    std::istringstream lines(header);
    std::string line;
    while (std::getline(lines, line)) text += line + "\n";
    text += record.name + "\r\n" + record.line1 + "\r\n" + record.line2 + "\r\n";
    // A failed write is turned into a message and false, so the run ends with a status instead of
    // an exception.
    try {
        s.work.write(fileName, text);
    } catch (const std::exception& e) {
        report(s.err, "cannot write " + fileName + " in " + s.work.currentDirectory() + ": " + e.what());
        return false;
    }
    report(s.err, "wrote " + trimmed(record.name) + " (" + std::to_string(record.catalogueNumber) + ") to " +
                      fileName + " in " + s.work.currentDirectory());
    return true;
}

// Leaves status alone on success. chooseTrackedSet has set it to 1 by then, so the returned set,
// and not status, tells whether there is something to track.
std::optional<AcceptedElementSet> acceptedOrReported(const SatelliteRecord& record, TrackServices& s, int& status) {
    std::optional<AcceptedElementSet> set = acceptedSet(record);
    if (!set) {
        report(s.err, "Problems with data in file " + record.fileName);
        status = 1;
    }
    return set;
}

}  // namespace

std::vector<SatelliteRecord> satelliteRecords(const std::string& text, const std::string& fileName) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // getline removes the line feed only; dropping the carriage return lets files with either
        // line ending give equal records.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    std::vector<SatelliteRecord> records;
    // Written as i + 2 < size because size is unsigned: size - 2 would wrap round for a text of
    // fewer than two lines.
    for (std::size_t i = 0; i + 2 < lines.size(); ++i) {
        const std::string& l1 = lines[i + 1];
        const std::string& l2 = lines[i + 2];
        // A name line starting with '-' is taken for a header line. A rejected window moves on by
        // one line, so stray lines before a record do not hide it.
        if (lines[i].empty() || lines[i][0] == '-' || l1.size() < 69 || l1.rfind("1 ", 0) != 0 || l2.size() < 69 ||
            l2.rfind("2 ", 0) != 0)
            continue;
        const std::optional<long> number = decodeCatalogueNumber(l1.substr(2, 5));
        const std::optional<JulianDay> epoch = lineEpoch(l1);
        if (!number || !epoch) continue;
        records.push_back(SatelliteRecord{lines[i], l1, l2, fileName, *number, *epoch});
        i += 2;
    }
    return records;
}

std::optional<long> queryCatalogueNumber(const std::string& query) {
    const std::string text = trimmed(query);
    // The empty text must be refused here, since all_of is true for it and stol would throw. Nine
    // digits at most (999999999) fit even a 32-bit long.
    if (text.empty() || text.size() > 9) return std::nullopt;
    if (std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::stol(text);
    if (text.size() == 5) return decodeCatalogueNumber(upper(text));
    return std::nullopt;
}

SatelliteMatch matchSatellite(const std::vector<SatelliteRecord>& records, const std::string& query) {
    // The batch commands' lookup over the records of every file together;
    // several sets that are all one satellite (the same catalogue number,
    // in several files or of several epochs) are one match.
    ElementCatalogue catalogue;
    // The catalogue is filled by hand in the order of the records, so an index in the lookup's
    // answer is also an index into records.
    catalogue.fileFound = true;
    for (std::size_t i = 0; i < records.size(); ++i) {
        CatalogueRecord r;
        r.recordNumber = static_cast<int>(i + 1);
        r.name = trimmed(records[i].name);
        r.setName = r.name.substr(0, 16);
        r.catalogueNumber = records[i].catalogueNumber;
        r.usable = true;
        catalogue.records.push_back(std::move(r));
    }
    const SatelliteChoice choice = chooseSatellite(catalogue, query);
    SatelliteMatch match;
    // A result that is neither Found nor Ambiguous leaves both lists empty, which callers read as
    // no match.
    if (choice.result == SatelliteLookupResult::Found) {
        match.records.push_back(&records[choice.index]);
    } else if (choice.result == SatelliteLookupResult::Ambiguous) {
        for (std::size_t i : choice.candidates) {
            const SatelliteRecord* r = &records[i];
            // One record per catalogue number goes into candidates, while records takes them all.
            const bool known = std::any_of(match.candidates.begin(), match.candidates.end(),
                                           [&](const SatelliteRecord* c) { return c->catalogueNumber == r->catalogueNumber; });
            if (!known) match.candidates.push_back(r);
            match.records.push_back(r);
        }
        // At most one list stays filled. Three epochs of satellite 25544 give one candidate, so
        // candidates is cleared and the three records remain; sets of 25544 and 20580 give two, so
        // records is cleared and the user must choose.
        if (match.candidates.size() > 1) match.records.clear();
        else match.candidates.clear();
    }
    return match;
}

std::optional<AcceptedElementSet> chooseTrackedSet(const TrackRequest& request, JulianDay programUtc,
                                                   TrackServices& s, int& status) {
    // Failure is assumed from the start, so the early returns below need not set it.
    status = 1;
    const std::string query = trimmed(request.satellite);
    std::vector<SatelliteRecord> local;
    // A file named by the user is the sole source: no other file is searched, its age is not
    // tested and nothing is downloaded.
    if (request.elementFile) {
        const std::optional<std::string> text = s.work.read(*request.elementFile);
        if (!text) {
            report(s.err, "File " + *request.elementFile + " not found!");
            return std::nullopt;
        }
        local = satelliteRecords(*text, *request.elementFile);
    } else {
        for (const std::string& name : s.work.list("*.TXT"))
            if (const std::optional<std::string> text = s.work.read(name)) {
                std::vector<SatelliteRecord> records = satelliteRecords(*text, name);
                local.insert(local.end(), records.begin(), records.end());
            }
    }
    // The match points into local, which must not grow or be reassigned after this.
    const SatelliteMatch found = matchSatellite(local, query);
    // An ambiguous query ends here, before any download, because fetching would not settle which
    // satellite is meant.
    if (!found.candidates.empty()) {
        listCandidates(s.err, query, found.candidates);
        return std::nullopt;
    }
    const SatelliteRecord* best = nearest(found, programUtc);
    if (request.elementFile) {
        if (!best) {
            report(s.err, "Satellite '" + upper(query) + "' not found in " + *request.elementFile);
            return std::nullopt;
        }
        return acceptedOrReported(*best, s, status);
    }
    // With a limit of 2 days, a set 1.9 days from the clock is used and one exactly 2 days away
    // leads to a download. Epochs ahead of the clock are judged by the same distance.
    if (best && std::fabs(best->epochUtc - programUtc) < FreshElementDays) {
        report(s.err, "tracking " + trimmed(best->name) + " (" + std::to_string(best->catalogueNumber) +
                          ") of " + best->fileName + " in " + s.work.currentDirectory());
        return acceptedOrReported(*best, s, status);
    }

    // If this fails, an older local set is still used, whatever its age; trackAtStart warns about
    // old elements later.
    const std::optional<std::string> answer = download(request, s);
    if (!answer) {
        if (!best) {
            report(s.err, "no element set of '" + query + "' in the working folder " + s.work.currentDirectory() +
                              " and none could be fetched");
            return std::nullopt;
        }
        report(s.err, "no current elements could be fetched; tracking the set of " + best->fileName + " in " +
                          s.work.currentDirectory());
        return acceptedOrReported(*best, s, status);
    }
    // No file name yet: the records exist in memory until saveSet names the file.
    std::vector<SatelliteRecord> fetched = satelliteRecords(*answer, "");
    // A name search can return several satellites, so the answer passes through the same matching
    // as the local files. Several satellites end the run with nothing saved.
    const SatelliteMatch match = matchSatellite(fetched, query);
    if (!match.candidates.empty()) {
        listCandidates(s.err, query, match.candidates);
        return std::nullopt;
    }
    const SatelliteRecord* chosen = nearest(match, programUtc);
    if (!chosen) {
        report(s.err, "the answer holds no element set of '" + query + "'");
        return std::nullopt;
    }
    // A copy, because saveSet changes the file name and chosen points to a const record. Saving
    // comes first so that the accepted set, or the message about bad data, carries the name of the
    // saved file.
    SatelliteRecord record = *chosen;
    if (!saveSet(record, headerLines(*answer), s, record.fileName)) return std::nullopt;
    return acceptedOrReported(record, s, status);
}

std::vector<std::string> oldElementNotice(const AcceptedElementSet& set, long catalogueNumber, JulianDay programUtc) {
    // Whole days, rounded down, without a sign: 30.9 days shows as 30. The wording chosen below
    // tells past from future.
    const double days = std::floor(std::fabs(programUtc - set.elements.epochJulianDay));
    const CalendarDate epoch = calendarDateFromJulianDay(set.elements.epochJulianDay);
    // The fraction is the part of the day since 0h, so 0.5 becomes 43200 seconds.
    const double seconds = (epoch.fraction) * 86400.0;
    const std::string when = programUtc >= set.elements.epochJulianDay ? " days old." : " days in the future.";
    return {
        "The elements of " + set.satelliteName + " are " + formatGeneralBare(days) + when,
        "Epoch: " + epoch.text + "  " + formatTime(seconds, 0, 1, '0') + " UTC",
        "",
        "Positions that far from the epoch are unreliable: the satellite is",
        "not where the map shows it.",
        "",
        "Current elements:  zentrack elements fetch --catnr " + std::to_string(catalogueNumber),
        "or track with a download:  zentrack track " + std::to_string(catalogueNumber),
    };
}

Next trackAtStart(Context& ctx, const AcceptedElementSet& set) {
    ProgramState& s = ctx.state;
    Screen& screen = ctx.platform.screen;
    // The clock is read first, so that the age test and the trial position use the present program
    // time.
    readClock(ctx);
    const JulianDay now = s.clock.utcJd;
    const Sgp4State sgp4 = initialiseSgp4(set.elements, s.options.deepSpace != 0 ? Sgp4Model::Revised : Sgp4Model::Classic);
    bool computable = true;
    // A trial position at the clock's time, given in seconds from the epoch: a quarter of a day is
    // 21600. The position itself is not kept; what counts is whether the orbit has decayed.
    try {
        locateElementSatellite(sgp4, (now - set.elements.epochJulianDay) * 86400.0);
    } catch (const OrbitDecayedError&) {
        computable = false;
    }
    if (computable && std::fabs(now - set.elements.epochJulianDay) > ElementAgeLimitDays) {
        screen.setMode(GraphicsMode::Text80);
        screen.clearScreen();
        setColour(ctx, s.colours.LightRed);
        screen.print("\n");
        for (const std::string& line : oldElementNotice(set, static_cast<long>(set.elements.satelliteNumber), now))
            screen.print(" " + line + "\n");
        screen.print("\n");
        setColour(ctx, s.colours.Yellow);
        pressAnyKey(ctx);
    }
    ElementSetTiming timing;
    // Done before the mission is changed: a set that fails here leads to a message and the menu
    // with the previous mission intact.
    try {
        timing = setUpOrbitTiming(sgp4);
    } catch (const OrbitDecayedError&) {
        screen.setMode(GraphicsMode::Text80);
        screen.clearScreen();
        setColour(ctx, s.colours.LightRed);
        screen.print(" Problems with data in file " + set.fileName + "\n\n");
        setColour(ctx, s.colours.Yellow);
        pressAnyKey(ctx);
        return Next::ReturnToMenu;
    }
    // The previous orbit source is noted before takeElementSetAsMission receives the state.
    s.mission.savedOrbitSource = s.mission.orbitSource;
    s.mission.demoRunning = 0;
    takeElementSetAsMission(s, set, sgp4, timing);
    // The notice may have left the screen in text mode, so the graphics mode is set again before
    // tracking begins.
    screen.setMode(s.display.graphicsMode);
    return enterTracking(ctx);
}

}  // namespace zentrack

#include "report/BatchCommand.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <ostream>

#include "core/Earth.h"
#include "files/CityDialog.h"
#include "files/CityFile.h"
#include "files/SettingsFile.h"
#include "orbit/Alpha5.h"
#include "orbit/OmmReader.h"
#include "platform/ProgramEnd.h"
#include "platform/UpperCase.h"
#include "platform/VisibleText.h"
#include "timekeeping/EntryFields.h"
#include "timekeeping/NumberFormat.h"

namespace zentrack {

void applySettingsDefaults(ProgramState& state, FileSystem& settingsFiles, AdapterKind adapter) {
    if (const std::optional<std::string> text = settingsFiles.read(state.settings.settingsFileName))
        readSettingsText(state, *text);
    const SavedMission& saved = state.savedMission;
    // A read offset of -90 or below means that none was set, and the daylight flag is then ignored
    // too. With offset 1 and flag 1 the total is (1 + 1) * 3600 = 7200 seconds.
    state.clockSettings.utcOffsetHours = saved.utcOffsetRead > -90.0 ? saved.utcOffsetRead : 0.0;
    state.clockSettings.daylightFlag = saved.utcOffsetRead > -90.0 ? saved.daylightFlagRead : 0;
    state.clockSettings.totalOffsetSeconds =
        (state.clockSettings.daylightFlag + state.clockSettings.utcOffsetHours) * 3600.0;
    state.display.kind = displayKindOf(adapter);
}

namespace {
AdapterKind adapterNamed(const std::string& name) {
    AdapterKind adapter = AdapterKind::Vga;
    // The second assignment is needed: parseAdapterOption refuses None only after it has been
    // stored in adapter.
    if (!parseAdapterOption(name, adapter)) adapter = AdapterKind::Vga;
    return adapter;
}
}  // namespace

BatchSession::BatchSession(const std::string& adapterName, FileSystem& settingsFiles)
    : adapter(adapterNamed(adapterName)) {
    applySettingsDefaults(state, settingsFiles, adapter);
}

void setCommandSite(Site& site, double latitudeDeg, double longitudeDeg, double elevationM) {
    site = siteAt("--site", longitudeDeg, latitudeDeg, elevationM);
}

double elementDistanceDays(JulianDay epochUtc, JulianDay startUtc, JulianDay endUtc) {
    return std::max(std::fabs(startUtc - epochUtc), std::fabs(endUtc - epochUtc));
}

std::string isoDate(JulianDay utc) {
    const CalendarDate d = calendarDateFromJulianDay(std::floor(utc - 0.5) + 0.5);
    auto two = [](int v) { return std::string(v < 10 ? "0" : "") + std::to_string(v); };
    return std::to_string(d.year) + "-" + two(d.month) + "-" + two(d.day);
}

std::string elementAgeWarning(const std::string& name, long catalogueNumber, JulianDay epochUtc, JulianDay startUtc,
                              JulianDay endUtc) {
    if (!(elementDistanceDays(epochUtc, startUtc, endUtc) > ElementAgeLimitDays)) return "";
    // The age at the start of the window; a window that starts near the
    // epoch and runs past the limit is named by its end, where the age lies.
    const bool byEnd = !(std::fabs(startUtc - epochUtc) > ElementAgeLimitDays);
    const JulianDay at = byEnd ? endUtc : startUtc;
    const double age = std::floor(std::fabs(at - epochUtc));
    const std::string days = formatGeneralBare(age) + (age == 1 ? " day" : " days");
    const std::string date = isoDate(at) + (byEnd ? " (the end of the window)" : "");
    const std::string when =
        epochUtc <= at ? " are " + days + " old at " + date : " have their epoch " + days + " after " + date;
    return "the elements of " + name + when + "; positions that far from the epoch are unreliable; `zentrack "
           "elements fetch --catnr " + std::to_string(catalogueNumber) + "` gets current ones";
}

bool readBatchOptions(const std::vector<std::string>& args, const std::vector<std::string>& flags,
                      const std::vector<std::string>& withValue, std::vector<BatchOption>& options, bool& help,
                      std::string& error) {
    options.clear();
    help = false;
    auto among = [](const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        BatchOption o{args[i], ""};
        bool inlineValue = false;
        // Only the first '=' splits, so "--name=A=B" gives the value "A=B".
        if (const auto eq = o.name.find('='); o.name.rfind("--", 0) == 0 && eq != std::string::npos) {
            o.value = o.name.substr(eq + 1);
            o.name = o.name.substr(0, eq);
            inlineValue = true;
        }
        // Help wins over errors further on, not over earlier ones. A word already taken as a value
        // never gets here: in "--out --help" the second word is the value of --out.
        if (o.name == "--help" || o.name == "-h") {
            help = true;
            return true;
        }
        if (among(flags, o.name)) {
            if (inlineValue) {
                error = o.name + " takes no value";
                return false;
            }
        } else if (!among(withValue, o.name)) {
            error = "unknown argument '" + args[i] + "'";
            return false;
        } else if (!inlineValue) {
            if (i + 1 >= args.size()) {
                error = o.name + " needs a value";
                return false;
            }
            // Moving i keeps the loop from reading the value as an option of its own.
            o.value = args[++i];
        }
        options.push_back(o);
    }
    return true;
}

bool readModelOption(const std::vector<BatchOption>& options, Sgp4Model& model, std::string& error) {
    bool classic = false, revised = false;
    for (const BatchOption& o : options) {
        classic = classic || o.name == "--classic";
        revised = revised || o.name == "--deep-space";
    }
    if (classic && revised) {
        error = "give either --classic or --deep-space, not both";
        return false;
    }
    model = classic ? Sgp4Model::Classic : Sgp4Model::Revised;
    return true;
}

int runGuarded(const std::string& command, std::ostream& err, const std::function<int()>& run) {
    const char* reason = nullptr;
    std::string message;
    try {
        return run();
    } catch (const std::bad_alloc&) {
        reason = "out of memory";
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        reason = "an unexpected error";
    }
    // No allocation on the way out of memory: the words go out as they are.
    err << "zentrack " << command << ": " << (reason ? reason : visibleText(message).c_str()) << "\n";
    err.flush();
    return 1;
}

std::vector<std::string> commandArguments(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 2; i < argc; ++i) args.emplace_back(argv[i]);
    return args;
}

namespace {
std::string elementFolder(const std::string& elementFile) {
    const std::filesystem::path dir = std::filesystem::path(elementFile).parent_path();
    return dir.empty() ? std::filesystem::current_path().string() : dir.string();
}
}  // namespace

CommandFiles::CommandFiles(const std::string& elementFile, const char* argv0)
    : settings(std::filesystem::current_path().string(), defaultDataDirs(CommandLineOptions{}, argv0)),
      elements(elementFolder(elementFile), {}) {
    elements.limitFileSize(LargestElementFile);
}

namespace {
// A decimal number: an optional sign, digits with at most one point (at
// least one digit), and an optional exponent of digits. strtod alone would
// also take blanks before it, hexadecimal (0x10), "inf" and "nan".
bool isDecimalNumber(const std::string& text) {
    std::size_t i = 0;
    const auto digitsFrom = [&](std::size_t& at) {
        const std::size_t from = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
        return at - from;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = digitsFrom(i);
    if (i < text.size() && text[i] == '.') {
        ++i;
        digits += digitsFrom(i);
    }
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (digitsFrom(i) == 0) return false;
    }
    return i == text.size();
}
}  // namespace

bool parseNumber(const std::string& text, double& value) {
    if (!isDecimalNumber(text)) return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(value);
}

bool parseStartTime(std::string text, CivilMicros& start, bool& isUtc) {
    isUtc = !text.empty() && (text.back() == 'Z' || text.back() == 'z');
    if (isUtc) text.pop_back();
    CivilDateTime c;
    char t = 0;
    int consumed = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d%n", &c.year, &c.month, &c.day, &t, &c.hour, &c.minute,
                    &c.second, &consumed) != 7 ||
        consumed != static_cast<int>(text.size()) || (t != 'T' && t != 't') || text.size() != 19)
        return false;
    if (c.year < 1900 || c.year > 2099 || !isValidCivilDate(c.year, c.month, c.day) || c.hour > 23 || c.minute > 59 ||
        c.second > 59 || c.hour < 0 || c.minute < 0 || c.second < 0)
        return false;
    start = toCivilMicros(c);
    return true;
}

namespace {

// The comma-separated numbers of a text, false when one is not a number.
bool numberList(const std::string& text, std::vector<double>& values) {
    values.clear();
    std::size_t from = 0;
    for (;;) {
        const std::size_t comma = text.find(',', from);
        double value = 0;
        if (!parseNumber(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from), value))
            return false;
        values.push_back(value);
        if (comma == std::string::npos) return true;
        from = comma + 1;
    }
}

}  // namespace

SiteChoice chooseSite(const std::string& text, const std::optional<std::string>& cityFileText, Site& site,
                      std::string& message) {
    message.clear();
    const std::size_t first = text.find_first_not_of(' ');
    const std::size_t last = text.find_last_not_of(' ');
    const std::string value = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    if (value.empty()) {
        message = "--site needs a value (" + std::string(SiteForms) + ")";
        return SiteChoice::Invalid;
    }
    const char lead = value[0];
    if ((lead >= '0' && lead <= '9') || lead == '-' || lead == '+' || lead == '.') {
        std::vector<double> v;
        if (!numberList(value, v) || v.size() < 2 || v.size() > 3 || std::fabs(v[0]) > 90.0 ||
            std::fabs(v[1]) > 360.0 || (v.size() == 3 && !(v[2] >= -500.0 && v[2] <= 10000.0))) {
            message = "invalid value '" + text + "' for --site (" + SiteForms + ")";
            return SiteChoice::Invalid;
        }
        // The longitude within -180 to 180, as the settings file keeps it.
        double longitude = std::fmod(v[1], 360.0);
        if (longitude > 180.0) longitude -= 360.0;
        if (longitude < -180.0) longitude += 360.0;
        setCommandSite(site, v[0], longitude, v.size() == 3 ? v[2] : 0.0);
        return SiteChoice::Coordinates;
    }
    const std::string search = upper(value);
    for (const BuiltInSite& builtIn : builtInSites) {
        if (search == builtIn.code) {
            site = builtIn.site;
            return SiteChoice::City;
        }
    }
    if (!cityFileText) {
        message = "no city '" + value + "': ZENTRACK.CTY is neither in the working folder nor in the data folders";
        return SiteChoice::CityNotFound;
    }
    CityReader reader(*cityFileText);
    CityRecord record, chosen;
    std::size_t matches = 0;
    while (reader.next(record)) {
        if (record.faulty || !cityNameMatches(record.name, search)) continue;
        if (matches++ == 0) chosen = record;
    }
    if (matches == 0) {
        message = "no city in ZENTRACK.CTY contains '" + search + "' (give " + SiteForms + ")";
        return SiteChoice::CityNotFound;
    }
    site = siteAt(chosen.name, chosen.longitudeDeg, chosen.latitudeDeg, chosen.elevationM);
    if (matches > 1)
        message = std::to_string(matches) + " cities of ZENTRACK.CTY contain '" + search + "'; the site is the first, " +
                  chosen.name;
    return SiteChoice::City;
}

bool parseThreadCount(const std::string& text, unsigned& threads) {
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    const unsigned value = static_cast<unsigned>(std::stoul(text));
    if (value < 1 || value > MaxBatchThreads) return false;
    threads = value;
    return true;
}

const char* const ThreadsHelp =
    "  --threads N            threads to compute on, 1 to 256 (default: the\n"
    "                         processors this process may use)\n";

bool parseAdapterOption(const std::string& text, AdapterKind& adapter) {
    return parseAdapterKind(text, adapter) && adapter != AdapterKind::None;
}

Int16 displayKindOf(AdapterKind adapter) {
    switch (adapter) {
        case AdapterKind::Vga: return Vga640x480;
        case AdapterKind::Ega: return Ega640x350;
        case AdapterKind::Hercules: return Hercules720x348;
        default: return LowRes640x200;
    }
}

std::string plainFileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

std::string ommSetName(const std::string& objectName) {
    // The cut comes before the trimming because it can leave a blank at the end: "ABCDEFGHIJKLMNO
    // PQR" is cut to 15 letters and a blank, then trimmed to the letters.
    std::string name = objectName.substr(0, 16);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}

namespace {

// The object of an orbit mean-elements message that the name picks, as
// the record search picks one ("*", "*N", or a part of the name in
// capitals), with the full precision of its values.
ElementLookup findOmmElementSet(const std::string& contents, const std::string& name, RecordMessages& messages,
                                ElementSet& elements, std::string& recordName, std::string& nameLine) {
    const OmmReadResult omm = readOmm(contents);
    if (!omm.error.empty()) {
        messages.line(omm.error);
        return ElementLookup::Faulty;
    }
    const std::string wanted = upper(name);
    const double index = wanted.size() > 1 && wanted[0] == '*' ? std::atof(wanted.c_str() + 1) : 0;
    for (std::size_t i = 0; i < omm.records.size(); ++i) {
        const OmmRecord& record = omm.records[i];
        if (wanted != "*" && index != static_cast<double>(i + 1) && upper(record.objectName).find(wanted) == std::string::npos)
            continue;
        std::string problem;
        if (!elementSetFromOmm(record, elements, problem)) {
            messages.line(record.objectName + ": " + problem);
            return ElementLookup::Faulty;
        }
        recordName = ommSetName(record.objectName);
        nameLine = record.objectName;
        return ElementLookup::Found;
    }
    return ElementLookup::NotFound;
}

ElementLookup findElementSetNamed(FileSystem& files, const std::string& path, const std::string& name,
                                  RecordMessages& messages, ElementSet& elements, std::string& recordName,
                                  std::string& nameLine) {
    const std::optional<std::string> contents = files.read(plainFileName(path));
    if (!contents) return ElementLookup::FileMissing;
    if (detectOmmFormat(*contents) != OmmFormat::None)
        return findOmmElementSet(*contents, name, messages, elements, recordName, nameLine);
    ElementFileReader file(*contents);
    ElementSearch search;
    search.requestedName = upper(name);
    const RecordResult result = findElementRecord(file, search, elements, messages);
    if (result == RecordResult::recordNotFound) return ElementLookup::NotFound;
    if (result == RecordResult::recordFaulty) return ElementLookup::Faulty;
    convertEpoch(elements);
    convertUnits(elements);
    recordName = search.recordName;
    nameLine = search.nameLine;
    return ElementLookup::Found;
}

}  // namespace

ElementLookup findElementSet(FileSystem& files, const std::string& path, const std::string& name,
                             RecordMessages& messages, ElementSet& elements, std::string& recordName,
                             std::string* nameLine) {
    std::string line;
    const ElementLookup result = findElementSetNamed(files, path, name, messages, elements, recordName, line);
    if (nameLine) {
        const std::size_t first = line.find_first_not_of(" \t");
        *nameLine = first == std::string::npos ? "" : line.substr(first, line.find_last_not_of(" \t") - first + 1);
    }
    return result;
}

std::string elementLookupMessage(ElementLookup result, const std::string& path, const std::string& name) {
    switch (result) {
        case ElementLookup::FileMissing: return "File " + path + " not found!";
        case ElementLookup::NotFound: return "Satellite '" + upper(name) + "' not found!";
        case ElementLookup::Faulty: return "Problems with data in file " + path;
        default: return "";
    }
}

namespace {

std::string withoutOuterBlanks(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Collects the messages of one record's checks.
class CollectedMessages : public RecordMessages {
public:
    void line(const std::string& text) override {
        const std::string t = withoutOuterBlanks(text);
        if (!t.empty()) lines.push_back(t);
    }
    std::vector<std::string> lines;
};

void readOmmCatalogue(const std::string& contents, ElementCatalogue& catalogue) {
    const OmmReadResult omm = readOmm(contents);
    catalogue.error = omm.error;
    catalogue.problems = omm.problems;
    int number = 0;
    for (const OmmRecord& record : omm.records) {
        CatalogueRecord r;
        r.recordNumber = ++number;
        r.name = withoutOuterBlanks(record.objectName);
        r.setName = ommSetName(record.objectName);
        r.catalogueNumber = record.catalogueNumber;
        std::string problem;
        r.usable = elementSetFromOmm(record, r.elements, problem);
        if (!r.usable) r.problems.push_back(record.objectName + ": " + problem);
        catalogue.records.push_back(r);
    }
}

void readTwoLineCatalogue(const std::string& contents, ElementCatalogue& catalogue) {
    ElementFileReader file(contents);
    ElementSearch search;
    for (;;) {
        CatalogueRecord r;
        CollectedMessages messages;
        search.requestedName = "*";
        const RecordResult result = findElementRecord(file, search, r.elements, messages);
        if (result == RecordResult::recordNotFound) break;
        r.recordNumber = search.recordNumber;
        r.name = withoutOuterBlanks(search.nameLine);
        r.setName = search.recordName;
        r.catalogueNumber = search.catalogueNumber;
        r.usable = result == RecordResult::recordFound;
        r.problems = messages.lines;
        if (r.usable) {
            convertEpoch(r.elements);
            convertUnits(r.elements);
        }
        catalogue.records.push_back(r);
        if (file.atEnd()) break;
    }
}

// The catalogue number a --satellite value gives: digits (up to six), or
// a letter and four digits (Alpha-5).
std::optional<long> wantedNumber(const std::string& text) {
    if (text.empty() || text.size() > 6) return std::nullopt;
    if (std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::strtol(text.c_str(), nullptr, 10);
    if (text.size() == 5) return decodeCatalogueNumber(upper(text));
    return std::nullopt;
}

SatelliteChoice choiceOf(const ElementCatalogue& catalogue, std::vector<std::size_t> matches) {
    SatelliteChoice c;
    c.candidates = std::move(matches);
    if (c.candidates.empty()) return c;
    c.index = c.candidates[0];
    if (c.candidates.size() > 1) c.result = SatelliteLookupResult::Ambiguous;
    else c.result = catalogue.records[c.index].usable ? SatelliteLookupResult::Found : SatelliteLookupResult::Faulty;
    return c;
}

}  // namespace

ElementCatalogue readElementCatalogue(FileSystem& files, const std::string& path) {
    ElementCatalogue catalogue;
    const std::optional<std::string> contents = files.read(plainFileName(path));
    if (!contents) return catalogue;
    catalogue.fileFound = true;
    if (detectOmmFormat(*contents) != OmmFormat::None) readOmmCatalogue(*contents, catalogue);
    else readTwoLineCatalogue(*contents, catalogue);
    return catalogue;
}

SatelliteChoice chooseSatellite(const ElementCatalogue& catalogue, const std::string& wanted) {
    const std::vector<CatalogueRecord>& records = catalogue.records;
    const std::string text = withoutOuterBlanks(wanted);
    auto all = [&](auto&& test) {
        std::vector<std::size_t> found;
        for (std::size_t i = 0; i < records.size(); ++i)
            if (test(records[i])) found.push_back(i);
        return found;
    };
    if (text == "*") return choiceOf(catalogue, records.empty() ? std::vector<std::size_t>{} : std::vector<std::size_t>{0});
    if (text.size() > 1 && text[0] == '*' &&
        std::all_of(text.begin() + 1, text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        const std::string digits = text.substr(1);
        const long n = digits.size() > 9 ? -1 : std::strtol(digits.c_str(), nullptr, 10);
        if (n < 1 || static_cast<std::size_t>(n) > records.size()) return {};
        return choiceOf(catalogue, {static_cast<std::size_t>(n - 1)});
    }
    if (const std::optional<long> number = wantedNumber(text)) {
        std::vector<std::size_t> found = all([&](const CatalogueRecord& r) { return r.catalogueNumber == number; });
        if (!found.empty()) return choiceOf(catalogue, found);
    }
    const std::string key = upper(text);
    std::vector<std::size_t> exact = all([&](const CatalogueRecord& r) { return upper(r.name) == key; });
    if (!exact.empty()) return choiceOf(catalogue, exact);
    return choiceOf(catalogue, all([&](const CatalogueRecord& r) { return upper(r.name).find(key) != std::string::npos; }));
}

std::vector<std::string> satelliteChoiceMessage(const ElementCatalogue& catalogue, const SatelliteChoice& choice,
                                                const std::string& path, const std::string& wanted) {
    std::vector<std::string> lines;
    const std::string asked = withoutOuterBlanks(wanted);
    switch (choice.result) {
        case SatelliteLookupResult::Found: break;
        case SatelliteLookupResult::NotFound: lines.push_back("Satellite '" + upper(asked) + "' not found!"); break;
        case SatelliteLookupResult::Faulty:
            lines = catalogue.records[choice.index].problems;
            lines.push_back("Problems with data in file " + path);
            break;
        case SatelliteLookupResult::Ambiguous: {
            constexpr std::size_t Shown = 10;
            lines.push_back("Satellite '" + asked + "' matches " + std::to_string(choice.candidates.size()) +
                            " sets of " + path + "; give its catalogue number, its whole name or *N:");
            for (std::size_t k = 0; k < choice.candidates.size() && k < Shown; ++k) {
                const CatalogueRecord& r = catalogue.records[choice.candidates[k]];
                const std::string number = r.catalogueNumber ? std::to_string(*r.catalogueNumber) : "?";
                lines.push_back(number + "  " + r.name + "  (*" + std::to_string(r.recordNumber) + ")" +
                                (r.usable ? "" : ", faulty"));
            }
            if (choice.candidates.size() > Shown)
                lines.push_back("and " + std::to_string(choice.candidates.size() - Shown) + " more");
            break;
        }
    }
    return lines;
}

std::optional<CatalogueRecord> lookUpSatellite(FileSystem& files, const std::string& path, const std::string& wanted,
                                               std::vector<std::string>& messageLines) {
    messageLines.clear();
    const ElementCatalogue catalogue = readElementCatalogue(files, path);
    if (!catalogue.fileFound) {
        messageLines.push_back(elementLookupMessage(ElementLookup::FileMissing, path, wanted));
        return std::nullopt;
    }
    if (!catalogue.error.empty()) {
        messageLines.push_back(catalogue.error);
        messageLines.push_back(elementLookupMessage(ElementLookup::Faulty, path, wanted));
        return std::nullopt;
    }
    const SatelliteChoice choice = chooseSatellite(catalogue, wanted);
    if (choice.result == SatelliteLookupResult::Found) return catalogue.records[choice.index];
    messageLines = satelliteChoiceMessage(catalogue, choice, path, wanted);
    return std::nullopt;
}

}  // namespace zentrack

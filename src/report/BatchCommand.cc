#include "report/BatchCommand.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "core/Earth.h"
#include "files/CityDialog.h"
#include "files/CityFile.h"
#include "files/SettingsFile.h"
#include "orbit/OmmReader.h"
#include "platform/ProgramEnd.h"
#include "platform/UpperCase.h"

namespace zentrack {

void applySettingsDefaults(ProgramState& state, FileSystem& settingsFiles, AdapterKind adapter) {
    if (const std::optional<std::string> text = settingsFiles.read(state.settings.settingsFileName))
        readSettingsText(state, *text);
    const SavedMission& saved = state.savedMission;
    state.clockSettings.utcOffsetHours = saved.utcOffsetRead > -90.0 ? saved.utcOffsetRead : 0.0;
    state.clockSettings.daylightFlag = saved.utcOffsetRead > -90.0 ? saved.daylightFlagRead : 0;
    state.clockSettings.totalOffsetSeconds =
        (state.clockSettings.daylightFlag + state.clockSettings.utcOffsetHours) * 3600.0;
    state.display.kind = displayKindOf(adapter);
}

namespace {
AdapterKind adapterNamed(const std::string& name) {
    AdapterKind adapter = AdapterKind::Vga;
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
        if (const auto eq = o.name.find('='); o.name.rfind("--", 0) == 0 && eq != std::string::npos) {
            o.value = o.name.substr(eq + 1);
            o.name = o.name.substr(0, eq);
            inlineValue = true;
        }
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

CommandFiles::CommandFiles(const std::string& elementFile)
    : settings(std::filesystem::current_path().string(), {}), elements(elementFolder(elementFile), {}) {}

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
        message = "no city '" + value + "': ZENTRACK.CTY is not in the working folder";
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
    std::string name = objectName.substr(0, 16);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}

namespace {

// The object of an orbit mean-elements message that the name picks, as
// the record search picks one ("*", "*N", or a part of the name in
// capitals), with the full precision of its values.
ElementLookup findOmmElementSet(const std::string& contents, const std::string& name, RecordMessages& messages,
                                ElementSet& elements, std::string& recordName) {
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
        return ElementLookup::Found;
    }
    return ElementLookup::NotFound;
}

}  // namespace

ElementLookup findElementSet(FileSystem& files, const std::string& path, const std::string& name,
                             RecordMessages& messages, ElementSet& elements, std::string& recordName) {
    const std::optional<std::string> contents = files.read(plainFileName(path));
    if (!contents) return ElementLookup::FileMissing;
    if (detectOmmFormat(*contents) != OmmFormat::None)
        return findOmmElementSet(*contents, name, messages, elements, recordName);
    ElementFileReader file(*contents);
    ElementSearch search;
    search.requestedName = upper(name);
    const RecordResult result = findElementRecord(file, search, elements, messages);
    if (result == RecordResult::recordNotFound) return ElementLookup::NotFound;
    if (result == RecordResult::recordFaulty) return ElementLookup::Faulty;
    convertEpoch(elements);
    convertUnits(elements);
    recordName = search.recordName;
    return ElementLookup::Found;
}

std::string elementLookupMessage(ElementLookup result, const std::string& path, const std::string& name) {
    switch (result) {
        case ElementLookup::FileMissing: return "File " + path + " not found!";
        case ElementLookup::NotFound: return "Satellite '" + upper(name) + "' not found!";
        case ElementLookup::Faulty: return "Problems with data in file " + path;
        default: return "";
    }
}

}  // namespace zentrack

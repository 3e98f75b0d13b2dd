// What the batch commands (ephemeris, passes) share: the site and clock
// settings of ZENTRACK.INI,
// option values, and the element-set search of the F2 dialog.
#pragma once

#include <functional>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "core/ProgramState.h"
#include "orbit/ElementFile.h"
#include "platform/CivilTime.h"
#include "platform/FileSystem.h"
#include "platform/HostFileSystem.h"
#include "platform/VirtualDisplay.h"

namespace zentrack {

// Reads ZENTRACK.INI from settingsFiles (a missing file reads as the
// defaults) and applies its site, UTC offset and daylight flag as start-up
// does (offset 0 when never set), and the display kind of the adapter. No
// screen, keyboard or clock takes part.
void applySettingsDefaults(ProgramState& state, FileSystem& settingsFiles, AdapterKind adapter);

// The program state of a command, with the settings defaults applied for
// the display kind named by adapterName (vga when the name is unknown; the
// option reader refuses those).
struct BatchSession {
    BatchSession(const std::string& adapterName, FileSystem& settingsFiles);
    AdapterKind adapter = AdapterKind::Vga;
    ProgramState state;
};

// A site given on the command line.
void setCommandSite(Site& site, double latitudeDeg, double longitudeDeg, double elevationM);

// What a --site value gave.
enum class SiteChoice {
    Coordinates,   // LAT,LON[,ELEV_M]: the site is set
    City,          // a city of the city file: the site is set
    Invalid,       // numbers, but not a site (message says why)
    CityNotFound,  // no city of that name, or no city file (message)
};
// The site of a --site value of the tracker or a batch command. A value
// that starts with a digit, a sign or a point is LAT,LON[,ELEV_M]: degrees
// north and east (latitude -90 to 90, longitude -360 to 360, turned into
// -180 to 180) and metres (-500 to 10000, 0 when left out); the site's name
// is then "--site". Any other value is searched as the site dialog searches:
// first the built-in codes (KSH, CAL, JSC), then the city names of
// cityFileText that contain the value in capitals; of several cities the
// first is taken and message names it and the count. Without a city file
// text every name is CityNotFound.
SiteChoice chooseSite(const std::string& text, const std::optional<std::string>& cityFileText, Site& site,
                      std::string& message);
// The form of a --site value, for messages.
inline constexpr const char* SiteForms =
    "LAT,LON[,ELEV_M]: latitude -90 to 90, longitude -360 to 360, elevation -500 to 10000 m; or a city of "
    "ZENTRACK.CTY";

// Element sets farther than this from a time asked for give a warning.
inline constexpr double ElementAgeLimitDays = 14;

// The days from an element set's epoch to the farthest time of the window
// [startUtc, endUtc] (Julian days, UTC).
double elementDistanceDays(JulianDay epochUtc, JulianDay startUtc, JulianDay endUtc);

// The warning for an element set whose epoch lies more than
// ElementAgeLimitDays from some time of the window, with its age in whole
// days at the window's start (at its end when only the end lies beyond the
// limit) and the command that gets current elements; empty for a set near
// enough.
std::string elementAgeWarning(const std::string& name, long catalogueNumber, JulianDay epochUtc, JulianDay startUtc,
                              JulianDay endUtc);

// The UTC date of an instant as YYYY-MM-DD.
std::string isoDate(JulianDay utc);

// One option of a batch command's arguments, with its value when it takes one.
struct BatchOption {
    std::string name, value;
};

// Reads the arguments in order: a name of withValue takes the next
// argument or the text after '=' as its value, a name of flags none.
// "--help" or "-h" ends the reading and sets help. False with a message
// for an unknown argument, a missing value or a value given to a flag.
bool readBatchOptions(const std::vector<std::string>& args, const std::vector<std::string>& flags,
                      const std::vector<std::string>& withValue, std::vector<BatchOption>& options, bool& help,
                      std::string& error);

// The SGP4 model of a command's flags: the revised model by default and
// with --deep-space, the classic model with --classic. False with a
// message when both are given.
bool readModelOption(const std::vector<BatchOption>& options, Sgp4Model& model, std::string& error);

// Runs a batch command (run returns its status). Memory that runs out ends
// it with "zentrack COMMAND: out of memory", any other exception with its
// message, both with status 1; no file has been replaced then, as every
// file is written whole at the end.
int runGuarded(const std::string& command, std::ostream& err, const std::function<int()>& run);

// The arguments after the command's name (argv[1]).
std::vector<std::string> commandArguments(int argc, char** argv);

// Element files larger than this are refused, as are answers of a
// download.
constexpr std::uintmax_t LargestElementFile = 256u << 20;

// The files of a command run from the shell: ZENTRACK.INI in the working
// directory, the element file in the folder of its path (the working
// directory for a plain name), read up to LargestElementFile.

struct CommandFiles {
    // argv0 locates the data folders in which ZENTRACK.CTY is looked for
    // when the working directory has none, as the tracker does.
    CommandFiles(const std::string& elementFile, const char* argv0);
    HostFileSystem settings, elements;
};

// Option values. A number is written in decimal ("12", "-0.5", "1e-3"),
// finite; hexadecimal, "inf", "nan" and blanks are refused.
bool parseNumber(const std::string& text, double& value);
// A time of a batch command (passes and follow --start, ephemeris --start
// and --stop, map --time): YYYY-MM-DDTHH:MM:SS, local time of
// ZENTRACK.INI's UTC offset, or UTC with a trailing Z (isUtc); years 1900
// to 2099. The time as counted by platform/CivilTime.
bool parseStartTime(std::string text, CivilMicros& start, bool& isUtc);
inline constexpr const char* StartTimeForm = "YYYY-MM-DDTHH:MM:SS, local time, or UTC with a trailing Z; years 1900 to 2099";
// The value of --threads: a whole number of threads in decimal digits,
// 1 to MaxBatchThreads.
constexpr unsigned MaxBatchThreads = 256;
bool parseThreadCount(const std::string& text, unsigned& threads);
// The help line of --threads, the same for every command that takes it.
extern const char* const ThreadsHelp;
// One of the display kinds the tracker runs on (not "none").
bool parseAdapterOption(const std::string& text, AdapterKind& adapter);
Int16 displayKindOf(AdapterKind adapter);
// The file name of a path, with which the element file is opened.
std::string plainFileName(const std::string& path);
// The name of an orbit mean-elements object as a two-line file's name line
// gives it: at most 16 characters, without trailing blanks.
std::string ommSetName(const std::string& objectName);

// The element set that the F2 dialog's search finds for a name (in any
// case), converted to the propagator's units. An orbit mean-elements
// message (CSV, XML, JSON or KVN, told by its content) is read with the
// full precision of its values.
enum class ElementLookup { Found, FileMissing, NotFound, Faulty };
// nameLine, when given, receives the record's whole name line (object
// name) without outer blanks.
ElementLookup findElementSet(FileSystem& files, const std::string& path, const std::string& name,
                             RecordMessages& messages, ElementSet& elements, std::string& recordName,
                             std::string* nameLine = nullptr);

// Reports a lookup that failed, in the program's words: "File X not
// found!", "Satellite 'X' not found!", "Problems with data in file X".
std::string elementLookupMessage(ElementLookup result, const std::string& path, const std::string& name);

// One record of an element file (a two-line file or an orbit
// mean-elements message) as the batch commands see it.
struct CatalogueRecord {
    int recordNumber = 0;   // 1 for the first record of the file
    std::string name;       // the whole name line (object name), without outer blanks
    std::string setName;    // the name as the F2 dialog shows it: at most 16 characters
    std::optional<long> catalogueNumber;  // of line 1 (Alpha-5 too); none when unreadable
    bool usable = false;
    // The messages of the record's checks (why it cannot be used).
    std::vector<std::string> problems;
    ElementSet elements;  // converted to the propagator's units when usable
};

// Every record of a file, faulty ones included (a two-line record whose
// lines are cut off or damaged, an object the program cannot use).
struct ElementCatalogue {
    bool fileFound = false;
    std::string error;                  // the file as a whole cannot be read
    std::vector<std::string> problems;  // objects of a message left out as unreadable
    std::vector<CatalogueRecord> records;
};
ElementCatalogue readElementCatalogue(FileSystem& files, const std::string& path);

// The satellite that --satellite names, in this order: "*" the first
// record and "*N" the N-th; a catalogue number (digits, or Alpha-5 as in
// A0001); a name equal to the whole name line (outer blanks aside, in any
// case); a text found inside one name line only (in any case). Several
// sets with that number, that name or that text are refused with the
// candidates. Found only for a usable record; Faulty for a record that
// matches but cannot be used (its problems say why).
enum class SatelliteLookupResult { Found, NotFound, Ambiguous, Faulty };
struct SatelliteChoice {
    SatelliteLookupResult result = SatelliteLookupResult::NotFound;
    std::size_t index = 0;                // the record found (or faulty)
    std::vector<std::size_t> candidates;  // every record that matched
};
SatelliteChoice chooseSatellite(const ElementCatalogue& catalogue, const std::string& wanted);

// The lines that explain a choice that found no set, without the command's
// name: "Satellite 'X' not found!", the candidates (at most 10, with their
// numbers and names, then how many more), or the faulty record's problems
// and "Problems with data in file F".
std::vector<std::string> satelliteChoiceMessage(const ElementCatalogue& catalogue, const SatelliteChoice& choice,
                                                const std::string& path, const std::string& wanted);

// The whole lookup of a command's --elements FILE --satellite NAME: the
// record found, or nothing after the lines that say why.
std::optional<CatalogueRecord> lookUpSatellite(FileSystem& files, const std::string& path, const std::string& wanted,
                                               std::vector<std::string>& messageLines);

}  // namespace zentrack

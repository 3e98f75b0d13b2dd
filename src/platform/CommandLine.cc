/*
 * Turns argv into a CommandLineOptions, and supplies the default front end, a hint for a misspelt
 * command, and the help and version texts. parseCommandLine splits each option into name and
 * value, hands both to applyOption, and gathers the other words into the DOS command text.
 * Refusals travel as UsageError to the one handler in parseCommandLine, which stores the message
 * in the error field, so a caller has to test that field before using the rest. Checks that span
 * several options run after the loop, whatever order the options came in.
 */
#include "platform/CommandLine.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/UpperCase.h"

#ifndef ZENTRACK_VERSION_TEXT
// A build that sets this itself must give a quoted string, since versionText appends it to a
// std::string.
#define ZENTRACK_VERSION_TEXT "9049"
#endif

namespace zentrack {
namespace {

// Thrown and caught within this file only; the message is complete text for the user.
struct UsageError {
    std::string message;
};

// Reads in binary, so the key script parser gets the bytes as they are in the file. A failed open
// and a read error give the same message.
std::string readKeyFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw UsageError{"cannot read the key file " + path};
    std::string contents(std::istreambuf_iterator<char>(in), {});
    if (in.bad()) throw UsageError{"cannot read the key file " + path};
    return contents;
}

// Checks one option and stores its value. A repeated option such as --display simply overwrites
// the earlier value; only the two key options refuse a repeat, through the two flags that the
// caller keeps for the whole parse.
void applyOption(CommandLineOptions& options, const std::string& name, const std::string& value, bool hasValue,
                 bool& keysFileSeen, bool& keysSeen) {
    // Tests whether a value was given, not whether it has any text: "--data-dir=" passes, while
    // "--data-dir" as the last argument is refused. Options that cannot use an empty value test
    // for that themselves.
    auto needValue = [&](const char* form) {
        if (!hasValue) throw UsageError{"option " + name + " needs a value: " + form};
    };
    // Refuses "--help=1", and "--help=" too, because the '=' alone counts as a value.
    auto noValue = [&] {
        if (hasValue) throw UsageError{"option " + name + " takes no value"};
    };

    if (name == "--display") {
        needValue("--display=window|terminal|headless");
        if (value == "window") options.display = DisplayChoice::Window;
        else if (value == "headless") options.display = DisplayChoice::Headless;
        else if (value == "terminal") options.display = DisplayChoice::Terminal;
        else throw UsageError{"unknown display \"" + value + "\" (use --display=window, terminal or headless)"};
        // Without this mark, display merely holds its initial Window and says nothing about the
        // user's wish.
        options.displayGiven = true;
    } else if (name == "--terminal-graphics") {
        needValue("--terminal-graphics=halfblocks|sixel|auto");
        if (value == "halfblocks") options.terminalGraphics = TerminalGraphics::HalfBlocks;
        else if (value == "sixel") options.terminalGraphics = TerminalGraphics::Sixel;
        else if (value == "auto") options.terminalGraphics = TerminalGraphics::Auto;
        else throw UsageError{"unknown terminal graphics \"" + value + "\" (use halfblocks, sixel or auto)"};
    } else if (name == "--keys" || name == "--keys-file") {
        needValue(name == "--keys" ? "--keys=SCRIPT" : "--keys-file=FILE");
        // Picks the flag of the option at hand, so a repeat of the same option is told apart from
        // a mix of the two.
        bool& seen = name == "--keys" ? keysSeen : keysFileSeen;
        if (seen) throw UsageError{"option " + name + " is given twice"};
        seen = true;
        // The flag has been set just above, so the second of the two options fails here in either
        // order.
        if (keysSeen && keysFileSeen) throw UsageError{"give either --keys or --keys-file, not both"};
        // Script errors are turned into UsageError because parseCommandLine catches nothing else.
        // The UsageError that readKeyFile throws is a different type and passes this handler
        // untouched.
        try {
            options.keys = name == "--keys" ? parseKeyScript(value) : parseKeyScriptFile(readKeyFile(value));
        } catch (const KeyScriptError& e) {
            // An error in a script file is prefixed with the file's path; one in an inline script
            // stands alone.
            throw UsageError{name == "--keys" ? std::string(e.what()) : value + ": " + e.what()};
        }
        options.keysGiven = true;
    } else if (name == "--clock") {
        needValue("--clock=YYYY-MM-DDTHH:MM:SS");
        // An empty result means the text was refused. The field is empty when --clock is absent
        // too, so only the error tells the two apart.
        options.clockStart = parseClockStart(value);
        if (!options.clockStart)
            throw UsageError{"bad clock \"" + value + "\": use --clock=YYYY-MM-DDTHH:MM:SS, a date from 1980 to 2099"};
    } else if (name == "--adapter") {
        needValue("--adapter=vga|ega|ega200|hercules|cga|none");
        if (!parseAdapterKind(value, options.adapter))
            throw UsageError{"unknown adapter \"" + value + "\" (use vga, ega, ega200, hercules, cga or none)"};
    } else if (name == "--printer") {
        needValue("--printer=PATH or --printer='|COMMAND'");
        // A lone "|" announces a pipe but names no command to run.
        if (value.empty() || value == "|") throw UsageError{"option --printer needs a file name or |COMMAND"};
        options.printer = value;
    } else if (name == "--data-dir") {
        needValue("--data-dir=DIR");
        // An empty value is let through on purpose, unlike for --work-dir: it is a setting of its
        // own, distinct from the option being absent.
        options.dataDir = value;
    } else if (name == "--work-dir") {
        needValue("--work-dir=DIR");
        if (value.empty()) throw UsageError{"option --work-dir needs a folder"};
        options.workDir = value;
    } else if (name == "--site") {
        needValue("--site=LAT,LON[,ELEV_M] or --site=CITY");
        // Only an empty or all-blank value is refused here; whether the text is a usable position
        // or city is not checked at this point.
        if (value.find_first_not_of(' ') == std::string::npos) throw UsageError{"option --site needs a site"};
        options.site = value;
    } else if (options.track && (name == "--elements" || name == "--base-url" || name == "--timeout")) {
        // These three names are known only when options.track is set, which parseCommandLine does
        // before the first argument. Otherwise they end in the unknown option error below. The
        // values are kept as text, so a timeout that is not a number is not noticed here.
        needValue(name == "--elements" ? "--elements=FILE" : name == "--base-url" ? "--base-url=URL" : "--timeout=S");
        if (value.empty()) throw UsageError{"option " + name + " needs a value"};
        (name == "--elements" ? options.trackElements : name == "--base-url" ? options.trackBaseUrl
                                                                              : options.trackTimeout) = value;
    } else if (name == "--user-dir") {
        noValue();
        options.userDir = true;
    } else if (name == "--deep-space") {
        noValue();
        options.deepSpace = true;
    } else if (name == "--help") {
        noValue();
        options.help = true;
    } else if (name == "--version") {
        noValue();
        options.version = true;
    } else {
        // Every name that no branch took ends here, a bare "--" included.
        throw UsageError{"unknown option " + name + " (see --help)"};
    }
}

// The options that take no value; every other option takes one, after '='
// or as the next argument.
bool isFlagOption(const std::string& name) {
    // Keep this list in step with the branches of applyOption that call noValue. A flag missing
    // here would swallow the next argument as its value and then be refused for having one.
    return name == "--user-dir" || name == "--deep-space" || name == "--help" || name == "--version";
}

}  // namespace

CommandLineOptions parseCommandLine(int argc, char** argv, bool track) {
    CommandLineOptions options;
    options.track = track;
    std::string text;
    bool keysFileSeen = false, keysSeen = false;
    try {
        // The words that are neither options nor option values are the DOS
        // command text; the first of them is the satellite of track.
        for (int i = track ? 2 : 1; i < argc; ++i) {
            // A null entry is treated as an empty word, since a std::string cannot be built from a
            // null pointer.
            std::string arg = argv[i] ? argv[i] : "";
            if (arg.rfind("--", 0) == 0) {
                // The first '=' splits, so "--printer=a=b" gives the value "a=b". With no '=' the
                // position is npos and substr returns the whole argument as the name.
                const std::size_t eq = arg.find('=');
                const std::string name = arg.substr(0, eq);
                const bool inlineValue = eq != std::string::npos;
                std::string value = inlineValue ? arg.substr(eq + 1) : "";
                bool hasValue = inlineValue;
                // The next argument is taken as the value whatever it looks like, even if it
                // starts with "--". Stepping i here also keeps it out of the command text:
                // "--display headless /EGA" leaves only "/EGA" as text.
                if (!inlineValue && !isFlagOption(name) && i + 1 < argc) {
                    value = argv[++i] ? argv[i] : "";
                    hasValue = true;
                }
                applyOption(options, name, value, hasValue, keysFileSeen, keysSeen);
                continue;
            }
            // Only the first plain word becomes the satellite, with its letter case kept; later
            // words go to the command text. A name of several words therefore has to arrive as one
            // quoted argument.
            if (track && !options.trackSatellite) {
                if (arg.find_first_not_of(' ') == std::string::npos) throw UsageError{"track needs a satellite"};
                options.trackSatellite = arg;
                continue;
            }
            if (!text.empty()) text += ' ';
            text += arg;
        }
        // Asking for help or the version needs no satellite, so "track --help" is accepted.
        if (track && !options.trackSatellite && !options.help && !options.version)
            throw UsageError{"track needs a satellite: a catalogue number or a name"};
        // Since display starts as Window, a key script without any --display is refused as well.
        if (options.keysGiven && options.display != DisplayChoice::Headless)
            throw UsageError{"a key script needs --display=headless"};
        if (options.workDir && options.userDir) throw UsageError{"give either --work-dir or --user-dir, not both"};
    } catch (const UsageError& e) {
        // Parsing stops at the first error. Fields set before it keep their values, and the words
        // gathered so far still become the command text below.
        options.error = e.message;
    }
    // Blanks can lead the text when an argument itself starts with them; trailing blanks stay.
    std::size_t first = text.find_first_not_of(' ');
    text = first == std::string::npos ? "" : text.substr(first);
    options.commandText = upper(text);
    return options;
}

namespace {

// The number of one-letter insertions, deletions and changes that turn
// one word into the other.
std::size_t editDistance(const std::string& a, const std::string& b) {
    // One row of the usual distance table is enough: before pass i, row[j] is the distance from
    // the first i - 1 letters of a to the first j letters of b.
    std::vector<std::size_t> row(b.size() + 1);
    // Turning an empty word into j letters takes j insertions.
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // Holds the previous row's value for j - 1, which the inner loop has already overwritten
        // by the time it is needed.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            // The three candidates are dropping a letter of a, adding a letter of b, and matching
            // or changing one. At this moment row[j] is still the previous row's value and row[j -
            // 1] is already this row's.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

// Compares letter case exactly, so a word in capitals is not matched to the lower-case names.
std::optional<std::string> mistypedCommand(const std::string& word) {
    // Short words would match by accident: "cat" is only two changes away from "map".
    if (word.size() < 4 || word[0] == '-' || word[0] == '/') return std::nullopt;
    std::optional<std::string> best;
    // One more than the largest distance accepted. "trak" is one letter from "track" and is
    // matched; "help" is three from "map", its nearest command, and gives nothing.
    std::size_t bestDistance = 3;
    for (const char* command : CommandNames) {
        if (word == command) return std::nullopt;
        const std::size_t d = editDistance(word, command);
        // The strict comparison keeps the earlier entry of CommandNames when two are equally near.
        if (d < bestDistance) bestDistance = d, best = command;
    }
    return best;
}

std::optional<DisplayChoice> defaultDisplayChoice(const DisplayEnvironment& env) {
    // A graphical display alone is not enough: a build without the window front end goes on to the
    // terminal test.
    if (env.graphicalDisplay && env.windowBuilt) return DisplayChoice::Window;
    if (env.terminal) return DisplayChoice::Terminal;
    return std::nullopt;
}

DisplayEnvironment hostDisplayEnvironment(bool windowBuilt) {
    // A variable that is set but empty counts as not set.
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    DisplayEnvironment env;
    env.graphicalDisplay = set("DISPLAY") || set("WAYLAND_DISPLAY");
    // Both ends must be terminals, so redirecting either input or output rules this front end out.
    env.terminal = ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO);
    env.windowBuilt = windowBuilt;
    return env;
}

std::string versionText() { return std::string("ZENTRACK ") + ZENTRACK_VERSION_TEXT; }

// The adjacent literals join into one string, so each line needs its own "\n". The option forms
// and defaults are written out by hand here and must be changed together with applyOption and the
// initial values in CommandLineOptions.
std::string helpText() {
    return "Usage: zentrack [DOS SWITCHES] [OPTIONS]\n"
           "       zentrack track SATELLITE [--elements FILE] [--base-url URL] [--timeout S]\n"
           "                      [OPTIONS]\n"
           "Tracks the Space Shuttle and Earth satellites on a world map.\n"
           "\n"
           "DOS switches (upper or lower case; words that are neither options nor option\n"
           "values, so that a value such as --data-dir /srv/data switches nothing on):\n"
           "  /EGA   display detection starts at the EGA step\n"
           "  /CGA   display detection uses only the CGA step\n"
           "  /M     monochrome colours even on a colour display\n"
           "  /EUR   the map is centred on Europe instead of the USA\n"
           "  /S     the shuttle symbol for every mission\n"
           "  /R     resume the last mission at once\n"
           "\n"
           "Options (the value also as the next word: --display headless):\n"
           "  --display=window|terminal|headless\n"
           "                              the front end (default: window with a graphical\n"
           "                              display, else terminal)\n"
           "  --terminal-graphics=halfblocks|sixel|auto\n"
           "                              how the terminal shows the map (default: auto,\n"
           "                              sixel where the terminal has it)\n"
           "  --adapter=vga|ega|ega200|hercules|cga|none\n"
           "                              graphics modes the display accepts (default: vga)\n"
           "  --printer=PATH              printer output, appended to (default: ZENTRACK.PRN)\n"
           "  --printer='|COMMAND'        printer output piped to a command\n"
           "  --data-dir=DIR              folder of ZENTRACK.MAP and ZENTRACK.CTY when the\n"
           "                              working folder has none, instead of the XDG data\n"
           "                              folders; --data-dir= looks nowhere else\n"
           "  --work-dir=DIR              run in DIR instead of the current folder\n"
           "  --user-dir                  run in $XDG_CONFIG_HOME/zentrack (~/.config/zentrack);\n"
           "                              either creates the folder when missing and copies\n"
           "                              the sample *.TXT files and ZENTRACK.CTY into it\n"
           "  --clock=YYYY-MM-DDTHH:MM:SS start the DOS clock at this local time\n"
           "  --site=LAT,LON[,ELEV_M]     the observer's site: degrees north and east, metres\n"
           "                              (0 when left out)\n"
           "  --site=CITY                 the first city of ZENTRACK.CTY whose name holds\n"
           "                              CITY, as the F10 site dialog searches; the site\n"
           "                              is taken as if chosen there and saved on quit\n"
           "  --keys=SCRIPT               the headless key script\n"
           "  --keys-file=FILE            the headless key script from a file ('#' comments)\n"
           "  --deep-space                the revised SGP4 model (AIAA 2006-6753): the\n"
           "                              deep-space equations (lunar-solar terms,\n"
           "                              resonances) for periods of 225 minutes and more,\n"
           "                              and near-Earth sets of eccentricity 1e-4 and less\n"
           "                              and near decay change too; off by default: the\n"
           "                              classic model, near-Earth SGP4 for every set;\n"
           "                              both with the WGS-72 (old) constants\n"
           "  --help                      this text\n"
           "  --version                   the program version\n"
           "\n"
           "Key script tokens, separated by blanks:\n"
           "  ENTER ESC SPACE BKSP TAB QUOTE F1..F12 UP DOWN LEFT RIGHT HOME END PGUP PGDN INS DEL\n"
           "  \"text\"       types each character up to the closing quote\n"
           "  wait:S       lets S seconds of virtual time pass with no key\n"
           "  shot:PATH    writes a PNG of the screen\n"
           "  text:PATH    writes a text dump of the screen\n"
           "\n"
           "zentrack track SATELLITE starts straight into the tracking display of a\n"
           "satellite: a catalogue number (Alpha-5 too) or a name, found in the *.TXT\n"
           "files of the working folder when one holds a set less than 2 days from the\n"
           "program clock, else fetched as 'zentrack elements fetch' does into\n"
           "<catalogue number>.TXT (--base-url and --timeout as for elements fetch).\n"
           "--elements FILE takes the set from FILE.\n"
           "\n"
           "Batch commands:\n"
           "  zentrack ephemeris ...      prints the orbit of an element set or of the\n"
           "                              simple model as CSV (zentrack ephemeris --help)\n"
           "  zentrack passes ...         predicts the passes over the observer's site\n"
           "                              (zentrack passes --help)\n"
           "  zentrack follow ...         points an antenna rotator and tunes a radio\n"
           "                              through hamlib's rotctld and rigctld during\n"
           "                              the passes (zentrack follow --help)\n"
           "  zentrack map --out FILE ...  a world map picture with the ground track,\n"
           "                              footprint and day and night (zentrack map --help)\n"
           "  zentrack elements fetch (--group NAME | --catnr N,... | --name TEXT |\n"
           "                           --intdes YYYY-NNN | --url URL --out FILE) [--force]\n"
           "                              downloads current element sets into a *.TXT file\n"
           "  zentrack elements convert FILE [--out FILE]\n"
           "                              the same from a local OMM file (CSV, XML, JSON,\n"
           "                              KVN); options: zentrack elements --help\n"
           "\n"
           "Exit status: 0 normal end, 1 after a fatal screen, 2 bad command line,\n"
           "3 key script used up.\n";
}

}  // namespace zentrack

// The command line: "--" options for the front end and host services, and
// the DOS command text (the words that are neither options nor option
// values) in which the program looks for its switches (/EGA /CGA /M /EUR /S
// /R).
#pragma once

#include <optional>
#include <string>

#include "platform/CivilTime.h"
#include "platform/KeyScript.h"
#include "platform/VirtualDisplay.h"

namespace zentrack {

enum class DisplayChoice { Window, Headless, Terminal };
// How the terminal front end shows the graphics modes: sixel where the
// terminal says it has sixel graphics, else Unicode half blocks.
enum class TerminalGraphics { Auto, HalfBlocks, Sixel };

// What the host offers for the default front end.
struct DisplayEnvironment {
    bool graphicalDisplay = false;  // DISPLAY or WAYLAND_DISPLAY set
    bool terminal = false;          // standard input and output are terminals
    bool windowBuilt = true;        // this build has the window front end
};
// The front end when --display is not given: the window with a graphical
// display, else the terminal; empty when there is neither.
std::optional<DisplayChoice> defaultDisplayChoice(const DisplayEnvironment& env);
// The host's DisplayEnvironment (windowBuilt as given).
DisplayEnvironment hostDisplayEnvironment(bool windowBuilt);

struct CommandLineOptions {
    // The arguments that are not "--" options, joined by blanks, leading
    // blanks removed, a-z turned to capitals.
    std::string commandText;
    DisplayChoice display = DisplayChoice::Window;
    // --display given: 'display' is the user's choice; otherwise the
    // front end is chosen by defaultDisplayChoice().
    bool displayGiven = false;
    TerminalGraphics terminalGraphics = TerminalGraphics::Auto;
    AdapterKind adapter = AdapterKind::Vga;
    // Where the DOS clock starts (local time); empty: the host's local time.
    std::optional<CivilMicros> clockStart;
    // The headless key script, already parsed (from --keys or --keys-file).
    KeyScript keys;
    bool keysGiven = false;
    // A file path to append to, or "|COMMAND" to pipe to.
    std::string printer = "ZENTRACK.PRN";
    // --data-dir: empty optional when not given; an empty text turns the
    // data-folder fallback off.
    std::optional<std::string> dataDir;
    // --work-dir: the folder to run in instead of the current one.
    std::optional<std::string> workDir;
    // --user-dir: run in the user's config folder (XDG_CONFIG_HOME/zentrack).
    bool userDir = false;
    // --deep-space: element sets of 225 minutes and more take the
    // deep-space SGP4 equations.
    bool deepSpace = false;
    // --site: LAT,LON[,ELEV_M] or a city of the city file, as given; it
    // takes effect as if chosen in the site dialog.
    std::optional<std::string> site;
    // zentrack track SATELLITE: the command line of track, with its own
    // options --elements, --base-url and --timeout (as given).
    bool track = false;
    std::optional<std::string> trackSatellite, trackElements, trackBaseUrl, trackTimeout;
    bool help = false;
    bool version = false;
    // Non-empty when the command line cannot be used: the message to print
    // before ending with exit status 2.
    std::string error;
};

// Every option takes its value after '=' or as the next argument
// (--display=headless, --display headless), but for --user-dir,
// --deep-space, --help and --version, which take none. With track,
// argv[1] is "track" and the first word that is neither an option nor an
// option value is the satellite.
CommandLineOptions parseCommandLine(int argc, char** argv, bool track = false);

// The names of the commands that a first word can start.
inline constexpr const char* CommandNames[] = {"ephemeris", "passes", "elements", "track", "map", "follow"};
// The command that a first word of four letters or more is a slip of
// (within two letters of it), as for "pases"; nothing for a command itself,
// an option, a DOS switch or a word too far from every command.
std::optional<std::string> mistypedCommand(const std::string& word);

// The --help text (several lines, ending with a line end).
std::string helpText();
// The --version text: "ZENTRACK 9049".
std::string versionText();

}  // namespace zentrack

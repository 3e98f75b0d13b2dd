// The command line: "--" options for the front end and host services, and
// the DOS command text (everything else) in which the program looks for its
// switches (/EGA /CGA /M /EUR /S /R).
#pragma once

#include <optional>
#include <string>

#include "platform/CivilTime.h"
#include "platform/KeyScript.h"
#include "platform/VirtualDisplay.h"

namespace zentrack {

enum class DisplayChoice { Window, Headless };

struct CommandLineOptions {
    // The arguments that are not "--" options, joined by blanks, leading
    // blanks removed, a-z turned to capitals.
    std::string commandText;
    DisplayChoice display = DisplayChoice::Window;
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
    bool help = false;
    bool version = false;
    // Non-empty when the command line cannot be used: the message to print
    // before ending with exit status 2.
    std::string error;
};

CommandLineOptions parseCommandLine(int argc, char** argv);

// The --help text (several lines, ending with a line end).
std::string helpText();
// The --version text: "ZENTRACK 9049".
std::string versionText();

}  // namespace zentrack

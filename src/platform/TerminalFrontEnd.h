// The terminal front end (--display=terminal): shows the virtual display in
// the terminal the program was started from (text mode as coloured text,
// graphics modes in Unicode half blocks or as a sixel picture), reads the
// terminal's keys raw, and runs the DOS clock on the host's local time.
//
// It takes the terminal (alternate screen, raw input, hidden cursor) for
// the run and gives it back on every way out: the normal end, the fatal
// screens, SIGINT, SIGTERM and SIGHUP (which end the program as closing
// the window does), a second such signal (at once), an uncaught exception,
// and while the DOS shell runs. A resize (SIGWINCH) redraws at once.
#pragma once

#include <memory>

namespace zentrack {

class FrontEnd;
class VirtualDisplay;
struct CommandLineOptions;

std::unique_ptr<FrontEnd> makeTerminalFrontEnd(const CommandLineOptions& options, VirtualDisplay& display);

}  // namespace zentrack

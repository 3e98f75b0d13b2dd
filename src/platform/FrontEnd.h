// A front end supplies the keyboard, the DOS clock and the command
// interpreter for a run, and shows the virtual display (in a window) or
// plays a key script against it (headless).
#pragma once

#include <memory>
#include <stdexcept>

#include "platform/CommandInterpreter.h"
#include "platform/CommandLine.h"
#include "platform/DosClock.h"
#include "platform/Keyboard.h"
#include "platform/VirtualDisplay.h"

namespace zentrack {

class FrontEnd {
public:
    virtual ~FrontEnd() = default;
    virtual Keyboard& keyboard() = 0;
    virtual DosClock& clock() = 0;
    virtual CommandInterpreter& shell() = 0;
    // True once the user or a signal asked the program to end, for waits
    // outside the keyboard (the printer) to give up at once.
    virtual bool quitPending() const { return false; }
};

// The chosen front end cannot start (no graphical display, a build
// without the window); the message says what to do instead.
class FrontEndError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::unique_ptr<FrontEnd> makeHeadlessFrontEnd(const CommandLineOptions& options, VirtualDisplay& display);
// The terminal front end (TerminalFrontEnd.h); throws FrontEndError when
// standard input and output are not a terminal.
std::unique_ptr<FrontEnd> makeTerminalFrontEnd(const CommandLineOptions& options, VirtualDisplay& display);

}  // namespace zentrack

#if defined(ZENTRACK_HAVE_WINDOW)
#include "platform/SdlFrontEnd.h"
#endif

namespace zentrack {

// The front end that the options choose. Throws FrontEndError when it
// cannot start. Defined here because only programs linked with the window
// library (which defines ZENTRACK_HAVE_WINDOW) can make a window; static
// so that each translation unit keeps the choice it was compiled with.
[[maybe_unused]] static inline std::unique_ptr<FrontEnd> makeFrontEnd(const CommandLineOptions& options,
                                                                       VirtualDisplay& display) {
#if defined(ZENTRACK_HAVE_WINDOW)
    constexpr bool windowBuilt = true;
#else
    constexpr bool windowBuilt = false;
#endif
    DisplayChoice choice = options.display;
    DisplayEnvironment env;
    if (!options.displayGiven) {
        env = hostDisplayEnvironment(windowBuilt);
        auto chosen = defaultDisplayChoice(env);
        if (!chosen) throw FrontEndError("no graphical display and no terminal; use --display=headless");
        choice = *chosen;
    }
    if (choice == DisplayChoice::Headless) return makeHeadlessFrontEnd(options, display);
    if (choice == DisplayChoice::Terminal) return makeTerminalFrontEnd(options, display);
#if defined(ZENTRACK_HAVE_WINDOW)
    try {
        return makeWindowFrontEnd(options, display);
    } catch (const FrontEndError&) {
        // A display that is set but cannot be reached (a stale DISPLAY over
        // SSH): the terminal, when there is one and no front end was asked for.
        if (options.displayGiven || !env.terminal) throw;
        return makeTerminalFrontEnd(options, display);
    }
#else
    throw FrontEndError("this build has no window front end; use --display=terminal or --display=headless");
#endif
}

}  // namespace zentrack

// The window front end (SDL2): shows the virtual display in a resizable
// window with a 4:3 picture, turns key events into DOS key texts, runs the
// DOS clock on the host's local time. Only SdlFrontEnd.cc includes SDL.
#pragma once

#include <memory>

namespace zentrack {

class FrontEnd;
class VirtualDisplay;
struct CommandLineOptions;

// Opens the window; throws FrontEndError when SDL cannot open one (for
// example without a graphical display).
std::unique_ptr<FrontEnd> makeWindowFrontEnd(const CommandLineOptions& options, VirtualDisplay& display);

}  // namespace zentrack

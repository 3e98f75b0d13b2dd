/*
 * Works down a table of display settings until the screen accepts a mode. A command switch only
 * moves the starting row. Each try writes its row into the shared display state before asking for
 * the mode, so that state describes the last row tried, and the detected flag tells whether it
 * holds.
 */
#include "shell/DisplayDetection.h"

namespace zentrack {

namespace {

struct DetectionStep {
    DisplayKind kind;
    GraphicsMode mode;
    Int16 textRows;
    bool setsAspect;  // the EGA low-resolution step keeps the EGA step's aspect
    float circleAspect;
    Int16 launchLeadSeconds;
    Int16 panelRow;
    Int16 symbolRowFirst, symbolRowLast;
    bool colourBefore;  // colour on before the mode is tried
};

// Positions matter: /EGA starts at index 1 and /CGA at the last row. LowRes640x200 appears twice,
// so the kind alone does not tell 16 colours from 2.
constexpr DetectionStep steps[] = {
    {Vga640x480, GraphicsMode::G640x480x16, 30, true, 1.0f, 30, 26, 0, 14, true},
    {Ega640x350, GraphicsMode::G640x350x16, 25, true, 0.729f, 30, 21, 0, 14, true},
    {LowRes640x200, GraphicsMode::G640x200x16, 25, false, 0.729f, 60, 21, 0, 14, false},
    {Hercules720x348, GraphicsMode::G720x348x2, 25, true, 1.0f, 60, 21, 0, 14, false},
    {LowRes640x200, GraphicsMode::G640x200x2, 25, true, 0.417f, 60, 21, 2, 12, false},
};

// A refused step is not undone; the next one overwrites it, except for the aspect when setsAspect
// is false. After a refused EGA step, 0.729 thus carries into the low-resolution step.
bool tryStep(Context& ctx, const DetectionStep& step) {
    DisplayConfig& d = ctx.state.display;
    if (step.colourBefore) d.colourOn = 1;
    d.kind = step.kind;
    d.graphicsMode = step.mode;
    d.textRows = step.textRows;
    if (step.setsAspect) d.circleAspect = step.circleAspect;
    d.launchLeadSeconds = step.launchLeadSeconds;
    d.panelRow = step.panelRow;
    d.symbolRowFirst = step.symbolRowFirst;
    d.symbolRowLast = step.symbolRowLast;
    if (!ctx.platform.screen.setMode(step.mode)) return false;
    if (!step.colourBefore) d.colourOn = 0;
    return true;
}

}  // namespace

bool detectDisplay(Context& ctx) {
    const std::string& command = ctx.state.commandText;
    std::size_t first = 0;
    std::size_t last = std::size(steps) - 1;
    // /EGA wins when both switches are present.
    if (command.find("/EGA") != std::string::npos) {
        first = 1;
    } else if (command.find("/CGA") != std::string::npos) {
        first = last;
    }
    for (std::size_t i = first; i <= last; ++i) {
        if (tryStep(ctx, steps[i])) {
            ctx.state.display.detected = true;
            return true;
        }
    }
    ctx.state.display.kind = NoDisplay;
    ctx.state.display.detected = false;
    return false;
}

std::string displayLine(const ProgramState& state) {
    if (!state.display.detected) return "display 0 none 0";
    return "display " + std::to_string(state.display.kind) + " " +
           graphicsModeName(state.display.graphicsMode) + " " + std::to_string(state.display.colourOn);
}

}  // namespace zentrack

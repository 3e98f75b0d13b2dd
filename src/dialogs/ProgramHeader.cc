// Program header and title screen.
#include "dialogs/ProgramHeader.h"

#include "timekeeping/EntryFields.h"
#include "timekeeping/ProgramClock.h"

namespace zentrack {

// The clock is read before updateUtcTimeLine so that the line is built from the new reading.
void drawProgramHeader(Context& ctx) {
    ProgramState& state = ctx.state;
    const ColourTable& colours = state.colours;
    setColour(ctx, colours.LightMagenta);
    centreText(ctx, "Program ZENTRACK", 2, 1, 80);
    setColour(ctx, colours.Yellow);
    centreText(ctx, "Space Shuttle and Satellite Orbit Simulation", 4, 1, 80);
    setColour(ctx, colours.Brown);
    centreText(ctx, " Version " + std::to_string(state.programVersion) + " ", 5, 1, 80);
    readClock(ctx);
    updateUtcTimeLine(state);
}

void drawMenuHeader(Context& ctx) {
    drawProgramHeader(ctx);
    // clockRow stays in the shared state after the call, so it must be set before the clock lines
    // are drawn.
    ctx.state.clockRow = 7;
    drawClockLine(ctx);
}

void drawTitleScreen(Context& ctx) {
    drawProgramHeader(ctx);
    setColour(ctx, ctx.state.colours.BrightWhite);
    centreText(ctx, makersNoticeLines[0], 6, 1, 80);
    centreText(ctx, makersNoticeLines[1], 7, 1, 80);
    // Two rows lower than in the menus, because the notice takes rows 6 and 7.
    ctx.state.clockRow = 9;
    drawClockLine(ctx);
}

}  // namespace zentrack

#include "shell/FatalScreens.h"

#include "timekeeping/NumberFormat.h"

namespace zentrack {

int endAfterKey(Context& ctx) {
    // Whatever ends the wait (a key, the end of a key script, a quit
    // request, or a second failure while the screen waits) ends the
    // program as a fatal screen does: nothing is left to trap it.
    try {
        waitKey(ctx);
    } catch (...) {
    }
    try {
        ctx.platform.screen.clearScreen();
    } catch (...) {
    }
    return 1;
}

int unrecognisedDisplayScreen(Context& ctx) {
    Screen& screen = ctx.platform.screen;
    screen.setMode(GraphicsMode::Text80);
    screen.print("\a\n");
    screen.print("Sorry, ZENTRACK cannot recognize your monitor type ...\n");
    screen.print("\n");
    screen.print("If you are using a Hercules Graphics Card, run MSHERC first!\n");
    screen.print("\n");
    screen.print("Press any key to return to DOS ... ");
    return endAfterKey(ctx);
}

int runtimeErrorScreen(Context& ctx, int errorNumber) {
    Screen& screen = ctx.platform.screen;
    setColour(ctx, ctx.state.colours.LightRed);
    screen.print("\n");
    screen.print(std::string(RuntimeName) + " Error = " + formatGeneral(errorNumber) + "\a\n");
    screen.print("\n");
    screen.print("Press any key to return to DOS ... ");
    return endAfterKey(ctx);
}

}  // namespace zentrack

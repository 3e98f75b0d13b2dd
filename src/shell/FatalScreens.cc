#include "shell/FatalScreens.h"

#include "timekeeping/NumberFormat.h"

namespace zentrack {

int endAfterKey(Context& ctx) {
    try {
        waitKey(ctx);
    } catch (const ScriptExhausted&) {
        // The end of a key script at a fatal screen still ends as a fatal
        // screen does.
    } catch (const QuitRequested&) {
    }
    ctx.platform.screen.clearScreen();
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

/*
 * Draws the main menu and polls for keys until one selects the next program step, which is
 * returned to the caller as a Next value. The mission's orbit source and the options in the shared
 * state decide both which lines appear and what some keys do, so labels and key handling have to
 * change together. Some choices only name the next step, others call into the mission flow first,
 * and F6 can change an option and redraw without leaving the loop.
 */
#include "shell/MainMenu.h"

#include "dialogs/ProgramHeader.h"
#include "display/StatusPanel.h"
#include "orbit/ElementDialog.h"
#include "platform/UpperCase.h"
#include "shell/MissionFlow.h"
#include "timekeeping/EntryFields.h"
#include "timekeeping/ProgramClock.h"

namespace zentrack {

namespace {

void drawMenu(Context& ctx, const std::string& resumeText) {
    ProgramState& s = ctx.state;
    Screen& screen = ctx.platform.screen;
    const Mission& m = s.mission;
    screen.clearScreen();
    drawMenuHeader(ctx);

    // Rows are counted as lines are added, so the optional F6 line pushes the rest down. With
    // orbit source 0, F8 is on row 15 and the prompt on row 22; with a source above 0 they are on
    // rows 16 and 23.
    int row = 10;
    auto line = [&](const std::string& key, const std::string& label) { menuLine(ctx, row++, key, -100, label); };
    line("F1", "Program ZENTRACK Demonstration");
    line("F2", "Read NASA/NORAD 2-Line Elements       (from *.TXT File)");
    line("F3", "Read Prior Mission Information        (from *.INI File)");
    line("F4", "Enter New Orbital Information    (Simple Orbital Model)");
    line("F5", m.orbitSource == 0 ? "Adjust Launch Time/Date and/or Orbital Parameters"
                                  : "Adjust Launch Time and/or Launch Date");
    if (m.orbitSource > 0) {
        line("F6", s.options.showMetTimes == 0 ? "Display MET & Launch Times     (now 2-Line Epoch Times)"
                                               : "Display 2-Line Epoch Times     (now MET & Launch Times)");
    }
    line("F8", "Set program TIME and/or DATE");
    line("F9", "DOS Shell             (CAUTION: DOS Version 3.x+ ONLY!)");
    line("F10", "Set ZENTRACK Program Options");
    // Right-aligns the mission text in 39 columns: 8 characters get 31 blanks. The size test comes
    // first because the subtraction is unsigned and would wrap for longer text.
    std::string padding = resumeText.size() < 39 ? std::string(39 - resumeText.size(), ' ') : std::string();
    line("ENTER", "Resume Mission  " + padding + resumeText);
    ++row;
    line("ESC", "Quit ZENTRACK and Save Current Mission");
    ++row;
    selectFunctionPrompt(ctx, row);
}

}  // namespace

// The current mission's title takes precedence over the last one. With both empty, resumeText
// keeps its earlier content, so the caller must pass in the previous text.
void updateResumeText(ProgramState& state, std::string& resumeText) {
    if (!state.mission.title.empty()) {
        resumeText = "(" + state.mission.title + ")";
    } else if (!state.lastMissionTitle.empty()) {
        resumeText = "(" + state.lastMissionTitle + ")";
    }
    resumeText = collapseBlanks(resumeText);
}

Next mainMenu(Context& ctx, bool fromReturn) {
    ProgramState& s = ctx.state;
    if (fromReturn && s.mission.orbitSource == 2) {
        // A successful read makes the source 1; a cancelled one leaves 2 so
        // that the read is tried again next time.
        readElementSet(ctx);
        ctx.platform.screen.setMode(GraphicsMode::Text80);
        ctx.platform.screen.setCursorVisible(false);
    }
    // Built after the element read, so the text reflects the mission as that read left it.
    updateResumeText(s, s.menuResumeText);
    drawMenu(ctx, s.menuResumeText);

    for (;;) {
        std::string key = upper(ctx.platform.keyboard.poll());
        if (key.empty()) {
            refreshClock(ctx, CursorAfterClock::MenuPrompt);
            sleepUntilNextSecond(ctx);
            continue;
        }
        // Single characters are handled before the scan codes because the numbers overlap: a typed
        // semicolon is character 59, the same number as F1.
        if (key.size() == 1) {
            if (key == keys::Escape) return Next::Quit;
            if (key == keys::Enter) return resumeFromMenu(ctx);
            continue;
        }
        // Other scan codes (F7 has no line) leave the menu as it is.
        switch (keys::scanCode(key)) {
        case 59:  // F1
            return Next::StartDemonstration;
        case 60:  // F2
            // The old source must be saved before the next line replaces it.
            s.mission.savedOrbitSource = s.mission.orbitSource;
            s.mission.orbitSource = 1;
            return readElementsThenTrack(ctx);
        case 61:  // F3
            return Next::ReadPriorMission;
        case 62:  // F4
            s.mission.demoRunning = 0;
            return Next::NewOrbitDialog;
        case 63:  // F5
            return Next::AdjustMissionDialog;
        case 64:  // F6
            // F6 has no menu line for this source, so the key merely redraws.
            if (s.mission.orbitSource == 0) {
                drawMenu(ctx, s.menuResumeText);
                continue;
            }
            // An element-set mission without a launch date gets one first.
            if (s.mission.metLaunchDate == 0) return Next::AdjustMissionDialog;
            s.options.showMetTimes = s.options.showMetTimes == 0 ? 1 : 0;
            // The launch texts are updated after the switch flips, and the redraw then changes the
            // F6 label to match.
            updateLaunchTexts(s);
            drawMenu(ctx, s.menuResumeText);
            continue;
        case 66:  // F8
            return Next::TimeDateMenu;
        case 67:  // F9
            return Next::DosShell;
        case 68:  // F10
            return Next::OptionsMenu;
        default:
            continue;
        }
    }
}

}  // namespace zentrack

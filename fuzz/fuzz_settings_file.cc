// libFuzzer target for the settings file reader. The input is the file's
// text. The reader must take any bytes without failing, leave the state in
// one of the outcomes its header names, and what it read must survive a
// write and a second read unchanged: the written file reads back into the
// same file text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "files/SettingsFile.h"
#include "core/ProgramState.h"

namespace {

using namespace zentrack;

void check(bool condition) {
    if (!condition) __builtin_trap();
}

bool hasSmallLetters(const std::string& text) {
    for (char c : text)
        if (c >= 'a' && c <= 'z') return true;
    return false;
}

// The outcomes the reader promises for any text.
void checkOutcome(const ProgramState& s) {
    // An element set named by the file is always read again.
    check(s.mission.orbitSource != 1);
    check(!hasSmallLetters(s.mission.satelliteName));
    check(s.settings.savedLaunchIsLocal == 0 || s.settings.savedLaunchIsLocal == 1);
    // A file without a readable line 7 has no UTC offset: the offset dialog
    // must follow at start-up.
    if (s.settings.savedLaunchIsLocal == 1) check(s.savedMission.utcOffsetRead == -99.0);
    // The site is taken as a whole or not at all; the default state's site
    // already agrees with its radius.
    check(s.site.siteRadiusKm == 6378.135 + s.site.siteElevationM / 1000.0);
    // The time suffix is never left empty once the tenth line was read.
    if (s.settings.fileVersion != 0) check(!s.clockSettings.utcLabel.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    ProgramState first;
    readSettingsText(first, text);
    checkOutcome(first);

    // What was read is written and read again: the second file equals the
    // first, so a saved settings file never changes from run to run.
    const std::string written = settingsFileText(first);
    ProgramState second;
    readSettingsText(second, written);
    checkOutcome(second);
    check(second.settings.fileVersion == second.programVersion);
    check(settingsFileText(second) == written);
    return 0;
}

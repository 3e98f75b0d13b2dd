// libFuzzer target for the map loader. The first byte of the input picks
// the display kind (bits 0-1) and the map centre (bit 2); the rest is the
// map file, of any length. The loader runs as at start-up, with the title
// screen and its progress display, on a keyboard that never has a key.
// Then the outline is drawn on the display's graphics mode.
//
// Checked: the loader reaches the menu with the map loaded, holds one point
// per whole record up to the outline's capacity, keeps every column inside
// one map width (a file column of the map keeps its place on the screen),
// and drawing plots at most one dot per point, none on the frame's edges
// or below the map.
#include <cstddef>
#include <cstdint>
#include <string>

#include "../tests/support/FakePlatform.h"
#include "display/MapData.h"
#include "shell/MapLoading.h"

namespace {

using namespace zentrack;
using namespace zentrack::testing;

void check(bool condition) {
    if (!condition) __builtin_trap();
}

// The display, with every dot the outline plots checked against the map's
// inside: columns 1 to 638 and rows 1 to the row above the frame's bottom.
class CheckingDisplay : public VirtualDisplay {
public:
    using VirtualDisplay::VirtualDisplay;
    void setPixel(int x, int y, int colour) override {
        check(x > 0 && x < 639 && y > 0 && y < insideBottom);
        ++dots;
        VirtualDisplay::setPixel(x, y, colour);
    }
    int insideBottom = 0;
    int dots = 0;
};

// A keyboard on which no key is ever pressed.
class IdleKeyboard : public Keyboard {
public:
    std::string poll() override { return ""; }
};

struct KindSetup {
    Int16 kind;
    AdapterKind adapter;
    GraphicsMode mode;
};

constexpr KindSetup Kinds[] = {
    {Vga640x480, AdapterKind::Vga, GraphicsMode::G640x480x16},
    {Ega640x350, AdapterKind::Ega, GraphicsMode::G640x350x16},
    {Hercules720x348, AdapterKind::Hercules, GraphicsMode::G720x348x2},
    {LowRes640x200, AdapterKind::Cga, GraphicsMode::G640x200x2},
};

Int16 fileColumnOf(const std::string& bytes, std::size_t index) {
    const auto low = static_cast<unsigned char>(bytes[index * 4]);
    const auto high = static_cast<unsigned char>(bytes[index * 4 + 1]);
    return static_cast<Int16>(static_cast<std::uint16_t>(low | (high << 8)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const KindSetup& setup = Kinds[data[0] & 3];
    const bool europe = (data[0] & 4) != 0;
    const std::string mapFile(reinterpret_cast<const char*>(data + 1), size - 1);

    CheckingDisplay display{setup.adapter};
    IdleKeyboard keyboard;
    FakeClock clock;
    MemoryFileSystem files;
    MemoryPrinter printer;
    NullShell shell;
    Platform platform{display, keyboard, clock, files, printer, shell};
    ProgramState state;
    Context ctx{state, platform};
    state.display.kind = setup.kind;
    state.display.graphicsMode = setup.mode;
    state.display.colourOn = setup.kind == Vga640x480 || setup.kind == Ega640x350 ? 1 : 0;
    state.commandText = europe ? "/EUR" : "";
    state.clockSettings.utcOffsetHours = -8;
    files.dataFiles[MapFileName] = mapFile;

    check(loadMap(ctx) == Next::ReturnToMenu);
    check(state.mapLoaded == 1);
    std::size_t whole = mapFile.size() / MapRecordBytes;
    if (whole > static_cast<std::size_t>(MapCapacity)) whole = MapCapacity;
    check(state.map.count == static_cast<Int16>(whole));

    const MapOutline& map = state.map;
    const int bottom = state.display.mapViewBottom;
    for (int i = 1; i <= map.count; ++i) {
        const int column = map.screenX[i];
        check(column > -640 && column < 640);
        const Int16 fileColumn = fileColumnOf(mapFile, static_cast<std::size_t>(i - 1));
        if (fileColumn >= 0 && fileColumn < 640) check(column >= 0);
        // The same file column always lands on the same screen column.
        if (fileColumn == 320) check(column == (europe ? 320 : 480));
    }

    check(display.setMode(setup.mode));
    display.insideBottom = bottom;
    drawMapOutline(ctx);
    check(display.dots <= map.count);
    return 0;
}

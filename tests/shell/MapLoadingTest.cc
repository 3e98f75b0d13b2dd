/*
 * Tests the map loader from raw file bytes to drawn dots, using a fake platform held in memory. A
 * test puts bytes under the map file's name, load() runs loadMap on the fake context, and the
 * checks then read the outline in the program state, the text screen, the exit status and the
 * returned Next value. The bytes must be set before load() unless the test is about a map that is
 * missing or already loaded. Drawing comes last: enterGraphics() has to follow the load before
 * drawMapOutline() can be checked by reading pixels.
 */
#include "shell/MapLoading.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "display/MapData.h"
#include "support/DetectedDisplay.h"
#include "support/FakePlatform.h"

namespace zentrack {
namespace {

using testing::DetectedDisplay;
using testing::FakePlatform;

// Binary mode keeps the bytes unchanged on platforms that translate line ends. A file that cannot
// be opened gives an empty string and no error, so the caller's own check has to notice it, as the
// size assertion on the shipped map does.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The bytes of a map file holding these records.
std::string mapFile(const std::vector<MapRecord>& records) {
    std::string bytes;
    for (const MapRecord& r : records) {
        // A record takes four bytes, column before row, each word with its low byte first. Column
        // 480 is 0x01E0 and becomes E0 01.
        for (Int16 v : {r.fileColumn, r.fileRow}) {
            // Going through the unsigned type makes the shift and mask well defined for negative
            // values: -1 becomes 0xFFFF and is written as FF FF.
            const auto u = static_cast<std::uint16_t>(v);
            bytes += static_cast<char>(u & 0xff);
            bytes += static_cast<char>(u >> 8);
        }
    }
    return bytes;
}

// n records with distinct columns on the equator.
std::string mapFileOf(int n) {
    std::vector<MapRecord> records;
    // Columns start over after 639, so they stay valid map columns for large n, and neighbouring
    // records still differ. Row 175 lands on screen row 200 in the 640x480 mode.
    for (int i = 0; i < n; ++i) records.push_back({static_cast<Int16>(i % 640), 175});
    return mapFile(records);
}

// A detected display with the loader's preconditions, and a keyboard that
// has no key while the map loads.
struct MapLoader : DetectedDisplay {
    explicit MapLoader(Int16 kind = Vga640x480, const std::string& command = "") : DetectedDisplay(kind, command) {
        // More empty polls than any test file has records; should a test
        // reach a key wait by mistake, the key ends it.
        fp.keyboard.idlePollsBeforeKey = 100000;
        fp.keyboard.press("x");
    }
    // Without this call the file does not exist for the loader, which is a different case from
    // setting an empty string.
    void setMap(const std::string& bytes) { fp.files.dataFiles["ZENTRACK.MAP"] = bytes; }
    Next load() { return loadMap(fp.ctx); }
};

std::string shippedMap() { return readFile(std::filesystem::path(ZENTRACK_SOURCE_DATA_DIR) / "ZENTRACK.MAP"); }

// ------------------------------------------------------------ records

TEST(MapLoading, RecordsBecomeScreenPoints) {
    // Without /EUR the column moves 160 to the right and wraps at 640: 479 gives 639 and 480 gives
    // 0. The expected VGA rows follow (fileRow - 15) * 1.25, so 173 gives 197.5 and is rounded to
    // 198, while 169 gives 192.5 and is rounded to 192. The EGA rows follow 138 + (fileRow - 175)
    // * 0.875, and the low resolution rows 80 + (fileRow - 175) * 0.5, with the same rounding of
    // halves to even.
    struct Case { Int16 kind; const char* command; Int16 fileColumn, fileRow; Int16 column, row; bool drawn; };
    const Case cases[] = {
        {Vga640x480, "", 480, 175, 0, 200, false},  // USA centre wraps to column 0: on the frame
        {Vga640x480, "/EUR", 480, 175, 480, 200, true},
        {Vga640x480, "", 479, 175, 639, 200, false},  // right frame edge
        {Vga640x480, "", 0, 175, 160, 200, true},
        {Vga640x480, "", 100, 15, 260, 0, false},    // top frame edge
        {Vga640x480, "", 100, 16, 260, 1, true},
        {Vga640x480, "", 100, 173, 260, 198, true},  // 197.5 rounds to even
        {Vga640x480, "", 100, 169, 260, 192, true},  // 192.5 rounds to even
        {Vga640x480, "", 100, 332, 260, 396, true},
        {Vga640x480, "", 100, 333, 260, 398, false},  // below the map
        {Ega640x350, "", 100, 171, 260, 134, true},   // 134.5
        {Ega640x350, "", 100, 179, 260, 142, true},   // 141.5
        {Ega640x350, "", 100, 15, 260, -2, false},
        {LowRes640x200, "", 100, 174, 260, 80, true},  // 79.5
        {LowRes640x200, "", 100, 176, 260, 80, true},  // 80.5
        {Vga640x480, "/EUR", -1, 175, -1, 200, false},  // a negative column stays off the map
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.command << " " << c.fileColumn << "," << c.fileRow);
        MapLoader loader(c.kind, c.command);
        loader.setMap(mapFile({{c.fileColumn, c.fileRow}}));
        EXPECT_EQ(loader.load(), Next::ReturnToMenu);
        const MapOutline& map = loader.fp.state.map;
        // A point on the frame or off the map is still stored with its coordinates, even -1 or -2.
        // Leaving it out is the business of the drawing step, which the pixel check below covers.
        ASSERT_EQ(map.count, 1);
        // The outline is indexed from 1, so the first record is at index 1.
        EXPECT_EQ(map.screenX[1], c.column);
        EXPECT_EQ(map.screenY[1], c.row);

        loader.enterGraphics();
        drawMapOutline(loader.fp.ctx);
        // A point that must not be drawn has to read as 0, the background, at the very place the
        // outline holds for it.
        EXPECT_EQ(loader.fp.display.readPixel(c.column, c.row), c.drawn ? loader.fp.state.colours.Cyan : 0);
    }
}

// An empty file counts as a successful load: the flag is set and the menu follows, unlike a
// missing file, which ends the program.
TEST(MapLoading, EmptyFileGivesAnEmptyOutline) {
    MapLoader loader;
    loader.setMap("");
    EXPECT_EQ(loader.load(), Next::ReturnToMenu);
    EXPECT_EQ(loader.fp.state.map.count, 0);
    EXPECT_EQ(loader.fp.state.mapLoaded, 1);
}

TEST(MapLoading, PartialRecordAtTheEndIsIgnored) {
    for (int extra : {1, 2, 3}) {
        MapLoader loader;
        // Two records take 8 bytes, so the files are 9, 10 and 11 bytes long. A fourth extra byte
        // would complete a third record.
        loader.setMap(mapFile({{10, 175}, {20, 175}}) + std::string(extra, '\x7f'));
        EXPECT_EQ(loader.load(), Next::ReturnToMenu) << extra;
        EXPECT_EQ(loader.fp.state.map.count, 2) << extra;
    }
}

TEST(MapLoading, StopsAtTheOutlineCapacity) {
    MapLoader loader;
    // 8000 records are more than the outline can hold; the rest of the file is dropped without an
    // error.
    loader.setMap(mapFileOf(8000));
    EXPECT_EQ(loader.load(), Next::ReturnToMenu);
    const MapOutline& map = loader.fp.state.map;
    EXPECT_EQ(map.count, MapCapacity);
    // Record 7550 (file column 7549 % 640 = 509) is the last one stored.
    EXPECT_EQ(map.screenX[MapCapacity], (509 + 160) % 640);
    EXPECT_EQ(map.screenX[1], 160);
}

// ------------------------------------------------------------ progress screen

TEST(MapLoading, ProgressLineCountsInHundredsOfRecords) {
    struct Case { int records; const char* line; };
    // The line changes only at full hundreds, as a share of 7527 records. The count runs one ahead
    // of the records stored, so 99 records already reach 100, and 100 / 7527 gives 1.3. The last
    // full hundred is 7500, or 99.6, for the shipped size and also for 8000 records, because
    // loading stops at the capacity of 7550.
    for (const Case& c : {Case{0, " 0.0"}, Case{98, " 0.0"}, Case{99, " 1.3"}, Case{7527, "99.6"},
                          Case{8000, "99.6"}}) {
        MapLoader loader;
        loader.setMap(mapFileOf(c.records));
        loader.load();
        // The parts add up to the full row: 28 blanks, 20 characters of text, 4 of number, the
        // percent sign and 27 blanks make 80.
        EXPECT_EQ(loader.fp.row(19), std::string(28, ' ') + "Percent processed = " + c.line + "%" +
                                         std::string(27, ' '))
            << c.records;
        EXPECT_EQ(loader.fp.colourAt(19, 50), loader.fp.state.colours.Cyan);
    }
}

TEST(MapLoading, ShowsTheLastMissionAndTheLoadingLines) {
    MapLoader loader;
    // The runs of blanks in this title are deliberate: the screen line is expected with single
    // blanks between the words.
    loader.fp.state.lastMissionTitle = "STS-29   Discovery  (DEMO)";
    loader.setMap(mapFileOf(10));
    loader.load();
    auto centred = [](const std::string& text) {
        const int spare = 80 - static_cast<int>(text.size());
        int left = spare / 2;
        // The 25 characters of the loading line leave 55 blanks, and 27.5 becomes 28 on the left.
        // The 15 characters of the wait line leave 65, and 32.5 stays at 32.
        if (spare % 2 == 1 && left % 2 == 1) ++left;  // a half rounds to the even count
        return std::string(left, ' ') + text + std::string(spare - left, ' ');
    };
    const FakePlatform& fp = loader.fp;
    EXPECT_EQ(fp.row(13), centred("Last Mission = STS-29 Discovery (DEMO)"));
    EXPECT_EQ(fp.colourAt(13, 25), fp.state.colours.LightCyan);
    EXPECT_EQ(fp.row(15), centred("Loading ZENTRACK Map Data"));
    EXPECT_EQ(fp.colourAt(15, 30), fp.state.colours.LightRed);
    EXPECT_EQ(fp.row(17), centred("Please wait ..."));
    EXPECT_EQ(fp.colourAt(17, 34), fp.state.colours.LightRed);
}

TEST(MapLoading, NoLastMissionLineWithoutATitle) {
    MapLoader loader;
    loader.setMap(mapFileOf(10));
    loader.load();
    EXPECT_EQ(loader.fp.row(13), std::string(80, ' '));
}

TEST(MapLoading, ClockLineKeepsRunningWhileLoading) {
    MapLoader loader;
    loader.fp.clock.set(6, 15, 1990, 12 * 3600.0);
    loader.fp.state.clockSettings.totalOffsetSeconds = -8 * 3600.0;
    // Every poll of the keyboard takes one second of the virtual clock.
    loader.fp.keyboard.onEmptyPoll = [&] { loader.fp.clock.advance(1.0); };
    // With 250 records the polls go on after the redraw at 200, but the clock line keeps the time
    // of that redraw because the next hundred is never reached.
    loader.setMap(mapFileOf(250));
    loader.load();
    // The last redraw comes at n = 200, after 199 polls: 12:03:19 local,
    // 20:03:19 UTC with the offset of -8 hours.
    EXPECT_NE(loader.fp.row(9).find("12:03:19"), std::string::npos) << loader.fp.row(9);
    EXPECT_NE(loader.fp.row(9).find("20:03:19"), std::string::npos) << loader.fp.row(9);
}

// ------------------------------------------------------------ after loading

TEST(MapLoading, SetsTheDisplayOptionsAndChoosesTheNextScreen) {
    // The offset decides the next screen: -90 and below opens the dialog, while -89.5 already
    // counts as a real offset. Stations stay on only if they were exactly 1 and the display is not
    // the low resolution kind. Blinking depends on the display kind alone.
    struct Case { Int16 kind; Int16 stationsIn; double utcOffset; Int16 stationsOut, blinking; Next next; };
    const Case cases[] = {
        {Vga640x480, 1, -8, 1, -1, Next::ReturnToMenu},
        {Ega640x350, 0, 0, -1, -1, Next::ReturnToMenu},  // anything but 1 is off
        {Hercules720x348, 1, 1, 1, 1, Next::ReturnToMenu},
        {LowRes640x200, 1, -8, -1, 1, Next::ReturnToMenu},  // never on kind 1
        {Vga640x480, -1, -99, -1, -1, Next::UtcOffsetDialog},
        {Vga640x480, -1, -90, -1, -1, Next::UtcOffsetDialog},
        {Vga640x480, -1, -89.5, -1, -1, Next::ReturnToMenu},
    };
    for (const Case& c : cases) {
        MapLoader loader(c.kind);
        loader.fp.state.options.trackingStations = c.stationsIn;
        // 5 is neither of the expected results, so the check fails if loading leaves this option
        // untouched.
        loader.fp.state.options.symbolBlinking = 5;
        loader.fp.state.clockSettings.utcOffsetHours = c.utcOffset;
        loader.setMap(mapFileOf(3));
        EXPECT_EQ(loader.load(), c.next) << c.kind << " " << c.utcOffset;
        EXPECT_EQ(loader.fp.state.options.trackingStations, c.stationsOut) << c.kind;
        EXPECT_EQ(loader.fp.state.options.symbolBlinking, c.blinking) << c.kind;
    }
}

TEST(MapLoading, GivesEmptyTimeLabelsTheirDefaults) {
    struct Case { const char* utcIn; const char* zoneIn; const char* utcOut; const char* zoneOut; };
    // The two labels are filled in independently of each other, and both defaults are four
    // characters wide.
    const Case cases[] = {
        {"", "", " UTC", "    "},
        {" GMT", "", " GMT", "    "},  // the chosen UTC label is kept
        {"", " PST", " UTC", " PST"},
        {" GMT", " CET", " GMT", " CET"},
    };
    for (const Case& c : cases) {
        MapLoader loader;
        loader.fp.state.clockSettings.utcLabel = c.utcIn;
        loader.fp.state.clockSettings.zoneLabel = c.zoneIn;
        loader.setMap(mapFileOf(1));
        loader.load();
        EXPECT_EQ(loader.fp.state.clockSettings.utcLabel, c.utcOut);
        EXPECT_EQ(loader.fp.state.clockSettings.zoneLabel, c.zoneOut);
    }
}

TEST(MapLoading, LoadedMapIsNotReadAgain) {
    MapLoader loader;
    loader.fp.state.mapLoaded = 1;
    // 42 is a marker no load has produced; it survives only if the outline is left alone.
    loader.fp.state.map.count = 42;
    // No map file at all: a loaded map does not look for it.
    EXPECT_EQ(loader.load(), Next::ReturnToMenu);
    EXPECT_EQ(loader.fp.state.map.count, 42);
    EXPECT_EQ(loader.fp.display.mode(), GraphicsMode::Text80);
}

TEST(MapLoading, EuropeAndBackGivesTheSamePoints) {
    MapLoader loader;
    loader.setMap(shippedMap());
    loader.load();
    // This has to be a copy, since the later loads overwrite the outline in the program state.
    const MapOutline usa = loader.fp.state.map;

    ProgramState& state = loader.fp.state;
    state.commandText = "/EUR";
    // Clearing the flag is what makes the next load read the file again; with the flag set, the
    // changed command text would have no effect on the points.
    state.mapLoaded = 0;
    loader.load();
    EXPECT_NE(state.map.screenX, usa.screenX);
    state.commandText = "";
    state.mapLoaded = 0;
    loader.load();
    // An equal count also shows that a reload starts from an empty outline and does not append to
    // the old one.
    EXPECT_EQ(state.map.count, usa.count);
    EXPECT_EQ(state.map.screenX, usa.screenX);
    EXPECT_EQ(state.map.screenY, usa.screenY);
}

// The shipped map: whole records of world map columns and rows, no point
// twice in a row, and as many records as the progress display expects.
TEST(MapLoading, ShippedMapIsAWholeWorldOutline) {
    const std::string bytes = shippedMap();
    // Stopping here on a wrong size protects the loop below, which reads four bytes at each step
    // without checking the end.
    ASSERT_EQ(bytes.size(), 7527u * 4u);
    // No valid record has negative values, so the first one cannot be mistaken for a repeat.
    MapRecord previous{-1, -1};
    for (std::size_t at = 0; at < bytes.size(); at += 4) {
        auto word = [&](std::size_t i) {
            // The casts to unsigned char prevent sign extension. Where char is signed, the low
            // byte E0 of column 480 would otherwise be -32 and its sign bits would swamp the high
            // byte.
            return static_cast<Int16>(static_cast<unsigned char>(bytes[i]) |
                                      static_cast<unsigned char>(bytes[i + 1]) << 8);
        };
        const MapRecord r{word(at), word(at + 2)};
        ASSERT_GE(r.fileColumn, 0) << at / 4;
        ASSERT_LT(r.fileColumn, 640) << at / 4;
        ASSERT_GE(r.fileRow, 0) << at / 4;
        ASSERT_LE(r.fileRow, 350) << at / 4;
        ASSERT_FALSE(r.fileColumn == previous.fileColumn && r.fileRow == previous.fileRow) << at / 4;
        previous = r;
    }
    MapLoader loader;
    loader.setMap(bytes);
    EXPECT_EQ(loader.load(), Next::ReturnToMenu);
    EXPECT_EQ(loader.fp.state.map.count, 7527);
    EXPECT_NE(loader.fp.row(19).find("99.6%"), std::string::npos);
}

// ------------------------------------------------------------ leaving early

TEST(MapLoading, EscapeEndsTheProgramAtOnce) {
    MapLoader loader;
    // The key pressed by the constructor has to go first, or it would be delivered before Escape.
    loader.fp.keyboard.keys.clear();
    // 50 empty polls are fewer than the 200 records, so Escape arrives in the middle of loading.
    loader.fp.keyboard.idlePollsBeforeKey = 50;
    loader.fp.keyboard.press(keys::Escape);
    loader.setMap(mapFileOf(200));
    // A status other than 0 beforehand proves that the early exit sets it.
    loader.fp.ctx.exitStatus = 9;
    EXPECT_EQ(loader.load(), Next::EndProgram);
    EXPECT_EQ(loader.fp.ctx.exitStatus, 0);
    EXPECT_EQ(loader.fp.state.mapLoaded, 0);
    EXPECT_EQ(loader.fp.row(15), std::string(80, ' '));  // screen cleared
    EXPECT_TRUE(loader.fp.files.files.empty());          // nothing saved
}

// A file service whose data files cannot be read.
struct UnreadableFiles : testing::MemoryFileSystem {
    // The exception takes the loader down a different path from a file that is not there, yet the
    // ending must be the same.
    std::optional<std::string> readDataFile(const std::string& name) override {
        throw FileError(errorcode::PathFileAccess, name, "read error");
    }
};

TEST(MissingMap, ScreenAsShownAtTheKeyWait) {
    MapLoader loader;
    FakePlatform& fp = loader.fp;
    fp.keyboard.keys.clear();
    fp.keyboard.idlePollsBeforeKey = 1;
    fp.keyboard.press("x");
    std::string shown;
    // The screen is cleared once the key arrives, so it has to be captured during the single empty
    // poll before it.
    fp.keyboard.onEmptyPoll = [&] { shown = fp.display.textDump(); };
    EXPECT_EQ(loader.load(), Next::EndProgram);
    EXPECT_EQ(fp.ctx.exitStatus, 1);
    EXPECT_EQ(shown, readFile(std::filesystem::path(ZENTRACK_TEST_DATA_DIR) / "missing_map_at_key_wait.txt"));
    EXPECT_EQ(fp.row(5), std::string(80, ' '));  // cleared after the key
}

TEST(MissingMap, EndsWithStatusOneWhateverEndsTheWait) {
    struct Case { const char* name; bool unreadable; bool keyGiven; };
    for (const Case& c : {Case{"missing, key", false, true}, Case{"missing, script ends", false, false},
                          Case{"unreadable, key", true, true}}) {
        MapLoader loader;
        FakePlatform& fp = loader.fp;
        UnreadableFiles unreadable;
        Platform platform{fp.display, fp.keyboard, fp.clock,
                          c.unreadable ? static_cast<FileSystem&>(unreadable) : fp.files, fp.printer, fp.shell};
        // This second context shares the state, screen and keyboard with the fake platform but can
        // use other files. The exit status is therefore read from ctx and not from fp.ctx.
        Context ctx{fp.state, platform};
        fp.keyboard.keys.clear();
        fp.keyboard.idlePollsBeforeKey = 0;
        // With no key given, the wait ends because the keyboard has nothing left to deliver, and
        // that must still count as the missing map's ending.
        if (c.keyGiven) fp.keyboard.press("x");
        EXPECT_EQ(loadMap(ctx), Next::EndProgram) << c.name;
        EXPECT_EQ(ctx.exitStatus, 1) << c.name;
        EXPECT_EQ(fp.display.bellCount(), 1) << c.name;
    }
}

// ------------------------------------------------------------ colours

TEST(Colours, MonochromeSwitchDrawsMapDotsInSeven) {
    MapLoader loader(Vga640x480, "/M");
    // File column 0 moves to 160 and row 175 to 200, which is the pixel read below.
    loader.setMap(mapFile({{0, 175}}));
    loader.load();
    loader.enterGraphics();
    drawMapOutline(loader.fp.ctx);
    EXPECT_EQ(loader.fp.display.readPixel(160, 200), 7);
}

}  // namespace
}  // namespace zentrack

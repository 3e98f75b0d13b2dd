#include "platform/TerminalKeys.h"

#include <gtest/gtest.h>

#include "platform/Keyboard.h"

namespace zentrack {
namespace {

using Keys = std::vector<std::string>;

Keys decode(std::string_view bytes) {
    TerminalKeyDecoder decoder;
    decoder.feed(bytes);
    Keys keys = decoder.take();
    for (auto& k : decoder.flush()) keys.push_back(k);
    return keys;
}

struct SequenceCase {
    const char* what;
    std::string bytes;
    Keys keys;
};

TEST(TerminalKeysTest, SequencesOfCommonTerminalsGiveTheirDosKeys) {
    const SequenceCase cases[] = {
        {"xterm F1-F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {keys::function(1), keys::function(2), keys::function(3), keys::function(4)}},
        {"vt220 F5-F12", "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
         {keys::function(5), keys::function(6), keys::function(7), keys::function(8), keys::function(9),
          keys::function(10), keys::F11, keys::F12}},
        {"rxvt F1", "\x1b[11~", {keys::function(1)}},
        {"linux console F1, F5", "\x1b[[A\x1b[[E", {keys::function(1), keys::function(5)}},
        {"arrows, normal mode", "\x1b[A\x1b[B\x1b[C\x1b[D", {keys::Up, keys::Down, keys::Right, keys::Left}},
        {"arrows, application mode", "\x1bOA\x1bOD", {keys::Up, keys::Left}},
        {"editing keys", "\x1b[1~\x1b[4~\x1b[5~\x1b[6~\x1b[2~\x1b[3~",
         {keys::Home, keys::End, keys::PageUp, keys::PageDown, keys::Insert, keys::Delete}},
        {"home and end, xterm", "\x1b[H\x1b[F\x1bOH\x1bOF", {keys::Home, keys::End, keys::Home, keys::End}},
        {"modifiers are dropped", "\x1b[1;5A\x1b[3;2~\x1b[1;2P", {keys::Up, keys::Delete, keys::function(1)}},
        {"keypad enter and digit", "\x1bOM\x1bOq", {keys::Enter, "1"}},
        {"plain keys", "a\r\n\x7f\b\t ", {"a", keys::Enter, keys::Enter, keys::Backspace, keys::Backspace, keys::Tab, " "}},
        {"UTF-8 typed as code page 437", "\xc3\xa9\xc2\xb0", {"\x82", "\xf8"}},
        {"unknown sequence and a device reply are dropped", "\x1b[99~\x1b[?62;4c\x1b[200$x", {}},
        {"control characters without a DOS key are dropped", std::string("\x01\x00x", 3), {"x"}},
        {"lone ESC at the time limit", "\x1b", {keys::Escape}},
        {"ESC twice", "\x1b\x1b", {keys::Escape, keys::Escape}},
        {"ESC then a letter", "\x1bx", {keys::Escape, "x"}},
        {"ESC [ typed by hand", "\x1b[", {keys::Escape, "["}},
    };
    for (const auto& c : cases) EXPECT_EQ(decode(c.bytes), c.keys) << c.what;
}

TEST(TerminalKeysTest, HoldsAnIncompleteSequenceUntilItsRestArrives) {
    TerminalKeyDecoder decoder;
    decoder.feed("a\x1b[1");
    EXPECT_EQ(decoder.take(), Keys{"a"});
    EXPECT_TRUE(decoder.waiting());
    decoder.feed("5~");
    EXPECT_EQ(decoder.take(), Keys{keys::function(5)});
    EXPECT_FALSE(decoder.waiting());

    // A character cut between two reads.
    decoder.feed("\xc3");
    EXPECT_TRUE(decoder.take().empty());
    decoder.feed("\xa9");
    EXPECT_EQ(decoder.take(), Keys{"\x82"});
}

TEST(TerminalKeysTest, TerminfoSequencesWinOverTheBuiltInForms) {
    // A terminal whose F1 is a sequence that the built-in forms read as
    // something else.
    TerminalKeyDecoder decoder({{"\x1b[A", keys::function(1)}, {"\x1b[30~", keys::F12}});
    decoder.feed("\x1b[A\x1b[30~\x1b[B");
    EXPECT_EQ(decoder.take(), (Keys{keys::function(1), keys::F12, keys::Down}));
}

TEST(TerminalKeysTest, ReadsTheTerminfoEntryOfXterm) {
    auto sequences = terminfoKeySequences("xterm");
    if (sequences.empty()) GTEST_SKIP() << "no terminfo entry for xterm";
    TerminalKeyDecoder decoder(sequences);
    decoder.feed("\x1bOP\x1b[24~");
    EXPECT_EQ(decoder.take(), (Keys{keys::function(1), keys::F12}));
    EXPECT_TRUE(terminfoKeySequences("no-such-terminal-zz").empty());
}

TEST(TerminalKeysTest, DeviceAttributesNameSixelByAttributeFour) {
    EXPECT_TRUE(deviceAttributesShowSixel("\x1b[?62;4;22c"));
    EXPECT_TRUE(deviceAttributesShowSixel("typed\x1b[?63;1;4c"));
    EXPECT_FALSE(deviceAttributesShowSixel("\x1b[?1;2c"));
    EXPECT_FALSE(deviceAttributesShowSixel("\x1b[?62;44;14c"));
    EXPECT_FALSE(deviceAttributesShowSixel("\x1b[?62;4"));
}

}  // namespace
}  // namespace zentrack

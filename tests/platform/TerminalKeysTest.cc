/*
 * Feeds the decoder the bytes that terminals send and compares the DOS key strings that come out.
 * The table tests run each case through decode(), which starts with a fresh decoder and ends with
 * a flush. The tests for split input keep one decoder over several feeds, because what it holds
 * between reads is the point there. The last two tests cover the terminfo lookup that can supply a
 * decoder with sequences, and the search for sixel support in a device attributes reply.
 */
#include "platform/TerminalKeys.h"

#include <gtest/gtest.h>

#include "platform/Keyboard.h"

namespace zentrack {
namespace {

using Keys = std::vector<std::string>;

// take() gives the keys already decided and flush() then settles what is still held, as when the
// time limit passes with no more bytes. Taking first keeps the keys in typed order.
Keys decode(std::string_view bytes) {
    TerminalKeyDecoder decoder;
    decoder.feed(bytes);
    Keys keys = decoder.take();
    for (auto& k : decoder.flush()) keys.push_back(k);
    return keys;
}

struct SequenceCase {
    const char* what;
    // A std::string rather than a char pointer, because one case contains a zero byte and needs
    // its length given.
    std::string bytes;
    Keys keys;
};

TEST(TerminalKeysTest, SequencesOfCommonTerminalsGiveTheirDosKeys) {
    // The vt220 numbers are not consecutive: 16 and 22 are left out between F5 (15) and F12 (24).
    // A modifier is a second parameter, so "1;5A" is still Up. An unknown but complete sequence
    // vanishes with its final letter, whereas an unfinished "ESC [" comes out at the flush as the
    // two keys typed.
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

// Control strings that a terminal sends (a title report, a colour reply, a
// DCS answer) are no keys: dropped whole, never typed into an entry.
TEST(TerminalKeysTest, ControlStringsAreDroppedWhole) {
    const std::string longTitle(10000, 'T');
    // A bare "ESC ]" or "ESC P" counts as typed by hand and gives two keys, but once text follows,
    // the string is dropped even if it never ends. An ESC that is not followed by a backslash also
    // ends the string and starts a sequence of its own, so the Up after half a title survives.
    const SequenceCase cases[] = {
        {"OSC title report ended by ST", "a\x1b]l STS-29 Title\x1b\\b", {"a", "b"}},
        {"OSC ended by BEL", "\x1b]0;title\ax", {"x"}},
        {"OSC colour reply", "\x1b]11;rgb:0000/0000/0000\x1b\\\r", {keys::Enter}},
        {"DCS reply", "\x1bP1$r0m\x1b\\1", {"1"}},
        {"APC", "\x1b_Gi=1;OK\x1b\\2", {"2"}},
        {"SOS and PM", "\x1bXsos\x1b\\\x1b^pm\x1b\\3", {"3"}},
        {"cut short by a key's sequence", "\x1b]0;half a title\x1b[A", {keys::Up}},
        {"cut short at the time limit", "\x1b]0;no end", {}},
        {"ESC ] typed by hand", "\x1b]", {keys::Escape, "]"}},
        {"ESC P typed by hand", "\x1bP", {keys::Escape, "P"}},
        {"far longer than any reply", "\x1b]0;" + longTitle + "\x1b\\z", {"z"}},
        {"far longer, ended by BEL", "\x1bP" + longTitle + "\a" + "z", {"z"}},
        {"far longer, never ended", "\x1b]0;" + longTitle, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(decode(c.bytes), c.keys) << c.what;

    // The string may come in pieces; nothing of it is typed meanwhile.
    TerminalKeyDecoder decoder;
    for (const std::string& piece : {std::string("\x1b]l Ti"), std::string("tle"), longTitle, std::string("\x1b"),
                                     std::string("\\ok")}) {
        decoder.feed(piece);
        // Keys are taken after every piece, so a title character that leaks out is caught at the
        // piece that let it through.
        for (const auto& key : decoder.take()) EXPECT_TRUE(key == "o" || key == "k") << key;
    }
    EXPECT_FALSE(decoder.waiting());
}

TEST(TerminalKeysTest, HoldsAnIncompleteSequenceUntilItsRestArrives) {
    TerminalKeyDecoder decoder;
    // The "a" is complete and comes out at once. The rest could still become Home (1~), F1 (11~)
    // or F5 (15~), so it must wait for more bytes, and take() must not discard it.
    decoder.feed("a\x1b[1");
    EXPECT_EQ(decoder.take(), Keys{"a"});
    EXPECT_TRUE(decoder.waiting());
    decoder.feed("5~");
    EXPECT_EQ(decoder.take(), Keys{keys::function(5)});
    EXPECT_FALSE(decoder.waiting());

    // A character cut between two reads.
    decoder.feed("\xc3");
    // 0xC3 opens a two-byte UTF-8 character, so there is no key until 0xA9 completes the e-acute,
    // 0x82 in code page 437.
    EXPECT_TRUE(decoder.take().empty());
    decoder.feed("\xa9");
    EXPECT_EQ(decoder.take(), Keys{"\x82"});
}

TEST(TerminalKeysTest, TerminfoSequencesWinOverTheBuiltInForms) {
    // A terminal whose F1 is a sequence that the built-in forms read as
    // something else.
    TerminalKeyDecoder decoder({{"\x1b[A", keys::function(1)}, {"\x1b[30~", keys::F12}});
    // By the built-in forms the first sequence would be Up. The third is not in the given table
    // and still decodes as Down, so the table adds to those forms and does not replace them.
    decoder.feed("\x1b[A\x1b[30~\x1b[B");
    EXPECT_EQ(decoder.take(), (Keys{keys::function(1), keys::F12, keys::Down}));
}

TEST(TerminalKeysTest, ReadsTheTerminfoEntryOfXterm) {
    // The entry depends on the terminfo database of the machine, hence a skip and not a failure
    // when it is absent.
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
    // Parameters are compared whole: 44 and 14 contain the digit 4 but are other attributes.
    EXPECT_FALSE(deviceAttributesShowSixel("\x1b[?62;44;14c"));
    // Attribute 4 is there, but without the final "c" the reply is incomplete and does not count.
    EXPECT_FALSE(deviceAttributesShowSixel("\x1b[?62;4"));
}

}  // namespace
}  // namespace zentrack

/*
 * Checks how script text becomes a list of key, wait, shot and text tokens, and how typed UTF-8
 * becomes the one-byte strings that stand for DOS keys. Expected tokens are built by hand and
 * compared with the whole parsed list, so order and count matter as much as content. Malformed
 * scripts are judged by the text of the KeyScriptError they raise.
 */
#include "platform/KeyScript.h"

#include <gtest/gtest.h>

#include "platform/Keyboard.h"

namespace zentrack {
namespace {

using Kind = KeyToken::Kind;

KeyToken key(const std::string& k) { return {Kind::Key, k, 0.0, ""}; }
KeyToken wait(double s) { return {Kind::Wait, "", s, ""}; }

TEST(KeyScript, EveryKeyNameGivesItsDosKeyText) {
    // F1 to F10 have the codes 59 to 68 in a row, but F11 and F12 are 133 and 134, so no single
    // offset covers them all. The last entry shows that a lower case name is accepted too.
    const std::pair<const char*, std::string> cases[] = {
        {"ENTER", "\r"},          {"ESC", "\x1b"},          {"SPACE", " "},         {"BKSP", "\b"},
        {"TAB", "\t"},            {"QUOTE", "\""},          {"F1", keys::extended(59)},
        {"F5", keys::extended(63)}, {"F10", keys::extended(68)}, {"F11", keys::extended(133)},
        {"F12", keys::extended(134)}, {"UP", keys::extended(72)},  {"DOWN", keys::extended(80)},
        {"LEFT", keys::extended(75)}, {"RIGHT", keys::extended(77)}, {"HOME", keys::extended(71)},
        {"END", keys::extended(79)},  {"PGUP", keys::extended(73)},  {"PGDN", keys::extended(81)},
        {"INS", keys::extended(82)},  {"DEL", keys::extended(83)},   {"enter", "\r"},
    };
    for (const auto& [name, text] : cases) {
        EXPECT_EQ(parseKeyScript(name), KeyScript{key(text)}) << name;
    }
}

TEST(KeyScript, MixedScriptKeepsOrderOfAllTokenKinds) {
    // Quoted text gives one key token per character, blanks included, so "A b" makes three of the
    // ten tokens. Both 20 and 0.5 are exact as doubles and can be compared without a tolerance.
    KeyScript script = parseKeyScript("  wait:20 \"A b\"\tshot:menu.png F2 text:out/a.txt wait:0.5 QUOTE ENTER\n");
    KeyScript expected = {wait(20), key("A"), key(" "), key("b"), {Kind::Shot, "", 0.0, "menu.png"}, key(keys::function(2)),
                          {Kind::Text, "", 0.0, "out/a.txt"}, wait(0.5), key("\""), key("\r")};
    EXPECT_EQ(script, expected);
    EXPECT_TRUE(parseKeyScript("").empty());
    EXPECT_TRUE(parseKeyScript("\"\"").empty());
}

TEST(KeyScript, FileCommentsEndAtTheLineButNotInsideQuotes) {
    // Five lines give four tokens: a line that is empty or holds just a comment adds none, and the
    // quoted text splits into # and 1.
    KeyScript script = parseKeyScriptFile("# start\nwait:1  # let the map load\n\"#1\" ENTER\n\n# done\n");
    EXPECT_EQ(script, (KeyScript{wait(1), key("#"), key("1"), key("\r")}));
}

TEST(KeyScript, MalformedScriptsAreRefusedWithTheTokenNamed) {
    const std::pair<const char*, const char*> cases[] = {
        {"ENTER FOO", "\"FOO\""},          // unknown name
        {"Y", "\"Y\""},                    // a bare character is not a key
        {"\"abc", "unterminated"},         // no closing quote
        {"\"abc\"ENTER", "blank"},         // tokens must be separated
        {"wait:", "wait"},                 // no seconds
        {"wait:-1", "wait:-1"},            // negative
        {"wait:1.2.3", "wait:1.2.3"},      // not a number
        {"wait:1e3", "wait:1e3"},          // no exponents
        {"shot:", "shot:"},                // no file
        {"text:", "text:"},                //
        {"F13", "\"F13\""},                //
        {"#comment", "\"#comment\""},      // comments only in key files
    };
    for (const auto& [script, mention] : cases) {
        // The message matters here as well as the type, so the exception is caught and what()
        // searched for the expected piece. An exception of another type leaves the test body and
        // fails it.
        try {
            parseKeyScript(script);
            ADD_FAILURE() << "accepted: " << script;
        } catch (const KeyScriptError& e) {
            EXPECT_NE(std::string(e.what()).find(mention), std::string::npos) << script << " -> " << e.what();
        }
    }
}

TEST(KeyScript, FileErrorsNameTheLineAndQuotesEndAtTheLine) {
    try {
        parseKeyScriptFile("ENTER\n\"two\nlines\"\n");
        ADD_FAILURE() << "a quote running over a line end was accepted";
    } catch (const KeyScriptError& e) {
        EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos) << e.what();
    }
}

TEST(KeyScript, TypedTextBecomesAsciiOrCodePage437Keys) {
    // e-acute 0x82, pound 0x9C, degree 0xF8, n-tilde 0xA4; the euro sign
    // has no CP437 byte and a tab is not typed text.
    std::vector<std::string> expected = {"a", "Z", " ", "\x82", "\x9c", "\xf8", "\xa4", "!"};
    EXPECT_EQ(dosKeysFromUtf8("aZ \xc3\xa9\xc2\xa3\xc2\xb0\xc3\xb1\xe2\x82\xac\t!"), expected);
    // A broken sequence is skipped, the rest still typed.
    EXPECT_EQ(dosKeysFromUtf8("\xc3x"), std::vector<std::string>{"x"});
}

}  // namespace
}  // namespace zentrack

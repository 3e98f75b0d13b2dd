#include <gtest/gtest.h>

#include "platform/VisibleText.h"

namespace zentrack {
namespace {

TEST(VisibleText, ControlCharactersGetStandIns) {
    struct Case {
        std::string text, visible, blanked;
    } const cases[] = {
        {"ISS (ZARYA)", "ISS (ZARYA)", "ISS (ZARYA)"},
        {"EVIL \x1b]0;PWNED\x07", "EVIL ^[]0;PWNED^G", "EVIL  ]0;PWNED "},
        {"A\x1b[2J\x1b[31mRED", "A^[[2J^[[31mRED", "A [2J [31mRED"},
        {"TAB\tLF\nCR\rNUL" + std::string(1, '\0'), "TAB^ILF^JCR^MNUL^@", "TAB LF CR NUL "},
        {"DEL\x7f", "DEL^?", "DEL "},
        // U+009B (the one-character CSI) and U+0085 in UTF-8.
        {"CSI\xc2\x9b" "2J NEL\xc2\x85", "CSI<U+009B>2J NEL<U+0085>", "CSI 2J NEL "},
        {"\xc2\x80\xc2\x9f", "<U+0080><U+009F>", "  "},
        // Other characters stay: letters of UTF-8 and single bytes 0x80 to
        // 0x9F, which are letters of the screen's code page.
        {"\xc2\xa0\xc3\x84RGER \x9b\x85 \xc2", "\xc2\xa0\xc3\x84RGER \x9b\x85 \xc2", "\xc2\xa0\xc3\x84RGER \x9b\x85 \xc2"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(visibleText(c.text), c.visible) << c.visible;
        EXPECT_EQ(controlCharactersBlanked(c.text), c.blanked) << c.visible;
    }
}

}  // namespace
}  // namespace zentrack

// The comma-separated item reader and writer of the settings and city files.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "files/ItemFile.h"

namespace zentrack {
namespace {

std::vector<std::string> readAllTexts(std::string_view text) {
    ItemReader in(text);
    std::vector<std::string> items;
    std::string item;
    // Every successful read consumes at least one byte, so this ends.
    while (in.readText(item)) items.push_back(item);
    return items;
}

TEST(ItemReader, TextItemsAndTheirDelimiters) {
    const std::string text =
        "\"Kelmarsh, CA\",  plain  ,\"quoted\" junk,x\r\n"  // comma inside quotes, trailing blanks, junk after quote
        "\r\n"                                               // an empty line is an empty item
        "lf\nonly\rcr\r\n"                                   // LF and CR alone also end a line
        "\"across\r\nlines\",last";                          // a quoted text ends at its line end; no final line end
    std::vector<std::string> expected = {"Kelmarsh, CA", "plain", "quoted", "x", "", "lf", "only", "cr",
                                         "across", "lines\"", "last"};
    EXPECT_EQ(readAllTexts(text), expected);
}

TEST(ItemReader, TheEndOfTheTextIsNoItem) {
    ItemReader in("one,\r\n   ");
    std::string item;
    double value = 0;
    EXPECT_TRUE(in.readText(item));
    EXPECT_EQ(item, "one");
    EXPECT_TRUE(in.readText(item));
    EXPECT_EQ(item, "");  // the empty item before the line end
    EXPECT_FALSE(in.readText(item));
    EXPECT_FALSE(in.readNumber(value));
}

// A quote without its end ends at the end of its line (CR LF, LF, CR or
// the end of the file), so a damaged record never swallows the next ones.
TEST(ItemReader, AQuoteWithoutItsEndEndsAtTheEndOfItsLine) {
    struct Case {
        std::string text;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {"\"open, never closed\r\n5", {"open, never closed", "5"}},
        {"\"open\n\"next\",6\r\n", {"open", "next", "6"}},
        {"\"open\r\"next\"", {"open", "next"}},
        {"\"open at the end", {"open at the end"}},
        {"\"\r\n7", {"", "7"}},
    };
    for (const Case& c : cases) EXPECT_EQ(readAllTexts(c.text), c.items) << c.text;
}

// No text item ever holds a control character: they are dropped on reading
// and on writing, so a written file keeps its line structure.
TEST(ItemReader, TextItemsHoldNoControlCharacters) {
    EXPECT_EQ(readAllTexts("\"tab\there\x01\",bell\x07 and\x7f del\r\n"),
              (std::vector<std::string>{"tabhere", "bell and del"}));
    EXPECT_EQ(storableText("two\r\nlines\x1b[0m"), "twolines[0m");
    ItemWriter out;
    out.text("Gap\r\nCity");
    EXPECT_EQ(out.contents(), "\"GapCity\"");
}

struct NumberCase {
    std::string item;
    double value;
};

TEST(ItemReader, NumbersInEveryWrittenAndAcceptedForm) {
    const std::vector<NumberCase> cases = {
        {"5426.92", 5426.92}, {"-8", -8},      {".5", 0.5},        {"-.5", -0.5},         {"0.5", 0.5},
        {"007", 7},           {"+7", 7},       {" 12 ", 12},       {"1D+16", 1e16},       {"1.5D-16", 1.5e-16},
        {"2.448005E6", 2448005}, {"1e2", 100}, {"1d2", 100},       {"4.", 4},
    };
    for (const auto& c : cases) {
        const std::string text = c.item + ",next";
        ItemReader in(text);
        double value = -1;
        ASSERT_TRUE(in.readNumber(value)) << c.item;
        EXPECT_EQ(value, c.value) << c.item;
        std::string after;
        EXPECT_TRUE(in.readText(after));
        EXPECT_EQ(after, "next") << c.item;
    }
}

TEST(ItemReader, ItemsThatAreNotNumbersFailAndStayUnread) {
    const std::vector<std::string> cases = {"abc", "", "   ", "1.2.3", "1E", "1E+", "12abc", "\"5\"",
                                            "-", ".", "1e999", "- 5", "0x10", "inf", "nan"};
    for (const auto& item : cases) {
        const std::string text = item + "\r\n";
        ItemReader in(text);
        double value = 42;
        EXPECT_FALSE(in.readNumber(value)) << '[' << item << ']';
        EXPECT_EQ(value, 42) << item;
        EXPECT_EQ(in.position(), 0u) << item;
    }
}

TEST(ItemReader, SixteenBitItemsRoundHalfToEvenWithinRange) {
    struct Case {
        std::string item;
        bool ok;
        int value;
    };
    const std::vector<Case> cases = {{"2.5", true, 2},        {"3.5", true, 4},       {"-1", true, -1},
                                     {"-32768", true, -32768}, {"32767", true, 32767}, {"32767.5", false, 0},
                                     {"32768", false, 0},      {"-32769", false, 0},   {"1D+9", false, 0}};
    for (const auto& c : cases) {
        ItemReader in(c.item);
        std::int16_t value = 99;
        EXPECT_EQ(in.readInt16(value), c.ok) << c.item;
        EXPECT_EQ(value, c.ok ? c.value : 99) << c.item;
    }
}

TEST(ItemReader, AnyBytesAreReadToTheEnd) {
    std::string bytes;
    for (int round = 0; round < 4; ++round)
        for (int b = 0; b < 256; ++b) bytes += static_cast<char>((b * 37 + round) & 0xFF);
    bytes += std::string(5000, 'x');  // a long stretch without any delimiter
    ItemReader in(bytes);
    std::string text;
    double number = 0;
    std::size_t reads = 0;
    while (!in.atEnd() && reads <= bytes.size()) {
        std::size_t before = in.position();
        if (!in.readNumber(number) && !in.readText(text)) break;
        EXPECT_GT(in.position(), before);
        ++reads;
    }
    EXPECT_TRUE(in.atEnd());
}

TEST(ItemWriter, QuotedTextsCommasAndCrLf) {
    ItemWriter out;
    out.text("STS-31 \"Hubble\"");
    out.number(-8);
    out.number(0.5);
    out.endLine();
    out.text("");
    out.endLine();
    EXPECT_EQ(out.contents(), "\"STS-31 'Hubble'\",-8,.5\r\n\"\"\r\n");
}

TEST(ItemWriter, NumbersReadBackAsWritten) {
    const std::vector<double> values = {0,       -8,    5426.92, 2448005.5, 0.5,      1e16,
                                        1.5e-16, -118.4, 1.0 / 3, 86399.999, -1e-300, 12345678901234567.0};
    ItemWriter out;
    for (double v : values) out.number(v);
    out.endLine();
    ItemReader in(out.contents());
    for (double v : values) {
        double read = 0;
        ASSERT_TRUE(in.readNumber(read)) << v << " in " << out.contents();
        // Fifteen significant digits are written.
        EXPECT_NEAR(read, v, std::fabs(v) * 1e-14) << out.contents();
    }
    EXPECT_TRUE(in.atEnd());
}

TEST(ItemWriter, ANumberWithoutWrittenFormIsWrittenAsZero) {
    ItemWriter out;
    out.number(std::nan(""));
    out.number(HUGE_VAL);
    EXPECT_EQ(out.contents(), "0,0");
}

TEST(StorableText, DoubleQuotesBecomeApostrophes) {
    EXPECT_EQ(storableText("say \"hi\""), "say 'hi'");
    EXPECT_EQ(storableText("plain, text"), "plain, text");
}

}  // namespace
}  // namespace zentrack

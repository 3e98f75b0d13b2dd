#include <gtest/gtest.h>

#include "orbit/Alpha5.h"
#include "orbit/ElementFile.h"

namespace zentrack {
namespace {

TEST(Alpha5, DecodesAndEncodesTheCatalogueField) {
    struct Case {
        const char* field;
        long number;
    } const cases[] = {
        {"A0000", 100000}, {"H9999", 179999}, {"J0000", 180000}, {"N9999", 229999}, {"P0000", 230000},
        {"Z9999", 339999}, {"99999", 99999},  {"00005", 5},      {"    5", 5},      {"  123", 123},
        {"00000", 0},      {"B1234", 111234},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(decodeCatalogueNumber(c.field), c.number);
        // Encoding writes the digits with leading zeros, never blanks.
        std::string expected = c.field;
        for (char& ch : expected)
            if (ch == ' ') ch = '0';
        EXPECT_EQ(encodeCatalogueNumber(c.number), expected);
    }
}

// The field must be exactly five characters. A capital may stand only in front, and blanks only
// before the digits, of which there must be at least one.
TEST(Alpha5, RefusesFieldsThatAreNoCatalogueNumber) {
    for (const char* field : {"I0000", "O1234", "a0000", " A000", "1A000", "A00 0", "     ", "A000", "A00000", "-1234",
                              "12.34"}) {
        SCOPED_TRACE(field);
        EXPECT_FALSE(decodeCatalogueNumber(field).has_value());
    }
    // One past Z9999, the largest number the field can hold.
    EXPECT_EQ(encodeCatalogueNumber(340000), "");
    EXPECT_EQ(encodeCatalogueNumber(-1), "");
}

class NoMessages : public RecordMessages {
public:
    void line(const std::string&) override {}
};

// A line 1 with its check digit put right.
std::string withCheckDigit(std::string line) {
    // The digit sits in column 69, so the line must have at least 69 characters.
    line[68] = static_cast<char>('0' + checkDigit(line));
    return line;
}

TEST(Alpha5, ElementFileRecordsReadTheNumberAndRefuseIAndO) {
    const std::string line1 = "1 C3456U 26101C   26353.90000000  .00002345  12345-5  54321-4 0  9999";
    const std::string line2 = "2 C3456  43.0012 300.1234 0001234  95.4321 264.6789 15.20123456 12348";
    struct Case {
        std::string catalogue;
        RecordResult result;
        double number;
    } const cases[] = {
        {"C3456", RecordResult::recordFound, 123456},
        {"Z9999", RecordResult::recordFound, 339999},
        {"23456", RecordResult::recordFound, 23456},
        {"I3456", RecordResult::recordFaulty, 0},
        {"O3456", RecordResult::recordFaulty, 0},
        {"C34S6", RecordResult::recordFaulty, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.catalogue);
        std::string l1 = line1;
        l1.replace(2, 5, c.catalogue);
        ElementFileReader file("STARLINK-31234\n" + withCheckDigit(l1) + "\n" + line2 + "\n");
        ElementSearch search;
        search.requestedName = "*";
        ElementSet elements;
        NoMessages messages;
        EXPECT_EQ(findElementRecord(file, search, elements, messages), c.result);
        if (c.result == RecordResult::recordFound) {
            EXPECT_EQ(elements.satelliteNumber, c.number);
        }
    }
}

}  // namespace
}  // namespace zentrack

/*
 * Checks by tables of input and expected result how the elements command picks its query and its
 * output file. One test calls the file-name rule directly; the other sends whole argument lists
 * through the parser and compares the filled request.
 */
#include <gtest/gtest.h>

#include "report/ElementsCommand.h"

namespace zentrack {
namespace {

// Letters come out in upper case, other characters except digits become underscores, and the stem
// stops at eight characters: ISS (ZARYA) gives ISS__ZAR. Replacement goes by byte, so the two-byte
// UTF-8 Ä gives two underscores.
TEST(ElementsCommand, DefaultFileNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"stations", "STATIONS.TXT"}, {"25544", "25544.TXT"},     {"ISS (ZARYA)", "ISS__ZAR.TXT"},
        {"1998-067", "1998_067.TXT"}, {"gps-ops", "GPS_OPS.TXT"}, {"Ärger", "__RGER.TXT"},
    };
    for (const auto& [value, name] : cases) EXPECT_EQ(defaultElementFileName(value), name) << value;
}

TEST(ElementsCommand, ArgumentsChooseTheRequestAndTheFile) {
    struct Case {
        std::vector<std::string> args;
        const char* key;
        std::vector<std::string> values;
        const char* out;
    } const cases[] = {
        {{"fetch", "--group", "stations"}, "GROUP", {"stations"}, "STATIONS.TXT"},
        {{"fetch", "--catnr=25544,20580", "--force"}, "CATNR", {"25544", "20580"}, "25544.TXT"},
        {{"fetch", "--name", "ISS (ZARYA)", "--out", "iss.txt"}, "NAME", {"ISS (ZARYA)"}, "iss.txt"},
        {{"fetch", "--intdes", "1998-067A"}, "INTDES", {"1998-067A"}, "1998_067.TXT"},
        {{"fetch", "--update", "dir/MINE.TXT"}, "", {}, "dir/MINE.TXT"},
        {{"convert", "dir/objects.csv"}, "", {}, "OBJECTS.TXT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1]);
        ElementsRequest r;
        std::string error;
        ASSERT_TRUE(parseElementsArguments(c.args, r, error)) << error;
        EXPECT_EQ(r.queryKey, c.key);
        EXPECT_EQ(r.queryValues, c.values);
        EXPECT_EQ(r.out, c.out);
    }
    ElementsRequest r;
    std::string error;
    // The default output for this input would be OBJECTS.TXT, the input itself, so the parser
    // refuses and names --out.
    EXPECT_FALSE(parseElementsArguments({"convert", "OBJECTS.TXT"}, r, error));
    EXPECT_NE(error.find("--out"), std::string::npos);
}

}  // namespace
}  // namespace zentrack

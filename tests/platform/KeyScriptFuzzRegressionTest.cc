// Key scripts that once escaped the parser's own error: waits too long or
// too short for a double.
#include <gtest/gtest.h>

#include <string>

#include "platform/KeyScript.h"

namespace zentrack {
namespace {

TEST(KeyScriptFuzzRegression, AWaitBeyondTheDoubleRangeIsRefusedAsAScriptError) {
    const std::string script = "ENTER wait:" + std::string(400, '9');
    EXPECT_THROW(parseKeyScript(script), KeyScriptError);
    EXPECT_THROW(parseKeyScriptFile(script + "\n"), KeyScriptError);
}

TEST(KeyScriptFuzzRegression, AWaitTooShortForADoubleIsAWaitOfNoTime) {
    const std::string script = "wait:0." + std::string(400, '0') + "1 ENTER";
    for (const KeyScript& parsed : {parseKeyScript(script), parseKeyScriptFile(script)}) {
        ASSERT_EQ(parsed.size(), 2u);
        EXPECT_EQ(parsed[0].kind, KeyToken::Kind::Wait);
        EXPECT_GE(parsed[0].seconds, 0.0);
        EXPECT_LT(parsed[0].seconds, 1e-300);
    }
}

}  // namespace
}  // namespace zentrack

// Golden-screen comparison: a text dump of a whole screen against a fixture
// in the test program's fixture folder. With ZENTRACK_UPDATE_GOLDEN set
// the fixture is written instead.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/FakePlatform.h"
#include "support/HeadlessRun.h"

namespace zentrack::testing {

inline void expectGolden(const std::string& actual, const std::string& fixture) {
    std::string message;
    EXPECT_TRUE(matchesGolden(actual, std::filesystem::path(ZENTRACK_TEST_DATA_DIR) / fixture, message)) << message;
}

// The fake platform's screen as it stands.
inline void expectGolden(const FakePlatform& fake, const std::string& fixture) {
    expectGolden(fake.display.textDump(), fixture);
}

}  // namespace zentrack::testing

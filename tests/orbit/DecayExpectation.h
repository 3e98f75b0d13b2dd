// The expectation of the orbit tests that a propagation fails as for a
// decayed orbit.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "orbit/sgp4/OrbitErrors.h"
#include "orbit/sgp4/Sgp4.h"

namespace zentrack::testing {

// Propagating the state to the given minutes fails as for a decayed orbit,
// with that time and a reason that contains the given text.
inline void expectDecayedAt(const Sgp4State& state, double minutes, const std::string& reason) {
    try {
        propagateSgp4(state, minutes);
        ADD_FAILURE() << "no decay reported";
    } catch (const OrbitDecayedError& err) {
        EXPECT_NE(err.reason().find(reason), std::string::npos) << err.reason();
        EXPECT_EQ(err.minutesSinceEpoch(), minutes);
        EXPECT_EQ(err.code(), OrbitDecayedCode);
    }
}

}  // namespace zentrack::testing

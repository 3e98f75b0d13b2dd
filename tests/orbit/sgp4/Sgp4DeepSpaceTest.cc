// The deep-space branch: which sets take it, that the resonance
// integrator's state kept by a caller never changes a result, that threads
// can share one element set, and that failures end as for a decayed orbit.
// (Its numbers are checked against the published verification set by
// test_sgp4_deepspace_verification.py.)
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "orbit/DecayExpectation.h"
#include "orbit/sgp4/OrbitErrors.h"
#include "orbit/OrbitTestSupport.h"
#include "orbit/sgp4/Sgp4.h"
#include "orbit/sgp4/Sgp4DeepSpace.h"

namespace zentrack {
namespace {

using testing::elementsFromLines;

// The records of fixtures/DEEPSPACE.TXT, by the name's first word.
ElementSet deepSpaceSet(const std::string& firstWord) {
    std::ifstream in(std::string(ZENTRACK_TEST_DATA_DIR) + "/DEEPSPACE.TXT");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    for (std::size_t i = 0; i + 2 < lines.size(); i += 3)
        if (lines[i].rfind(firstWord + " ", 0) == 0) return elementsFromLines(lines[i + 1], lines[i + 2]);
    ADD_FAILURE() << "no set " << firstWord;
    return {};
}

bool sameBits(const Sgp4Result& a, const Sgp4Result& b) {
    return a.satellitePositionKm.x == b.satellitePositionKm.x && a.satellitePositionKm.y == b.satellitePositionKm.y &&
           a.satellitePositionKm.z == b.satellitePositionKm.z && a.satelliteVelocityKms.x == b.satelliteVelocityKms.x &&
           a.satelliteVelocityKms.y == b.satelliteVelocityKms.y && a.satelliteVelocityKms.z == b.satelliteVelocityKms.z;
}

// 225 minutes of the un-Kozai'd mean motion divide the two branches: about
// 6.4 revolutions per day, a little more at the J2 correction of the set.
TEST(Sgp4DeepSpace, PeriodOf225MinutesChoosesTheBranch) {
    struct Case {
        double revPerDay, eccentricity;
        bool deepSpace;
    };
    const Case cases[] = {
        {15.5, 0.001, false}, {6.5, 0.01, false},  {6.38, 0.01, true},  {6.4, 0.6, false},
        {2.006, 0.71, true},  {1.0027, 0.0002, true}, {0.25, 0.78, true},
    };
    for (const Case& c : cases) {
        ElementSet e = deepSpaceSet("MOLNIYA");
        e.meanMotionRevDay = c.revPerDay;
        e.meanMotion = c.revPerDay * 2 * 3.141592653589793 / 1440.0;
        e.eccentricity = c.eccentricity;
        SCOPED_TRACE(c.revPerDay);
        EXPECT_EQ(isDeepSpaceElementSet(e), c.deepSpace) << 2 * 3.141592653589793 / unKozaiMeanMotion(e);
        EXPECT_EQ(initialiseSgp4(e, Sgp4Model::Revised).isDeepSpace(), c.deepSpace);
        EXPECT_FALSE(initialiseSgp4(e).isDeepSpace());
    }
}

// The IAU-82 mean sidereal angle: 67310.54841 s of sidereal time at J2000.0,
// and a sidereal day later the same angle.
TEST(Sgp4DeepSpace, MeanSiderealAngleOfTheEpoch) {
    EXPECT_NEAR(meanSiderealAngleIau82(2451545.0), 67310.54841 / 86400.0 * 2 * 3.141592653589793, 1e-12);
    const double siderealDay = 0.99726956633;
    EXPECT_NEAR(meanSiderealAngleIau82(2451545.0 + siderealDay), meanSiderealAngleIau82(2451545.0), 1e-7);
    const double a = meanSiderealAngleIau82(2440000.3);
    EXPECT_GE(a, 0.0);
    EXPECT_LT(a, 2 * 3.141592653589793);
}

// An integrator kept from call to call continues from the step it reached,
// forward or back, and goes back to the epoch when a time lies on the other
// side of it: every result equals that of a fresh integration from the
// epoch, to the last bit, for the one-day and the half-day resonance.
TEST(Sgp4DeepSpace, KeptIntegratorGivesTheResultsOfAFreshOne) {
    const double times[] = {0, 1440, 1441.5, 2880, 10000, 9999, 700, 720, 721, -5, -1440, -3000.25, -720, 1e-3,
                            43200, 43199.5, 86400, 100, -100000, 250000};
    for (const char* set : {"GEO", "MOLNIYA", "GPS"}) {
        SCOPED_TRACE(set);
        const Sgp4State state = initialiseSgp4(deepSpaceSet(set), Sgp4Model::Revised);
        ASSERT_TRUE(state.isDeepSpace());
        DeepSpaceIntegrator kept;
        for (double t : times) {
            SCOPED_TRACE(t);
            DeepSpaceIntegrator fresh;
            EXPECT_TRUE(sameBits(propagateSgp4(state, kept, t), propagateSgp4(state, fresh, t)));
            EXPECT_TRUE(sameBits(propagateSgp4(state, t), propagateSgp4(state, fresh, t)));
        }
    }
}

// A search moving back and forth over months, with jumps and a stretch
// beyond the steps the integrator keeps: every time gives the numbers of
// a fresh integration from the epoch, to the last bit, for both
// resonances, and the integrator keeps each step it passes.
TEST(Sgp4DeepSpace, SearchBackAndForthEqualsAFreshIntegration) {
    std::vector<double> times;
    std::uint64_t random = 12345;
    auto next = [&random] {
        random = random * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(random >> 11) / 9007199254740992.0;
    };
    double t = 0;
    for (int i = 0; i < 600; ++i) {
        // Mostly a few steps of 720 minutes either way, sometimes a jump.
        t += i % 50 == 49 ? (next() - 0.5) * 400000.0 : (next() - 0.45) * 3000.0;
        times.push_back(t);
    }
    const double beyond = static_cast<double>(DeepSpaceIntegrator::KeptSteps) * 720.0;
    for (double x : {beyond - 3000.0, beyond + 2000.0, beyond + 900.0, beyond + 5000.0, beyond - 1.0, -beyond - 800.0,
                     -beyond + 10.0, -beyond - 1500.0})
        times.push_back(x);
    for (const char* set : {"GEO", "MOLNIYA", "GEO INCLINED"}) {
        SCOPED_TRACE(set);
        const Sgp4State state = initialiseSgp4(deepSpaceSet(set), Sgp4Model::Revised);
        ASSERT_NE(state.deepSpaceCoefficients().irez, 0);
        DeepSpaceIntegrator kept;
        int mismatches = 0;
        for (double x : times) {
            DeepSpaceIntegrator fresh;
            if (!sameBits(propagateSgp4(state, kept, x), propagateSgp4(state, fresh, x))) {
                ++mismatches;
                ADD_FAILURE() << "t = " << x;
            }
        }
        EXPECT_EQ(mismatches, 0);
        EXPECT_EQ(kept.forward.size(), DeepSpaceIntegrator::KeptSteps);
        EXPECT_EQ(kept.backward.size(), DeepSpaceIntegrator::KeptSteps);
    }
}

// One integrator given several element sets in turn, each state built in
// the same place in memory as the one before it (and one set that differs
// from another only in its mean anomaly): each set gets its own
// integration, as from a fresh integrator.
TEST(Sgp4DeepSpace, OneIntegratorFollowsTheSetItIsGiven) {
    ElementSet shifted = deepSpaceSet("GEO");
    shifted.meanAnomalyDeg += 1e-4;
    shifted.meanAnomaly += 1e-4 * 3.141592653589793 / 180.0;
    const ElementSet sets[] = {deepSpaceSet("GEO"), deepSpaceSet("MOLNIYA"), shifted, deepSpaceSet("GPS"),
                               deepSpaceSet("GEO")};
    DeepSpaceIntegrator integrator;
    std::optional<Sgp4State> slot;
    const Sgp4State* place = nullptr;
    for (int round = 0; round < 2; ++round) {
        for (const ElementSet& set : sets) {
            slot.reset();
            slot.emplace(initialiseSgp4(set, Sgp4Model::Revised));
            if (place) {
                ASSERT_EQ(&*slot, place);
            }
            place = &*slot;
            for (double t : {20000.0, 1440.0, -7200.0, 43200.5}) {
                SCOPED_TRACE(t);
                EXPECT_TRUE(sameBits(propagateSgp4(*slot, integrator, t), propagateSgp4(*slot, t)));
            }
        }
    }
}

// One const element set, several threads each with its own integrator and
// its own order of times: every thread sees the single-thread numbers.
TEST(Sgp4DeepSpace, ThreadsShareOneElementSet) {
    const Sgp4State state = initialiseSgp4(deepSpaceSet("MOLNIYA"), Sgp4Model::Revised);
    std::vector<double> times;
    for (int i = 0; i < 400; ++i) times.push_back(-5000.0 + 37.5 * i);
    std::vector<Sgp4Result> expected;
    for (double t : times) expected.push_back(propagateSgp4(state, t));
    std::vector<int> mismatches(4, 0);
    std::vector<std::thread> threads;
    for (int k = 0; k < 4; ++k) {
        threads.emplace_back([&, k] {
            DeepSpaceIntegrator integrator;
            for (std::size_t j = 0; j < times.size(); ++j) {
                const std::size_t i = k % 2 ? times.size() - 1 - j : j;
                if (!sameBits(propagateSgp4(state, integrator, times[i]), expected[i])) ++mismatches[k];
            }
        });
    }
    for (std::thread& t : threads) t.join();
    for (int k = 0; k < 4; ++k) EXPECT_EQ(mismatches[k], 0) << "thread " << k;
}

// What the deep-space equations cannot give ends as a decayed orbit, with
// the time and the reason.
TEST(Sgp4DeepSpace, FailuresAreReportedAsForADecayedOrbit) {
    struct Case {
        const char* what;
        double revPerDay, eccentricity, bstar, minutes;
        const char* reason;
    };
    const Case cases[] = {
        {"mean motion too small for the lunar-solar terms", 0.00001, 0.56, 1e-4, 0, "eccentricity"},
        {"perigee driven under the surface", 4.0, 0.995, 2.4e-4, 30, "semi-latus rectum"},
        {"drag brings the satellite under the surface", 3.0, 0.75, 2.0, 460, "radius below"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ElementSet e = deepSpaceSet("MOLNIYA");
        e.meanMotionRevDay = c.revPerDay;
        e.meanMotion = c.revPerDay * 2 * 3.141592653589793 / 1440.0;
        e.eccentricity = c.eccentricity;
        e.bstar = c.bstar;
        const Sgp4State state = initialiseSgp4(e, Sgp4Model::Revised);
        ASSERT_TRUE(state.isDeepSpace());
        testing::expectDecayedAt(state, c.minutes, c.reason);
    }
}

}  // namespace
}  // namespace zentrack

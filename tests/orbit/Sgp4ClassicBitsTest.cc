// The classic near-Earth propagation gives exactly, to the last bit, the
// numbers recorded in fixtures/sgp4_classic_reference.txt, for every set of
// the shipped element files and of the deep-space test file, over two days
// around the epoch (up to a decay). The record was written by the
// propagator as it was before it was made faster; the deep-space option
// must not change a near-Earth set either. Set ZENTRACK_RECORD_SGP4_REFERENCE
// to a file name to write the record instead of checking it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "orbit/OrbitErrors.h"
#include "orbit/OrbitTestSupport.h"
#include "orbit/Sgp4.h"
#include "orbit/Sgp4DeepSpace.h"

namespace zentrack {
namespace {

struct NamedSet {
    std::string name, line1, line2;
};

// The records of a three-line element file (comment lines start with '-').
std::vector<NamedSet> readSets(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        if (!line.empty() && line[0] != '-') lines.push_back(line);
    }
    std::vector<NamedSet> sets;
    for (std::size_t i = 0; i + 2 < lines.size(); i += 3) sets.push_back({lines[i], lines[i + 1], lines[i + 2]});
    return sets;
}

std::vector<NamedSet> allSets() {
    std::vector<NamedSet> sets;
    for (const char* file : {"ISS.TXT", "VANGUARD.TXT", "SGP4TEST.TXT"}) {
        for (NamedSet& s : readSets(std::string(ZENTRACK_SOURCE_DATA_DIR) + "/" + file)) sets.push_back(s);
    }
    for (NamedSet& s : readSets(std::string(ZENTRACK_TEST_DATA_DIR) + "/DEEPSPACE.TXT")) sets.push_back(s);
    return sets;
}

// Minutes from the epoch: two days around it at an uneven step, so that
// every phase of the orbit and of the Kepler iterations is met.
std::vector<double> times() {
    std::vector<double> t;
    for (double m = -2880.0; m <= 2880.0; m += 47.3) t.push_back(m);
    t.push_back(0.0);
    t.push_back(1e-9);
    return t;
}

std::string hex(double v) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%a", v);
    return buffer;
}

// One line per set and time: the six numbers as exact hexadecimal floats,
// or the reason why the orbit could not be propagated.
std::string record(bool deepSpaceOption, bool nearEarthSetsOnly) {
    std::ostringstream out;
    for (const NamedSet& set : allSets()) {
        const ElementSet e = testing::elementsFromLines(set.line1, set.line2);
        if (nearEarthSetsOnly && isDeepSpaceElementSet(e)) continue;
        const Sgp4State state = initialiseSgp4(e, deepSpaceOption);
        for (double t : times()) {
            out << set.name << ' ' << hex(t);
            try {
                const Sgp4Result r = propagateSgp4(state, t);
                for (const Vector3& v : {r.satellitePositionKm, r.satelliteVelocityKms})
                    out << ' ' << hex(v.x) << ' ' << hex(v.y) << ' ' << hex(v.z);
            } catch (const OrbitDecayedError& err) {
                out << " decayed " << err.reason();
            }
            out << '\n';
        }
    }
    return out.str();
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

const std::string ReferencePath = std::string(ZENTRACK_TEST_DATA_DIR) + "/sgp4_classic_reference.txt";

TEST(Sgp4ClassicBits, SameNumbersAsRecorded) {
    if (const char* path = std::getenv("ZENTRACK_RECORD_SGP4_REFERENCE")) {
        std::ofstream(path) << record(false, false);
        GTEST_SKIP() << "recorded to " << path;
    }
    std::ifstream in(ReferencePath);
    ASSERT_TRUE(in) << ReferencePath;
    std::stringstream recorded;
    recorded << in.rdbuf();
    const std::vector<std::string> expected = linesOf(recorded.str());
    const std::vector<std::string> actual = linesOf(record(false, false));
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_EQ(actual[i], expected[i]);
}

// The option leaves every near-Earth set as the classic model gives it.
TEST(Sgp4ClassicBits, DeepSpaceOptionLeavesNearEarthSetsAlone) {
    const std::vector<std::string> without = linesOf(record(false, true));
    const std::vector<std::string> with = linesOf(record(true, true));
    ASSERT_EQ(with.size(), without.size());
    for (std::size_t i = 0; i < with.size(); ++i) EXPECT_EQ(with[i], without[i]);
}

}  // namespace
}  // namespace zentrack

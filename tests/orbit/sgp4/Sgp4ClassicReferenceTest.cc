// The classic near-Earth propagation agrees with the numbers recorded in
// fixtures/sgp4_classic_reference.txt, for every set of the shipped element
// files and of the deep-space test file, over two days around the epoch
// (up to a decay): within 1e-9 km in position and 1e-12 km/s in velocity,
// and with the same decays at the same times. The record holds exact
// hexadecimal floats written by the propagator as it was before it got
// its own sine and cosine (orbit/sgp4/SinCos.h), which differ from the
// library's in the last bit now and then; the largest differences measured
// then were 5.8e-11 km and 3.3e-14 km/s. Set ZENTRACK_RECORD_SGP4_REFERENCE
// to a file name to write a new record instead of checking it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "orbit/sgp4/OrbitErrors.h"
#include "orbit/OrbitTestSupport.h"
#include "orbit/sgp4/Sgp4.h"
#include "orbit/sgp4/Sgp4DeepSpace.h"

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
std::string record() {
    std::ostringstream out;
    for (const NamedSet& set : allSets()) {
        const ElementSet e = testing::elementsFromLines(set.line1, set.line2);
        const Sgp4State state = initialiseSgp4(e, Sgp4Model::Classic);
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

constexpr double PositionToleranceKm = 1e-9;
constexpr double VelocityToleranceKms = 1e-12;

// A record line: the set's name and time as text, then either the six
// numbers or the decay reason.
struct RecordLine {
    std::string head, decay;
    std::vector<double> numbers;
};

// The name may hold spaces; the time is the first field that starts with
// "0x" or "-0x" after it.
RecordLine parse(const std::string& line) {
    RecordLine r;
    std::istringstream in(line);
    std::vector<std::string> fields;
    for (std::string f; in >> f;) fields.push_back(f);
    std::size_t timeField = 0;
    while (timeField < fields.size() && fields[timeField].rfind("0x", 0) != 0 && fields[timeField].rfind("-0x", 0) != 0)
        ++timeField;
    for (std::size_t i = 0; i <= timeField && i < fields.size(); ++i) r.head += (i ? " " : "") + fields[i];
    const std::size_t decayed = line.find(" decayed ");
    if (decayed != std::string::npos) {
        r.decay = line.substr(decayed);
        return r;
    }
    for (std::size_t i = timeField + 1; i < fields.size(); ++i) r.numbers.push_back(std::strtod(fields[i].c_str(), nullptr));
    return r;
}

TEST(Sgp4ClassicReference, AgreesWithTheRecord) {
    if (const char* path = std::getenv("ZENTRACK_RECORD_SGP4_REFERENCE")) {
        std::ofstream(path) << record();
        GTEST_SKIP() << "recorded to " << path;
    }
    std::ifstream in(ReferencePath);
    ASSERT_TRUE(in) << ReferencePath;
    std::stringstream recorded;
    recorded << in.rdbuf();
    const std::vector<std::string> expected = linesOf(recorded.str());
    const std::vector<std::string> actual = linesOf(record());
    ASSERT_EQ(actual.size(), expected.size());
    double worstPosition = 0, worstVelocity = 0;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        const RecordLine a = parse(actual[i]), e = parse(expected[i]);
        ASSERT_EQ(a.head, e.head);
        EXPECT_EQ(a.decay, e.decay) << a.head;
        ASSERT_EQ(a.numbers.size(), e.numbers.size()) << a.head;
        if (a.numbers.size() != 6) continue;
        for (std::size_t k = 0; k < 3; ++k) {
            worstPosition = std::fmax(worstPosition, std::fabs(a.numbers[k] - e.numbers[k]));
            worstVelocity = std::fmax(worstVelocity, std::fabs(a.numbers[k + 3] - e.numbers[k + 3]));
            EXPECT_NEAR(a.numbers[k], e.numbers[k], PositionToleranceKm) << a.head;
            EXPECT_NEAR(a.numbers[k + 3], e.numbers[k + 3], VelocityToleranceKms) << a.head;
        }
    }
    std::printf("largest differences: %.3g km, %.3g km/s\n", worstPosition, worstVelocity);
}

}  // namespace
}  // namespace zentrack

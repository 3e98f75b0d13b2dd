// Speed of catalogue-sized jobs on several processors, on a catalogue made
// from the shipped sets (data/) and the deep-space verification sets
// (tests/orbit/fixtures/DEEPSPACE.TXT): 979 sets by default, 15% of them
// deep space, every set turned round the Earth and along its orbit and
// dated to one epoch.
//   - 979 sets x 1,440 times (a day at one-minute steps) through the batch
//     path on 1 and 4 threads, with the ratio to the single-call
//     propagation of the same sets and times measured in the same run;
//     and the same job as 1,440 calls of the one-instant batch;
//   - passes --all of the catalogue's deep-space sets over 1 and 30 days on
//     one thread (the 30-day run's evaluations per propagation show how
//     often the resonance is integrated).
// Run (pinned, as the figures are measured):
//   taskset -c 2-5 build/bench_catalogue --benchmark_min_time=1
// The catalogue as an element file, for the command line:
//   build/bench_catalogue --write-catalogue FILE [--sets N] [--deep-only]
#include <benchmark/benchmark.h>
#include <hwy/highway.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "orbit/ElementFile.h"
#include "orbit/PropagationBatch.h"
#include "orbit/sgp4/Sgp4.h"
#include "platform/HostFileSystem.h"
#include "report/PassesCommand.h"

namespace {

using namespace zentrack;

struct TwoLines {
    std::string line1, line2;
};

// The two-line sets of an element file of the source tree.
std::vector<TwoLines> setsOf(const std::string& relativePath) {
    std::ifstream in(std::string(ZENTRACK_SOURCE_DIR) + "/" + relativePath);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    std::vector<TwoLines> sets;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].rfind("1 ", 0) == 0 && lines[i + 1].rfind("2 ", 0) == 0) sets.push_back({lines[i], lines[i + 1]});
    return sets;
}

// Near-Earth sets that last a month at the common epoch (the verification
// suite's sets that decay within hours are left out), and the deep-space ones.
std::vector<TwoLines> nearEarthBase() {
    std::vector<TwoLines> out;
    for (const char* file : {"data/ISS.TXT", "data/VANGUARD.TXT", "data/SGP4TEST.TXT"})
        for (const TwoLines& s : setsOf(file))
            if (s.line1.substr(2, 5) != "28872" && s.line1.substr(2, 5) != "22312" && s.line1.substr(2, 5) != "28350")
                out.push_back(s);
    return out;
}

std::string withCheckDigit(std::string line) {
    line.resize(68);
    line += static_cast<char>('0' + checkDigit(line + "0"));
    return line;
}

void put(std::string& line, std::size_t column, const char* format, double value) {
    char field[32];
    std::snprintf(field, sizeof field, format, value);
    line.replace(column - 1, std::strlen(field), field);
}

// Set k of the catalogue: deep space for 3 of every 20, each a base set
// with catalogue number k, the node and the mean anomaly turned, dated
// 2020 day 150.5.
std::string catalogueText(int count, bool deepOnly) {
    const std::vector<TwoLines> nearEarth = nearEarthBase();
    const std::vector<TwoLines> deep = setsOf("tests/orbit/fixtures/DEEPSPACE.TXT");
    std::string text;
    for (int k = 0; k < count; ++k) {
        const bool isDeep = deepOnly || k % 20 < 3;
        const TwoLines& base = isDeep ? deep[static_cast<std::size_t>(k) % deep.size()]
                                      : nearEarth[static_cast<std::size_t>(k) % nearEarth.size()];
        std::string l1 = base.line1, l2 = base.line2;
        char number[8];
        std::snprintf(number, sizeof number, "%05d", (k + 1) % 100000);
        l1.replace(2, 5, number);
        l2.replace(2, 5, number);
        l1.replace(18, 14, "20150.50000000");
        put(l2, 18, "%8.4f", std::fmod(std::stod(l2.substr(17, 8)) + 222.4922 * k, 360.0));
        put(l2, 44, "%8.4f", std::fmod(std::stod(l2.substr(43, 8)) + 137.5078 * k, 360.0));
        text += "CAT " + std::to_string(k) + "\r\n" + withCheckDigit(l1) + "\r\n" + withCheckDigit(l2) + "\r\n";
    }
    return text;
}

std::vector<Sgp4State> catalogueStates(int count) {
    std::istringstream in(catalogueText(count, false));
    std::vector<Sgp4State> states;
    std::string name, l1, l2;
    while (std::getline(in, name) && std::getline(in, l1) && std::getline(in, l2)) {
        l1.pop_back();
        l2.pop_back();
        ElementSet e;
        readLine1Fields(l1, e);
        readLine2Fields(l2, e);
        convertEpoch(e);
        convertUnits(e);
        states.push_back(initialiseSgp4(e, Sgp4Model::Revised));
    }
    return states;
}

constexpr int CatalogueSets = 979;
constexpr int DayMinutes = 1440;
const JulianDay DayStart = 2458999.5;  // 2020-05-29 0h UT, day 150 of 2020 minus a day and a half

std::vector<JulianDay> dayOfMinutes() {
    std::vector<JulianDay> instants;
    for (int k = 0; k < DayMinutes; ++k) instants.push_back(DayStart + k / 1440.0);
    return instants;
}

// Nanoseconds per propagation of the single calls over the same sets and
// instants (each call integrates a resonance from the epoch).
double singleCallNanoseconds(const std::vector<Sgp4State>& states, const std::vector<JulianDay>& instants) {
    double best = 1e300;
    for (int round = 0; round < 3; ++round) {
        const auto start = std::chrono::steady_clock::now();
        double sum = 0;
        for (const Sgp4State& state : states)
            for (JulianDay instant : instants) {
                try {
                    sum += propagateSgp4(state, (instant - state.elements().epochJulianDay) * 1440.0).satellitePositionKm.x;
                } catch (const OrbitDecayedError&) {
                }
            }
        benchmark::DoNotOptimize(sum);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        best = std::min(best, seconds);
    }
    return best * 1e9 / (static_cast<double>(states.size()) * static_cast<double>(instants.size()));
}

void reportPerPropagation(benchmark::State& bench, std::size_t propagations, double singleNs) {
    bench.SetItemsProcessed(static_cast<std::int64_t>(bench.iterations()) * static_cast<std::int64_t>(propagations));
    bench.counters["single_call_ns"] = singleNs;
    bench.counters["ns_per_propagation"] = benchmark::Counter(
        static_cast<double>(propagations) * static_cast<double>(bench.iterations()) * 1e-9,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// 979 sets x 1,440 minutes through propagateSetsAtInstants. The counter
// ns_per_propagation over single_call_ns is the figure's ratio.
void BM_CatalogueDay(benchmark::State& bench) {
    const std::vector<Sgp4State> states = catalogueStates(CatalogueSets);
    const std::vector<JulianDay> instants = dayOfMinutes();
    const double single = singleCallNanoseconds(states, instants);
    const unsigned threads = static_cast<unsigned>(bench.range(0));
    // The results of one day, kept from one day to the next.
    std::vector<BatchResult> results(states.size() * instants.size());
    for (auto _ : bench) {
        propagateSetsAtInstants(states, instants, results, threads);
        benchmark::DoNotOptimize(results.data());
        benchmark::ClobberMemory();
    }
    reportPerPropagation(bench, states.size() * instants.size(), single);
}
BENCHMARK(BM_CatalogueDay)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same on one thread with the vector code held to the processor's
// baseline instruction set (two lanes on x86-64, where the batch takes the
// single calls), against its best one above.
void BM_CatalogueDayBaselineTarget(benchmark::State& bench) {
    const std::vector<Sgp4State> states = catalogueStates(CatalogueSets);
    const std::vector<JulianDay> instants = dayOfMinutes();
    const double single = singleCallNanoseconds(states, instants);
    std::vector<BatchResult> results(states.size() * instants.size());
    hwy::SetSupportedTargetsForTest(HWY_STATIC_TARGET);
    for (auto _ : bench) {
        propagateSetsAtInstants(states, instants, results, 1);
        benchmark::DoNotOptimize(results.data());
        benchmark::ClobberMemory();
    }
    hwy::SetSupportedTargetsForTest(0);
    reportPerPropagation(bench, states.size() * instants.size(), single);
}
BENCHMARK(BM_CatalogueDayBaselineTarget)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same job as one call of the one-instant batch per minute.
void BM_CatalogueDayByInstant(benchmark::State& bench) {
    const std::vector<Sgp4State> states = catalogueStates(CatalogueSets);
    const std::vector<JulianDay> instants = dayOfMinutes();
    const unsigned threads = static_cast<unsigned>(bench.range(0));
    for (auto _ : bench)
        for (JulianDay instant : instants) benchmark::DoNotOptimize(propagateSetsAt(states, instant, threads));
    reportPerPropagation(bench, states.size() * instants.size(), 0);
}
BENCHMARK(BM_CatalogueDayByInstant)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// passes --all over the catalogue's deep-space sets (147 of 979), one
// thread, for range(0) days from 2020-05-30.
void BM_PassesDeepSpaceSets(benchmark::State& bench) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("zentrack-bench-catalogue-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    {
        std::ofstream out(dir / "DEEP.TXT", std::ios::binary);
        out << catalogueText(CatalogueSets * 3 / 20, true);
    }
    HostFileSystem files(dir.string(), {});
    PassesRequest request;
    request.elementFile = "DEEP.TXT";
    request.all = true;
    request.haveStart = request.startIsUtc = true;
    request.start = toCivilMicros(CivilDateTime{2020, 5, 30, 0, 0, 0, 0});
    request.days = static_cast<double>(bench.range(0));
    request.format = PassFormat::Csv;
    long rows = 0;
    for (auto _ : bench) {
        std::ostringstream out, err;
        runPasses(request, files, files, PassesIo{out, err, 0, -1, 1});
        const std::string text = out.str();
        rows = static_cast<long>(std::count(text.begin(), text.end(), '\n')) - 1;
    }
    bench.counters["passes"] = static_cast<double>(rows);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PassesDeepSpaceSets)->Arg(1)->Arg(30)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--write-catalogue") != 0 || i + 1 >= argc) continue;
        int sets = CatalogueSets;
        bool deepOnly = false;
        for (int j = 1; j < argc; ++j) {
            if (std::strcmp(argv[j], "--sets") == 0 && j + 1 < argc) sets = std::atoi(argv[j + 1]);
            if (std::strcmp(argv[j], "--deep-only") == 0) deepOnly = true;
        }
        std::ofstream out(argv[i + 1], std::ios::binary);
        out << catalogueText(sets, deepOnly);
        return out ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

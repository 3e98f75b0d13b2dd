// Speed of the pass predictions: one satellite over 10 days, a catalogue of
// 10,000 element sets over one day through the whole passes command (on
// two threads), and for comparison a plain 1-second scan of the same model
// (one satellite-day). Run:
//   build/bench_passes --benchmark_min_time=1
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "orbit/ElementFile.h"
#include "orbit/PassSearch.h"
#include "platform/HostFileSystem.h"
#include "report/PassOrbit.h"
#include "report/PassesCommand.h"

namespace {

using namespace zentrack;

// The shipped near-Earth sets the catalogue is made of.
const char* const Base[][2] = {
    {"1 25544U 98067A   19366.82137887  .00016717  00000-0  10270-3 0  9129",
     "2 25544  51.6392  96.6358 0005156  88.7140 271.4601 15.49497216  6061"},
    {"1 06251U 62025E   06176.82412014  .00008885  00000-0  12808-3 0  3985",
     "2 06251  58.0579  54.0425 0030035 139.1568 221.1854 15.56387291  6774"},
    {"1 28057U 03049A   06177.78615833  .00000060  00000-0  35940-4 0  1836",
     "2 28057  98.4283 247.6961 0000884  88.1964 271.9322 14.35478080140550"},
    {"1 00005U 58002B   20287.20333880 -.00000016  00000-0 -22483-4 0  9998",
     "2 00005  34.2443 225.5254 1845686 162.2516 205.2356 10.84869164218149"},
    {"1 88888U          80275.98708465  .00073094  13844-3  66816-4 0    87",
     "2 88888  72.8435 115.9689 0086731  52.6988 110.5714 16.05824518  1058"},
};

// The line must already have its check-digit column, because the last character is overwritten,
// not appended. Setting it to zero first keeps the old digit out of the sum.
std::string withCheckDigit(std::string line) {
    line.back() = '0';
    line.back() = static_cast<char>('0' + checkDigit(line));
    return line;
}

// Columns count from 1, as in the element-set format, so column 9 is index 8. The text replaces as
// many characters as it has itself, which keeps later columns in place as long as the format gives
// the field's full width: 51.6392 with %8.4f becomes a blank and seven characters.
void put(std::string& line, std::size_t column, const char* format, double value) {
    char field[16];
    std::snprintf(field, sizeof field, format, value);
    line.replace(column - 1, std::string(field).size(), field);
}

// Sets k = 0, 1, ... : the base sets at the epoch 2020-01-01 12:00 UTC with
// the mean anomaly, the node and the inclination varied.
std::string catalogue(int count) {
    std::string text;
    for (int k = 0; k < count; ++k) {
        std::string l1 = Base[k % 5][0], l2 = Base[k % 5][1];
        // The new epoch has the same 14 characters as the field in columns 19 to 32, so nothing
        // after it shifts. Day 001.5 is noon on 1 January.
        l1.replace(18, 14, "20001.50000000");
        // The inclination step changes once per round of the five base sets and repeats after 13
        // rounds. For k = 62 the base is 98.4283 and the step 12, so 186.0283 wraps to 46.0283.
        const double inclination = std::fmod(std::stod(l2.substr(8, 8)) + 7.3 * (k / 5 % 13), 140.0);
        put(l2, 9, "%8.4f", inclination);
        put(l2, 18, "%8.4f", std::fmod(17.1 * k, 360.0));
        put(l2, 44, "%8.4f", std::fmod(37.7 * k, 360.0));
        // The check digits come last because the edits above change the digits they cover.
        text += "SET " + std::to_string(k) + "\r\n" + withCheckDigit(l1) + "\r\n" + withCheckDigit(l2) + "\r\n";
    }
    return text;
}

ElementSet iss() {
    ElementSet e;
    readLine1Fields(Base[0][0], e);
    readLine2Fields(Base[0][1], e);
    convertEpoch(e);
    convertUnits(e);
    return e;
}

void BM_OneSatelliteTenDays(benchmark::State& bench) {
    const PassOrbit orbit = PassOrbit::elementSet(iss(), Site{}, SiteModel::Spherical);
    // The lambda holds the orbit by reference, so the orbit has to outlive every search that uses
    // it.
    const LookFunction look = [&](double t) { return orbit.look(t); };
    PassSearchRequest r;
    r.startSeconds = 0;
    r.endSeconds = 10 * 86400.0;
    r.orbit = orbit.extent();
    r.siteEcefKm = orbit.site().positionKm;
    std::size_t passes = 0;
    int evaluations = 0;
    for (auto _ : bench) {
        const PassSearchResult found = findPasses(r, look);
        // The lighting is part of the timed work, but its calls of look are not in the positions
        // counter, which takes the count stored by findPasses.
        for (const Pass& p : found.passes) benchmark::DoNotOptimize(passLighting(p, look, orbit.site().up));
        passes = found.passes.size();
        evaluations = found.evaluations;
    }
    bench.counters["passes"] = static_cast<double>(passes);
    bench.counters["positions"] = evaluations;
}
BENCHMARK(BM_OneSatelliteTenDays)->Unit(benchmark::kMillisecond);

// The plain alternative: every second of one day for one satellite.
void BM_OneSecondScanOneDay(benchmark::State& bench) {
    const PassOrbit orbit = PassOrbit::elementSet(iss(), Site{}, SiteModel::Spherical);
    for (auto _ : bench) {
        int above = 0;
        // Each comparison adds 0 or 1, so the sum is the number of seconds at or above the
        // horizon, from 86,400 looks.
        for (double t = 0; t < 86400; t += 1) above += orbit.look(t).elevationDeg >= 0;
        benchmark::DoNotOptimize(above);
    }
}
BENCHMARK(BM_OneSecondScanOneDay)->Unit(benchmark::kMillisecond);

// The whole command on a catalogue of 10,000 sets, one day, two threads.
void BM_CatalogueOneDay(benchmark::State& bench) {
    // The process number keeps runs going on at the same time out of each other's directory.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("zentrack-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    {
        // The inner block closes the stream, so the whole catalogue is on disk before the command
        // reads it.
        std::ofstream out(dir / "CATALOG.TXT", std::ios::binary);
        out << catalogue(10000);
    }
    HostFileSystem files(dir.string(), {});
    PassesRequest request;
    request.elementFile = "CATALOG.TXT";
    request.all = true;
    request.haveStart = request.startIsUtc = true;
    // The start is the epoch written into every set, so the day searched begins at zero element
    // age.
    request.start = toCivilMicros(CivilDateTime{2020, 1, 1, 12, 0, 0, 0});
    request.days = 1;
    request.format = PassFormat::Csv;
    long rows = 0;
    for (auto _ : bench) {
        // New streams in each iteration keep the row count to one run's output.
        std::ostringstream out, err;
        runPasses(request, files, files, PassesIo{out, err, 0, -1, 2});
        const std::string text = out.str();
        rows = static_cast<long>(std::count(text.begin(), text.end(), '\n')) - 1;
    }
    bench.counters["passes"] = static_cast<double>(rows);
    // The rate is passes per second of measured time, and the inversion makes it seconds per pass:
    // 50,000 passes in 10 s give 0.0002, shown on the console as 200u.
    bench.counters["per_pass_us"] = benchmark::Counter(static_cast<double>(rows) * bench.iterations(),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    std::filesystem::remove_all(dir);
}
// Real time is measured because the work runs on two threads, and CPU time of the main thread
// alone would miss part of it. The fixed single iteration overrides the minimum time.
BENCHMARK(BM_CatalogueOneDay)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

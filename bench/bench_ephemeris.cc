// Speed of the ephemeris command: a day of the ISS at 1-second steps
// (86,401 rows of 14 numbers) on 1 and 4 threads, written to a stream that
// discards the text, and the row formatting alone. Run (pinned, as the
// figures are measured):
//   taskset -c 2-5 build/bench_ephemeris --benchmark_min_time=1
#include <benchmark/benchmark.h>

#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>

#include "../tests/support/FakePlatform.h"
#include "report/EphemerisCommand.h"
#include "timekeeping/NumberFormat.h"

namespace {

using namespace zentrack;

// Counts what is written and keeps nothing.
class CountingBuffer : public std::streambuf {
public:
    std::size_t count = 0;

protected:
    int_type overflow(int_type c) override {
        ++count;
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char*, std::streamsize n) override {
        count += static_cast<std::size_t>(n);
        return n;
    }
};

const char* const IssFile =
    "ISS (ZARYA)\n"
    "1 25544U 98067A   19366.82137887  .00016717  00000-0  10270-3 0  9129\n"
    "2 25544  51.6392  96.6358 0005156  88.7140 271.4601 15.49497216  6061\n";

void BM_EphemerisDayAtOneSecond(benchmark::State& bench) {
    testing::MemoryFileSystem settings, elements;
    elements.files["ISS.TXT"] = IssFile;
    EphemerisRequest request;
    request.elementFile = "ISS.TXT";
    request.satellite = "ISS";
    request.fromSeconds = 0;
    request.toSeconds = 86400;
    request.stepSeconds = 1;
    request.threads = static_cast<unsigned>(bench.range(0));
    std::size_t bytes = 0;
    for (auto _ : bench) {
        CountingBuffer buffer;
        std::ostream out(&buffer);
        std::ostringstream err;
        if (runEphemeris(request, settings, elements, out, err) != 0) bench.SkipWithError("ephemeris failed");
        bytes = buffer.count;
    }
    bench.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EphemerisDayAtOneSecond)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// The number text alone, over values of the sizes the rows carry.
void BM_Significant15(benchmark::State& bench) {
    const double values[] = {-4123.56789012345, 6789.0123456789, 0.000123456789, 86399.0, 51.6392, -179.99999,
                             7.65432109876543, 15.4949721600000};
    char buffer[SignificantText15Size];
    std::size_t i = 0;
    for (auto _ : bench) {
        char* end = writeSignificant15(buffer, values[i++ & 7]);
        benchmark::DoNotOptimize(end);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Significant15);

}  // namespace

BENCHMARK_MAIN();

// Speed of the orbit computation: one SGP4 propagation of an initialised
// element set, one position step with the observer geometry, and the
// orbit-timing set-up after a read. Run:
//   build/bench_orbit --benchmark_min_time=0.2
#include <benchmark/benchmark.h>

#include <string>

#include "orbit/ElementFile.h"
#include "orbit/Geometry.h"
#include "orbit/MissionOrbit.h"
#include "orbit/Sgp4.h"
#include "core/ProgramState.h"

namespace {

using namespace zentrack;

// The ISS, a low orbit (period about 93 minutes).
const std::string IssLine1 = "1 25544U 98067A   19366.82137887  .00016717  00000-0  10270-3 0  9129";
const std::string IssLine2 = "2 25544  51.6392  96.6358 0005156  88.7140 271.4601 15.49497216  6061";

ElementSet iss() {
    ElementSet e;
    readLine1Fields(IssLine1, e);
    readLine2Fields(IssLine2, e);
    convertEpoch(e);
    convertUnits(e);
    return e;
}

void BM_PropagateSgp4(benchmark::State& bench) {
    const Sgp4State state = initialiseSgp4(iss());
    double t = 0;
    for (auto _ : bench) {
        benchmark::DoNotOptimize(propagateSgp4(state, t));
        t += 1.0;
        if (t > 1440.0) t = -1440.0;
    }
}
BENCHMARK(BM_PropagateSgp4);

void BM_ComputePositionWithObserver(benchmark::State& bench) {
    const MissionOrbit orbit = elementSetOrbit(iss(), Site{});
    double t = 0;
    for (auto _ : bench) {
        benchmark::DoNotOptimize(computePosition(orbit, t));
        t += 60.0;
        if (t > 86400.0) t = -86400.0;
    }
}
BENCHMARK(BM_ComputePositionWithObserver);

void BM_SetUpOrbitTiming(benchmark::State& bench) {
    const ElementSet elements = iss();
    for (auto _ : bench) {
        benchmark::DoNotOptimize(setUpOrbitTiming(initialiseSgp4(elements)));
    }
}
BENCHMARK(BM_SetUpOrbitTiming)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

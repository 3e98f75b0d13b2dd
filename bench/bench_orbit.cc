// Speed of the orbit computation: one SGP4 propagation of an initialised
// element set, one position step with the observer geometry, and the
// orbit-timing set-up after a read. Run:
//   build/bench_orbit --benchmark_min_time=0.2
#include <benchmark/benchmark.h>

#include <string>

#include "orbit/ElementFile.h"
#include "orbit/Geometry.h"
#include "orbit/Sgp4.h"
#include "core/ProgramState.h"

namespace {

using namespace zentrack;

// The ISS, a low orbit (period about 93 minutes).
const std::string IssLine1 = "1 25544U 98067A   19366.82137887  .00016717  00000-0  10270-3 0  9129";
const std::string IssLine2 = "2 25544  51.6392  96.6358 0005156  88.7140 271.4601 15.49497216  6061";

void loadIss(ProgramState& state) {
    readLine1Fields(IssLine1, state.elements);
    readLine2Fields(IssLine2, state.elements);
    convertEpoch(state.elements);
    convertUnits(state.elements);
    state.mission.orbitSource = 1;
    requestSgp4Initialisation(state.sgp4);
}

void BM_PropagateSgp4(benchmark::State& bench) {
    ProgramState state;
    loadIss(state);
    propagateSgp4(state.elements, state.sgp4, 0.0);
    double t = 0;
    for (auto _ : bench) {
        propagateSgp4(state.elements, state.sgp4, t);
        benchmark::DoNotOptimize(state.sgp4.satellitePositionKm);
        t += 1.0;
        if (t > 1440.0) t = -1440.0;
    }
}
BENCHMARK(BM_PropagateSgp4);

void BM_ComputePositionWithObserver(benchmark::State& bench) {
    ProgramState state;
    loadIss(state);
    setUpOrbitTiming(state);
    state.track.noPosition = 0;
    double t = 0;
    for (auto _ : bench) {
        computePosition(state, t);
        benchmark::DoNotOptimize(state.position);
        t += 60.0;
        if (t > 86400.0) t = -86400.0;
    }
}
BENCHMARK(BM_ComputePositionWithObserver);

void BM_SetUpOrbitTiming(benchmark::State& bench) {
    ProgramState state;
    loadIss(state);
    for (auto _ : bench) {
        requestSgp4Initialisation(state.sgp4);
        setUpOrbitTiming(state);
        benchmark::DoNotOptimize(state.timing);
    }
}
BENCHMARK(BM_SetUpOrbitTiming)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

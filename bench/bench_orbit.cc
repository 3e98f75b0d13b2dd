// Speed of the orbit computation: one SGP4 propagation of an initialised
// element set (near-Earth, and deep-space for a geostationary and a
// Molniya set with the caller's resonance integrator), one position step
// with the observer geometry, and the orbit-timing set-up after a read.
// Run:
//   build/bench_orbit --benchmark_min_time=0.2
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../tests/orbit/OrbitTestSupport.h"
#include "orbit/ElementFile.h"
#include "orbit/Geometry.h"
#include "orbit/MissionOrbit.h"
#include "orbit/PropagationBatch.h"
#include "orbit/sgp4/Sgp4.h"
#include "core/ProgramState.h"

namespace {

using namespace zentrack;

// The ISS, a low orbit (period about 93 minutes).
const std::string IssLine1 = "1 25544U 98067A   19366.82137887  .00016717  00000-0  10270-3 0  9129";
const std::string IssLine2 = "2 25544  51.6392  96.6358 0005156  88.7140 271.4601 15.49497216  6061";

// A geostationary and a Molniya set (one-day and half-day resonance).
const std::string GeoLine1 = "1 90001U 20001A   20150.50000000 -.00000150  00000-0  00000+0 0  9992";
const std::string GeoLine2 = "2 90001   0.0520  85.1234 0002100 240.5000 200.3000  1.00271000  1238";
const std::string MolniyaLine1 = "1 90002U 20002A   20150.25000000  .00000120  00000-0  10000-3 0  9997";
const std::string MolniyaLine2 = "2 90002  63.0000 120.0000 7100000 270.0000  15.0000  2.00600000  2345";

ElementSet elementSet(const std::string& line1, const std::string& line2) {
    return zentrack::testing::elementsFromLines(line1, line2);
}

ElementSet iss() { return elementSet(IssLine1, IssLine2); }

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

// The deep-space sets over the same times, one integrator kept by the
// caller as a batch or a screen keeps it.
void propagateDeepSpace(benchmark::State& bench, const std::string& line1, const std::string& line2) {
    const Sgp4State state = initialiseSgp4(elementSet(line1, line2), Sgp4Model::Revised);
    DeepSpaceIntegrator integrator;
    double t = 0;
    for (auto _ : bench) {
        benchmark::DoNotOptimize(propagateSgp4(state, integrator, t));
        t += 1.0;
        if (t > 1440.0) t = -1440.0;
    }
}
void BM_PropagateDeepSpaceGeostationary(benchmark::State& bench) { propagateDeepSpace(bench, GeoLine1, GeoLine2); }
BENCHMARK(BM_PropagateDeepSpaceGeostationary);
void BM_PropagateDeepSpaceMolniya(benchmark::State& bench) {
    propagateDeepSpace(bench, MolniyaLine1, MolniyaLine2);
}
BENCHMARK(BM_PropagateDeepSpaceMolniya);

// The single call without an integrator of the caller (the form that
// integrates from the epoch at every call), over a few steps of 720
// minutes either side of the epoch.
void propagateDeepSpaceFromEpoch(benchmark::State& bench, const std::string& line1, const std::string& line2) {
    const Sgp4State state = initialiseSgp4(elementSet(line1, line2), Sgp4Model::Revised);
    double t = 0;
    for (auto _ : bench) {
        benchmark::DoNotOptimize(propagateSgp4(state, t));
        t += 1.0;
        if (t > 1440.0) t = -1440.0;
    }
}
void BM_PropagateDeepSpaceFromEpochGeostationary(benchmark::State& bench) {
    propagateDeepSpaceFromEpoch(bench, GeoLine1, GeoLine2);
}
BENCHMARK(BM_PropagateDeepSpaceFromEpochGeostationary);
void BM_PropagateDeepSpaceFromEpochMolniya(benchmark::State& bench) {
    propagateDeepSpaceFromEpoch(bench, MolniyaLine1, MolniyaLine2);
}
BENCHMARK(BM_PropagateDeepSpaceFromEpochMolniya);

// The batch paths on 1 and 2 threads (items per second = propagations
// per second): the ISS at a day of times a second apart, and 20,000 low
// orbits (a catalogue: the ISS's elements turned round the Earth) at one
// instant.
void BM_BatchOneSetManyTimes(benchmark::State& bench) {
    const Sgp4State state = initialiseSgp4(iss());
    std::vector<double> minutes;
    for (int i = 0; i < 86400; ++i) minutes.push_back(i / 60.0);
    for (auto _ : bench) benchmark::DoNotOptimize(propagateTimes(state, minutes, static_cast<unsigned>(bench.range(0))));
    bench.SetItemsProcessed(static_cast<std::int64_t>(bench.iterations()) * static_cast<std::int64_t>(minutes.size()));
}
BENCHMARK(BM_BatchOneSetManyTimes)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BatchManySetsOneInstant(benchmark::State& bench) {
    std::vector<Sgp4State> states;
    for (int i = 0; i < 20000; ++i) {
        ElementSet e = iss();
        e.raan += i * 0.00031;
        e.meanAnomaly += i * 0.0187;
        states.push_back(initialiseSgp4(e));
    }
    const JulianDay instant = states[0].elements().epochJulianDay + 0.5;
    for (auto _ : bench)
        benchmark::DoNotOptimize(propagateSetsAt(states, instant, static_cast<unsigned>(bench.range(0))));
    bench.SetItemsProcessed(static_cast<std::int64_t>(bench.iterations()) * static_cast<std::int64_t>(states.size()));
}
BENCHMARK(BM_BatchManySetsOneInstant)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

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

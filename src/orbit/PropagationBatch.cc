/*
 * Runs SGP4 and mission-orbit propagation over many times or element sets, split among threads.
 * The batch functions size their results first and let each thread write its own slots, so the
 * order of results does not depend on the threads. Integrators are created inside the work and not
 * shared between threads. A decayed orbit becomes a mark on its result or, in computePositions,
 * the end of the list; other exceptions go through runInShares.
 */
#include "orbit/PropagationBatch.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <thread>

#include "orbit/FirstException.h"
#include "orbit/sgp4/Sgp4Lanes.h"
#include "platform/ProcessorCount.h"

namespace zentrack {

namespace {

// Only a decay is turned into a mark; other exceptions pass to the caller. The integrator comes by
// reference so that successive times of one set can use the same one.
BatchResult propagateOne(const Sgp4State& state, DeepSpaceIntegrator& integrator, double minutes) {
    BatchResult out;
    try {
        out.result = propagateSgp4(state, integrator, minutes);
    } catch (const OrbitDecayedError&) {
        out.failed = true;
    }
    return out;
}

}  // namespace

unsigned batchThreads(unsigned threads, std::size_t items) {
    if (threads == 0) threads = usableProcessors();
    // Rounds down, so 3.5 minimum shares of work give at most 3 threads; an empty batch still
    // gives 1.
    const std::size_t useful = std::max<std::size_t>(1, items / MinimumBatchShare);
    return static_cast<unsigned>(std::min<std::size_t>(threads, useful));
}

void runInShares(std::size_t items, unsigned threads,
                 const std::function<void(unsigned share, std::size_t begin, std::size_t end)>& work) {
    // The single share runs on the calling thread, even with no items, and its exceptions leave
    // directly.
    if (threads <= 1) {
        work(0, std::size_t{0}, items);
        return;
    }
    FirstException failure;
    // Rounded up: 10 items on 4 threads give shares of 3, 3, 3 and 1. With 5 items the shares are
    // 2, 2, 1 and 0, so the work must accept an empty range.
    const std::size_t share = (items + threads - 1) / threads;
    auto run = [&](unsigned k) {
        const std::size_t begin = std::min(items, k * share), end = std::min(items, begin + share);
        // An exception that left a std::thread would end the program. Share 0 is wrapped as well,
        // so that the joins below are reached.
        failure.run([&] { work(k, begin, end); });
    };
    std::vector<std::thread> helpers;
    helpers.reserve(threads - 1);
    for (unsigned k = 1; k < threads; ++k) helpers.emplace_back(run, k);
    // The caller works too, hence one helper fewer than threads.
    run(0);
    for (std::thread& helper : helpers) helper.join();
    // Comes after the joins, because the helpers use this function's locals by reference.
    failure.rethrow();
}

std::vector<BatchResult> propagateTimes(const Sgp4State& state, const std::vector<double>& minutes,
                                        unsigned threads) {
    std::vector<BatchResult> out(minutes.size());
    runInShares(minutes.size(), batchThreads(threads, minutes.size()), [&](unsigned, std::size_t begin, std::size_t end) {
        DeepSpaceIntegrator integrator;
        for (std::size_t i = begin; i < end; ++i) out[i] = propagateOne(state, integrator, minutes[i]);
    });
    return out;
}

std::vector<BatchResult> propagateSetsAt(const std::vector<Sgp4State>& states, JulianDay instant,
                                         unsigned threads) {
    std::vector<BatchResult> out(states.size());
    runInShares(states.size(), batchThreads(threads, states.size()), [&](unsigned, std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            // A new integrator for each set, as the next one belongs to another orbit.
            DeepSpaceIntegrator integrator;
            // Days to minutes: an instant half a day before the epoch gives -720.
            out[i] = propagateOne(states[i], integrator, (instant - states[i].elements().epochJulianDay) * 1440.0);
        }
    });
    return out;
}

std::vector<BatchResult> propagateSetsAtInstants(const std::vector<Sgp4State>& states,
                                                 const std::vector<JulianDay>& instants, unsigned threads) {
    // One row per set: the result for set s at instant k is at s * instants.size() + k.
    std::vector<BatchResult> out(states.size() * instants.size());
    propagateSetsAtInstants(states, instants, out, threads);
    return out;
}

void propagateSetsAtInstants(const std::vector<Sgp4State>& states, const std::vector<JulianDay>& instants,
                             std::span<BatchResult> out, unsigned threads) {
    const std::size_t sets = states.size(), times = instants.size();
    // Checked before a thread starts, since the rows are written through a bare pointer.
    if (out.size() != sets * times) throw std::invalid_argument("propagateSetsAtInstants: results of the wrong size");
    const unsigned n = batchThreads(threads, sets * times);
    // Blocks of one set's instants: the whole day of a set, or with fewer
    // sets than threads a part of it, taken in turn by the threads as they
    // become free (deep-space sets cost more than near-Earth ones).
    const std::size_t blocksPerSet = sets == 0 ? 1 : std::max<std::size_t>(1, (n + sets - 1) / sets);
    // With 8 threads, 3 sets and 100 instants, each set has 3 blocks of 34, 34 and 32 instants.
    const std::size_t blockTimes = (times + blocksPerSet - 1) / blocksPerSet;
    const std::size_t blocks = sets * blocksPerSet;
    std::atomic<std::size_t> next{0};
    // Two lanes (the x86-64 baseline) do not pay for the vector code's
    // work on both sides of each branch; from four on it is faster.
    const bool wideLanes = sgp4LaneCount() >= 4;
    // One item per thread: the call only starts the threads, and the counter deals out the blocks.
    runInShares(n, n, [&](unsigned, std::size_t, std::size_t) {
        for (std::size_t b = next++; b < blocks; b = next++) {
            const std::size_t s = b / blocksPerSet;
            // Rounding up can leave a block empty: 5 instants in 4 blocks of 2 give the last one
            // first = 6 and last = 5, and the loops below do nothing.
            const std::size_t first = (b % blocksPerSet) * blockTimes, last = std::min(times, first + blockTimes);
            const Sgp4State& state = states[s];
            const JulianDay epoch = state.elements().epochJulianDay;
            // One per block, because two threads may be working on the same set.
            DeepSpaceIntegrator integrator;
            BatchResult* row = out.data() + s * times;
            if (state.isDeepSpace() || !wideLanes) {
                for (std::size_t k = first; k < last; ++k)
                    row[k] = propagateOne(state, integrator, (instants[k] - epoch) * 1440.0);
                continue;
            }
            // A near-Earth set: its instants in the lanes of the vector
            // code, a chunk at a time; the lanes it leaves take the single
            // call, so every result is the single call's.
            constexpr std::size_t Chunk = 64;
            // The lane code takes a state for each lane; here they are all the same set.
            const Sgp4State* laneStates[Chunk];
            std::fill(std::begin(laneStates), std::end(laneStates), &state);
            double minutes[Chunk];
            Sgp4Result results[Chunk];
            unsigned char done[Chunk];
            for (std::size_t k = first; k < last; k += Chunk) {
                // The last chunk may be short: 100 instants make 64 and then 36.
                const std::size_t n = std::min(Chunk, last - k);
                for (std::size_t i = 0; i < n; ++i) minutes[i] = (instants[k + i] - epoch) * 1440.0;
                propagateNearEarthLanes(laneStates, minutes, n, results, done);
                for (std::size_t i = 0; i < n; ++i) {
                    if (done[i]) {
                        row[k + i].result = results[i];
                        row[k + i].failed = false;
                    } else {
                        row[k + i] = propagateOne(state, integrator, minutes[i]);
                    }
                }
            }
        }
    });
}

PositionBatch computePositions(const MissionOrbit& orbit, const std::vector<double>& seconds, unsigned threads) {
    const std::size_t n = seconds.size();
    const unsigned shares = batchThreads(threads, n);
    std::vector<OrbitPosition> positions(n);
    // Each share stops at its first failure and notes where.
    std::vector<std::size_t> firstFailure(shares, n);
    std::vector<std::optional<OrbitDecayedError>> failures(shares);
    runInShares(n, shares, [&](unsigned k, std::size_t begin, std::size_t end) {
        DeepSpaceIntegrator integrator;
        for (std::size_t i = begin; i < end; ++i) {
            try {
                positions[i] = computePosition(orbit, integrator, seconds[i]);
            } catch (const OrbitDecayedError& e) {
                firstFailure[k] = i;
                failures[k] = e;
                // Ends this share only. Later shares may run on, and their positions are cut off
                // below.
                return;
            }
        }
    });
    PositionBatch batch;
    std::size_t end = n;
    for (unsigned k = 0; k < shares; ++k) {
        // Shares cover ascending ranges, so the first one with a failure holds the earliest. With
        // 12 times in 3 shares and failures at 6 and 9, the list ends at 6.
        if (firstFailure[k] < end) {
            end = firstFailure[k];
            batch.failure = failures[k];
            break;
        }
    }
    // Keeps the unbroken run before the failure, as a sequential loop would have produced.
    positions.resize(end);
    batch.positions = std::move(positions);
    return batch;
}

}  // namespace zentrack

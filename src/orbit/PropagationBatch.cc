#include "orbit/PropagationBatch.h"

#include <algorithm>
#include <thread>

#include "orbit/FirstException.h"

namespace zentrack {

namespace {

// Runs work(begin, end) over [0, items) in `threads` contiguous shares,
// the first on the calling thread. An exception of any share is thrown
// again here once every share has ended.
template <typename Work>
void inShares(std::size_t items, unsigned threads, const Work& work) {
    if (threads <= 1) {
        work(std::size_t{0}, items);
        return;
    }
    FirstException failure;
    std::vector<std::thread> helpers;
    helpers.reserve(threads - 1);
    const std::size_t share = (items + threads - 1) / threads;
    for (unsigned k = 1; k < threads; ++k) {
        const std::size_t begin = std::min(items, k * share), end = std::min(items, begin + share);
        helpers.emplace_back([&work, &failure, begin, end] { failure.run([&] { work(begin, end); }); });
    }
    failure.run([&] { work(std::size_t{0}, std::min(items, share)); });
    for (std::thread& helper : helpers) helper.join();
    failure.rethrow();
}

}  // namespace

unsigned batchThreads(unsigned threads, std::size_t items) {
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    // A thread costs about as much to start as a thousand propagations.
    constexpr std::size_t MinimumShare = 2048;
    const std::size_t useful = std::max<std::size_t>(1, items / MinimumShare);
    return static_cast<unsigned>(std::min<std::size_t>(threads, useful));
}

std::vector<BatchResult> propagateTimes(const Sgp4State& state, const std::vector<double>& minutes,
                                        unsigned threads) {
    std::vector<BatchResult> out(minutes.size());
    inShares(minutes.size(), batchThreads(threads, minutes.size()), [&](std::size_t begin, std::size_t end) {
        DeepSpaceIntegrator integrator;
        for (std::size_t i = begin; i < end; ++i) {
            try {
                out[i].result = propagateSgp4(state, integrator, minutes[i]);
            } catch (const OrbitDecayedError&) {
                out[i].failed = true;
            }
        }
    });
    return out;
}

std::vector<BatchResult> propagateSetsAt(const std::vector<Sgp4State>& states, JulianDay instant,
                                         unsigned threads) {
    std::vector<BatchResult> out(states.size());
    inShares(states.size(), batchThreads(threads, states.size()), [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            const double minutes = (instant - states[i].elements().epochJulianDay) * 1440.0;
            DeepSpaceIntegrator integrator;
            try {
                out[i].result = propagateSgp4(states[i], integrator, minutes);
            } catch (const OrbitDecayedError&) {
                out[i].failed = true;
            }
        }
    });
    return out;
}

PositionBatch computePositions(const MissionOrbit& orbit, const std::vector<double>& seconds, unsigned threads) {
    const std::size_t n = seconds.size();
    const unsigned shares = batchThreads(threads, n);
    std::vector<OrbitPosition> positions(n);
    // Each share stops at its first failure and notes where.
    std::vector<std::size_t> firstFailure(shares, n);
    std::vector<std::optional<OrbitDecayedError>> failures(shares);
    const std::size_t share = (n + shares - 1) / std::max(1u, shares);
    inShares(n, shares, [&](std::size_t begin, std::size_t end) {
        const std::size_t k = share == 0 ? 0 : begin / share;
        DeepSpaceIntegrator integrator;
        for (std::size_t i = begin; i < end; ++i) {
            try {
                positions[i] = computePosition(orbit, integrator, seconds[i]);
            } catch (const OrbitDecayedError& e) {
                firstFailure[k] = i;
                failures[k] = e;
                return;
            }
        }
    });
    PositionBatch batch;
    std::size_t end = n;
    for (unsigned k = 0; k < shares; ++k) {
        if (firstFailure[k] < end) {
            end = firstFailure[k];
            batch.failure = failures[k];
            break;
        }
    }
    positions.resize(end);
    batch.positions = std::move(positions);
    return batch;
}

}  // namespace zentrack

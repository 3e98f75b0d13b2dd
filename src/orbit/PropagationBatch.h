// Many propagations at once, spread over several threads: one element set
// at many times (an ephemeris, a pass search), many element sets at one
// instant, or many sets at many instants (a catalogue over a day). The
// work is cut into shares of whole element sets, or of a set's times when
// there are fewer sets than threads; each share has its own deep-space
// integrator and reads the element sets only, so the results are those of
// the one-by-one calls in any number of threads.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "core/ProgramState.h"
#include "orbit/MissionOrbit.h"
#include "orbit/sgp4/OrbitErrors.h"
#include "orbit/sgp4/Sgp4.h"

namespace zentrack {

// One propagation: the result, or failed when the orbit cannot be
// propagated to that time (OrbitDecayedError).
struct BatchResult {
    Sgp4Result result;
    bool failed = false;
};

// The threads for a job of `items` propagations: threads, or for 0 the
// processors this process may use (platform/ProcessorCount.h); never more
// than one per MinimumBatchShare items, below which a thread costs more to
// start than it saves.
constexpr std::size_t MinimumBatchShare = 256;
unsigned batchThreads(unsigned threads, std::size_t items);

// Runs work(share, begin, end) over [0, items) in `threads` contiguous
// shares numbered 0, 1, ..., the first on the calling thread. An exception
// of a share reaches the caller (the first share's that threw) once every
// share has ended.
void runInShares(std::size_t items, unsigned threads,
                 const std::function<void(unsigned share, std::size_t begin, std::size_t end)>& work);

// One element set at many times (minutes since its epoch).
std::vector<BatchResult> propagateTimes(const Sgp4State& state, const std::vector<double>& minutes,
                                        unsigned threads = 0);

// Many element sets at one instant (a UT Julian day; each set counts from
// its own epoch).
std::vector<BatchResult> propagateSetsAt(const std::vector<Sgp4State>& states, JulianDay instant,
                                         unsigned threads = 0);

// Many element sets at many instants: the result of set s at instant k is
// element s * instants.size() + k. Each set is propagated through all its
// instants by one thread with one integrator, so that its coefficients stay
// in the cache and a resonance is integrated once; with fewer sets than
// threads the sets' instants are cut into blocks.
std::vector<BatchResult> propagateSetsAtInstants(const std::vector<Sgp4State>& states,
                                                 const std::vector<JulianDay>& instants, unsigned threads = 0);
// The same into the caller's results (states.size() x instants.size() of
// them), which a job repeated over many days can keep: each thread writes
// the results of its own blocks, and no memory is cleared first.
void propagateSetsAtInstants(const std::vector<Sgp4State>& states, const std::vector<JulianDay>& instants,
                             std::span<BatchResult> results, unsigned threads = 0);

// The positions of a mission orbit at many times (elapsed seconds, as
// computePosition takes them), up to the first time whose position cannot
// be computed; failure then holds that time's error.
struct PositionBatch {
    std::vector<OrbitPosition> positions;
    std::optional<OrbitDecayedError> failure;
};
PositionBatch computePositions(const MissionOrbit& orbit, const std::vector<double>& seconds, unsigned threads = 0);

}  // namespace zentrack

// Many propagations at once, spread over several threads: one element set
// at many times (an ephemeris, a pass search) or many element sets at one
// instant (a catalogue). Each thread takes one contiguous share of the work
// with its own deep-space integrator, and reads the element sets only, so
// the results are those of the one-by-one calls in any number of threads.
#pragma once

#include <optional>
#include <vector>

#include "core/ProgramState.h"
#include "orbit/MissionOrbit.h"
#include "orbit/OrbitErrors.h"
#include "orbit/Sgp4.h"

namespace zentrack {

// One propagation: the result, or failed when the orbit cannot be
// propagated to that time (OrbitDecayedError).
struct BatchResult {
    Sgp4Result result;
    bool failed = false;
};

// threads: 0 for as many as the machine has cores; never more than one
// per 2048 items, for which starting a thread pays.
unsigned batchThreads(unsigned threads, std::size_t items);

// One element set at many times (minutes since its epoch).
std::vector<BatchResult> propagateTimes(const Sgp4State& state, const std::vector<double>& minutes,
                                        unsigned threads = 0);

// Many element sets at one instant (a UT Julian day; each set counts from
// its own epoch).
std::vector<BatchResult> propagateSetsAt(const std::vector<Sgp4State>& states, JulianDay instant,
                                         unsigned threads = 0);

// The positions of a mission orbit at many times (elapsed seconds, as
// computePosition takes them), up to the first time whose position cannot
// be computed; failure then holds that time's error.
struct PositionBatch {
    std::vector<OrbitPosition> positions;
    std::optional<OrbitDecayedError> failure;
};
PositionBatch computePositions(const MissionOrbit& orbit, const std::vector<double>& seconds, unsigned threads = 0);

}  // namespace zentrack

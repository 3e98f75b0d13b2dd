// The near-Earth SGP4 equations (classic and revised models) for several
// propagations at once, one in each lane of a processor vector: several
// element sets at one time, one set at several times, or any mix. Each
// lane's result is that of propagateSgp4 (orbit/sgp4/Sgp4.h) bit for bit:
// the lanes take the scalar path's operations in its order (no fused
// multiply-add), its sine and cosine and its series. The vector code is
// built for every instruction set the processor may have and chosen when
// it runs.
#pragma once

#include <cstddef>

#include "orbit/sgp4/Sgp4.h"

namespace zentrack {

// Propagates states[i] to times[i] minutes for i below count, into
// results[i], and sets done[i] to 1 for each propagation the vector code
// finished. It leaves done[i] at 0 (and results[i] unspecified) for a
// deep-space state and for a lane that leaves the common path: an orbit
// that decays or gives no finite position, a Newton iteration of Kepler's
// equation that its prediction does not settle, or an angle that needs the
// scalar path's library functions. propagateSgp4 then gives that lane's
// result or error.
void propagateNearEarthLanes(const Sgp4State* const* states, const double* times, std::size_t count,
                             Sgp4Result* results, unsigned char* done);

// The same, with the lanes left by the vector code propagated one by one:
// every result is propagateSgp4's. Throws the first error (lowest index)
// as propagateSgp4 throws it.
void propagateSgp4Lanes(const Sgp4State* const* states, const double* times, std::size_t count,
                        Sgp4Result* results);

// The widest vector of doubles the running processor's chosen code uses.
std::size_t sgp4LaneCount();

}  // namespace zentrack

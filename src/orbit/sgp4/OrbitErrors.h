// Errors of the orbit computation.
#pragma once

#include <string>

#include "platform/ProgramEnd.h"

namespace zentrack {

// Error number of a failed propagation: the "Illegal function call" that a
// square root or power of a negative number raises.
constexpr int OrbitDecayedCode = 5;

// The propagation failed: drag has driven the orbit out of the range the
// model can describe (the satellite has decayed, or the element set is
// unusable at that time). Carries the time and the quantities that failed,
// so that callers can say when and why.
class OrbitDecayedError : public RuntimeError {
public:
    OrbitDecayedError(double minutesSinceEpoch, double eccentricity, double semiMajorAxisEarthRadii,
                      double radiusKm, const std::string& reason)
        : RuntimeError(OrbitDecayedCode, "orbit decayed: " + reason),
          minutes_(minutesSinceEpoch),
          eccentricity_(eccentricity),
          semiMajorAxis_(semiMajorAxisEarthRadii),
          radiusKm_(radiusKm),
          reason_(reason) {}

    double minutesSinceEpoch() const { return minutes_; }
    double secondsSinceEpoch() const { return minutes_ * 60.0; }
    double eccentricity() const { return eccentricity_; }             // E of the failed step
    double semiMajorAxisEarthRadii() const { return semiMajorAxis_; }  // A of the failed step
    double radiusKm() const { return radiusKm_; }                     // 0 when not reached
    const std::string& reason() const { return reason_; }

private:
    double minutes_, eccentricity_, semiMajorAxis_, radiusKm_;
    std::string reason_;
};

}  // namespace zentrack

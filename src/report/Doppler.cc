#include "report/Doppler.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zentrack {

std::int64_t downlinkHz(double nominalHz, double rangeRateKms, double offsetHz, bool corrected) {
    const double f = corrected ? nominalHz * (1.0 - rangeRateKms / SpeedOfLightKms) : nominalHz;
    return std::llround(f + offsetHz);
}

std::int64_t uplinkHz(double nominalHz, double rangeRateKms, double offsetHz, bool corrected) {
    const double f = corrected ? nominalHz / (1.0 - rangeRateKms / SpeedOfLightKms) : nominalHz;
    return std::llround(f + offsetHz);
}

bool LinkTuning::readBack(std::int64_t readHz, std::int64_t sentHz, std::int64_t wantedHz) {
    if (!sent_) return false;
    const std::int64_t turned = readHz - sentHz;
    const std::int64_t nextStep = std::max<std::int64_t>(std::llabs(wantedHz - sentHz), StepHz);
    if (std::llabs(turned) <= nextStep) return false;
    offsetHz_ += static_cast<double>(turned);
    // The radio stands where the user turned it, unless a later frequency
    // of ours reached it after the question: that one then goes again with
    // the new offset.
    if (lastSent_ == sentHz) lastSent_ = readHz;
    return true;
}

}  // namespace zentrack

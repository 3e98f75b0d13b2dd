// Doppler tuning of a radio during a pass: the downlink and uplink
// frequencies from the satellite's range rate, the links corrected, the
// offsets of the user, the steps worth sending, and a turn of the radio's
// own dial taken as a new offset instead of being overwritten.
#pragma once

#include <cstdint>

namespace zentrack {

constexpr double SpeedOfLightKms = 299792.458;

// Which links follow the Doppler shift; the others stay at their nominal
// frequency (plus offset).
enum class DopplerLinks { Both, Downlink, Uplink, None };

// What the radio should be set to for a range rate (km/s, positive while
// the range grows), rounded to 1 Hz: the downlink f x (1 - rdot / c), the
// uplink f / (1 - rdot / c), each plus its offset.
std::int64_t downlinkHz(double nominalHz, double rangeRateKms, double offsetHz, bool corrected);
std::int64_t uplinkHz(double nominalHz, double rangeRateKms, double offsetHz, bool corrected);

// One link's tuning: what was last sent and the offset in force.
class LinkTuning {
public:
    // A change smaller than this is not sent.
    static constexpr std::int64_t StepHz = 10;

    LinkTuning(double nominalHz, double offsetHz) : nominalHz_(nominalHz), offsetHz_(offsetHz) {}

    double nominalHz() const { return nominalHz_; }
    double offsetHz() const { return offsetHz_; }
    bool sentAny() const { return sent_; }
    std::int64_t lastSentHz() const { return lastSent_; }

    // The frequency to send for a wanted frequency (the offset in force
    // already in it), or 0 when the radio is close enough.
    std::int64_t due(std::int64_t wantedHz) const {
        return !sent_ || wantedHz - lastSent_ >= StepHz || lastSent_ - wantedHz >= StepHz ? wantedHz : 0;
    }
    void sent(std::int64_t hz) { lastSent_ = hz, sent_ = true; }

    // The radio reports readHz while sentHz was the last frequency sent
    // before the question and wantedHz is what would be sent now. A
    // difference larger than the next step (and than a step) is the
    // user's dial: it joins the offset and counts as sent. True then.
    bool readBack(std::int64_t readHz, std::int64_t sentHz, std::int64_t wantedHz);

private:
    double nominalHz_ = 0, offsetHz_ = 0;
    std::int64_t lastSent_ = 0;
    bool sent_ = false;
};

}  // namespace zentrack

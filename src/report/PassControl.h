// The commands of one pass for a rotator and a radio, decided at each tick
// of the program's clock from the satellite's track: the position ("P az
// el") once the target has moved more than the tolerance from the last one
// sent, on the path the plan chose; the Doppler-corrected frequencies
// ("F" the downlink on the main VFO, "I" the split transmit frequency for
// the uplink) once they changed by a step, each after a question of the
// radio's frequency ("f", "i") so that a turn of its dial is seen before
// the new frequency would overwrite it; the questions ("p", "f", "i")
// every two seconds; before the first uplink frequency, split operation
// with the transmitter on VFO B ("S 1 VFOB"). Nothing here waits or talks to a device: the caller
// sends what comes out, so the same ticks give the same commands on the
// real and on a simulated clock.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "report/AntennaPlan.h"
#include "report/Doppler.h"
#include "report/HamlibDevice.h"
#include "report/PassOrbit.h"

namespace zentrack {

struct FollowSettings {
    RotatorLimits limits;
    double toleranceDeg = 1;
    std::optional<Pointing> park;
    bool rotator = false, radio = false;
    double downlinkHz = 0, uplinkHz = 0;  // 0: that link is not tuned
    double downlinkOffsetHz = 0, uplinkOffsetHz = 0;
    DopplerLinks doppler = DopplerLinks::Both;
};

struct DeviceCommand {
    DeviceKind device = DeviceKind::Rotator;
    DeviceRequest request;
};

// How often the devices are asked where they stand (program seconds).
constexpr double QuestionIntervalSeconds = 2.0;

class PassControl {
public:
    explicit PassControl(const FollowSettings& settings);

    // A new pass: its plan; what was sent stays known (the rotator stands
    // where it was left).
    void startPass(const AntennaPlan& plan) { plan_ = plan; }

    // The commands for the program time (Unix seconds) and the track
    // sample of the satellite at that instant.
    void step(double programTime, const PassOrbit::TrackSample& sample, std::vector<DeviceCommand>& out);
    // The questions, when due (every QuestionIntervalSeconds).
    void ask(double programTime, std::vector<DeviceCommand>& out);
    // After the user's dial became a link's offset: the frequencies anew
    // for the range rate of the last step (one still waiting to be sent
    // is replaced by them).
    void retune(double programTime, std::vector<DeviceCommand>& out);
    // The park position, when one is set.
    void park(double programTime, std::vector<DeviceCommand>& out);
    // A device connected again: its next step sends everything anew.
    void forget(DeviceKind device);

    // What the last step computed.
    const Pointing& target() const { return target_; }
    std::int64_t wantedDownlinkHz() const { return wantedDown_; }
    std::int64_t wantedUplinkHz() const { return wantedUp_; }
    LinkTuning& downlink() { return down_; }
    LinkTuning& uplink() { return up_; }
    const std::optional<Pointing>& lastSentPointing() const { return sentPointing_; }
    const FollowSettings& settings() const { return settings_; }

private:
    FollowSettings settings_;
    AntennaPlan plan_;
    Pointing target_;
    std::optional<Pointing> sentPointing_;
    LinkTuning down_, up_;
    std::int64_t wantedDown_ = 0, wantedUp_ = 0;
    std::optional<double> nextQuestion_;
    bool splitOn_ = false;
    double rangeRateKms_ = 0;
    void tune(double programTime, std::vector<DeviceCommand>& out, bool askFirst);
};

}  // namespace zentrack

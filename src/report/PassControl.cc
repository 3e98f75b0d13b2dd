/*
 * Turns the satellite's track into rotator and radio commands, appended to the caller's list.
 * step() picks the pointing and stores the range rate; tune(), shared with retune(), computes both
 * link frequencies from it. Both compare the result with what was last sent, so sentPointing_, the
 * two LinkTuning objects and splitOn_ must mirror the devices. ask() adds the periodic questions,
 * and forget() clears that memory for one device.
 */
#include "report/PassControl.h"

#include <algorithm>
#include <cmath>

namespace zentrack {

PassControl::PassControl(const FollowSettings& settings)
    : settings_(settings),
      down_(settings.downlinkHz, settings.downlinkOffsetHz),
      up_(settings.uplinkHz, settings.uplinkOffsetHz) {}

void PassControl::step(double programTime, const PassOrbit::TrackSample& s, std::vector<DeviceCommand>& out) {
    const LookSample& look = s.look;
    target_ = pointingFor(plan_, settings_.limits, look.t, look.azimuthDeg, look.elevationDeg);
    if (settings_.rotator) {
        // The comparison is with the last pointing sent, not the last target, so slow drift adds
        // up: with a tolerance of 1, after 120.0 was sent 120.9 sends nothing and 121.2 does.
        const bool moved = !sentPointing_ || std::fabs(target_.azimuthDeg - sentPointing_->azimuthDeg) > settings_.toleranceDeg ||
                           std::fabs(target_.elevationDeg - sentPointing_->elevationDeg) > settings_.toleranceDeg;
        if (moved) {
            sentPointing_ = target_;
            out.push_back({DeviceKind::Rotator,
                           {positionCommand(target_.azimuthDeg, target_.elevationDeg), AnswerShape::Report, programTime, 0}});
        }
    }
    // Kept so that retune() can compute new frequencies between two steps.
    rangeRateKms_ = s.rangeRateKms;
    tune(programTime, out, true);
}

void PassControl::retune(double programTime, std::vector<DeviceCommand>& out) { tune(programTime, out, false); }

void PassControl::tune(double programTime, std::vector<DeviceCommand>& out, bool askFirst) {
    const DopplerLinks d = settings_.doppler;
    wantedDown_ = downlinkHz(settings_.downlinkHz, rangeRateKms_, down_.offsetHz(),
                             d == DopplerLinks::Both || d == DopplerLinks::Downlink);
    wantedUp_ = uplinkHz(settings_.uplinkHz, rangeRateKms_, up_.offsetHz(), d == DopplerLinks::Both || d == DopplerLinks::Uplink);
    // The wanted frequencies above are computed even without a radio, so the accessors stay
    // current.
    if (!settings_.radio) return;
    if (settings_.downlinkHz > 0)
        if (const std::int64_t hz = down_.due(wantedDown_)) {
            // The question must be queued before sent(hz), since it carries the previous frequency
            // as the expected answer; after sent() it would carry the new one.
            if (askFirst && down_.sentAny())
                out.push_back({DeviceKind::Radio, {"f", AnswerShape::OneValue, programTime, down_.lastSentHz()}});
            down_.sent(hz);
            out.push_back({DeviceKind::Radio, {frequencyCommand('F', hz), AnswerShape::Report, programTime, hz}});
        }
    if (settings_.uplinkHz > 0)
        if (const std::int64_t hz = up_.due(wantedUp_)) {
            // Split operation is queued once, ahead of the first uplink frequency, and again after
            // forget().
            if (!splitOn_) out.push_back({DeviceKind::Radio, {"S 1 VFOB", AnswerShape::Report, programTime, 0}});
            splitOn_ = true;
            if (askFirst && up_.sentAny())
                out.push_back({DeviceKind::Radio, {"i", AnswerShape::OneValue, programTime, up_.lastSentHz()}});
            up_.sent(hz);
            out.push_back({DeviceKind::Radio, {frequencyCommand('I', hz), AnswerShape::Report, programTime, hz}});
        }
}

void PassControl::ask(double programTime, std::vector<DeviceCommand>& out) {
    // With no question asked yet the first call asks at once; later ones count from the time of
    // the last question.
    if (nextQuestion_ && programTime < *nextQuestion_) return;
    nextQuestion_ = programTime + QuestionIntervalSeconds;
    if (settings_.rotator) out.push_back({DeviceKind::Rotator, {"p", AnswerShape::TwoValues, programTime, 0}});
    if (!settings_.radio) return;
    if (settings_.downlinkHz > 0 && down_.sentAny())
        out.push_back({DeviceKind::Radio, {"f", AnswerShape::OneValue, programTime, down_.lastSentHz()}});
    if (settings_.uplinkHz > 0 && up_.sentAny())
        out.push_back({DeviceKind::Radio, {"i", AnswerShape::OneValue, programTime, up_.lastSentHz()}});
}

void PassControl::park(double programTime, std::vector<DeviceCommand>& out) {
    if (!settings_.rotator || !settings_.park) return;
    Pointing p = *settings_.park;
    p.azimuthDeg = std::clamp(p.azimuthDeg, settings_.limits.azimuthMinDeg, settings_.limits.azimuthMaxDeg);
    p.elevationDeg = settings_.limits.azimuthOnly ? 0.0 : std::clamp(p.elevationDeg, 0.0, settings_.limits.elevationMaxDeg);
    // Recorded as sent, so the next step() measures its movement from the park position.
    sentPointing_ = p;
    out.push_back({DeviceKind::Rotator, {positionCommand(p.azimuthDeg, p.elevationDeg), AnswerShape::Report, programTime, 0}});
}

void PassControl::forget(DeviceKind device) {
    if (device == DeviceKind::Rotator) {
        sentPointing_.reset();
    } else {
        // A fresh LinkTuning drops the record of what was sent but takes over the user's dial
        // offset.
        down_ = LinkTuning(settings_.downlinkHz, down_.offsetHz());
        up_ = LinkTuning(settings_.uplinkHz, up_.offsetHz());
        splitOn_ = false;
    }
}

}  // namespace zentrack

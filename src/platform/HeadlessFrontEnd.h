// The headless front end: keys come from a key script, the clock is
// virtual. Virtual time advances by exactly 1 ms at each clock read
// (timeOfDay, monotonicSeconds) and at each keyboard poll that finds no
// key, and sleeping jumps ahead, so the same script always gives the same
// screens and nothing waits on the real clock.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/CivilTime.h"
#include "platform/FrontEnd.h"
#include "platform/KeyScript.h"

namespace zentrack {

class HeadlessFrontEnd : public FrontEnd, private Keyboard, private DosClock, private CommandInterpreter {
public:
    // The DOS clock starts at clockStart (local civil time).
    HeadlessFrontEnd(KeyScript script, VirtualDisplay& display, CivilMicros clockStart);

    Keyboard& keyboard() override { return *this; }
    DosClock& clock() override { return *this; }
    CommandInterpreter& shell() override { return *this; }

private:
    // Keyboard: the answer to a poll is the script's next key. Shots and
    // text dumps that come up are written first, at the same poll; during
    // a wait no key is found. Throws ScriptExhausted once the script is
    // used up.
    std::string poll() override;

    // DosClock
    double timeOfDay() override;
    std::string dateText() override;
    bool setTime(const std::string& hhmmss) override;
    bool setDate(const std::string& mmddyyyy) override;
    double monotonicSeconds() override;
    // Moves the clock straight to t, but stops where the script's next
    // key becomes due: at once when a key, shot or text token is next, at
    // the end of a running wait.
    void sleepUntil(double t) override;

    // CommandInterpreter: no shell without a terminal.
    bool run() override { return true; }

    void tick() { nowMicros_ += 1000; }
    void capture(const KeyToken& token);

    KeyScript script_;
    std::size_t next_ = 0;
    std::optional<std::int64_t> waitEnd_;  // end of the running wait: virtual microseconds
    VirtualDisplay& display_;
    std::int64_t nowMicros_ = 0;  // the monotonic clock
    CivilMicros clockStart_;
    DosClockSetting setting_;
};

}  // namespace zentrack

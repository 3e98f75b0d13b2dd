// The DOS clock service: local time of day and date, which the program may
// set (for itself only; the host clock is never changed), a monotonic clock
// for elapsed-time measurements, and sleeping until a time without spinning.
#pragma once

#include <string>

namespace zentrack {

class DosClock {
public:
    virtual ~DosClock() = default;
    // Local time of day in seconds after midnight, with fraction.
    virtual double timeOfDay() = 0;
    // Local date as "MM-DD-YYYY".
    virtual std::string dateText() = 0;
    // Set the time from "HH:MM:SS"; false if the text is not a valid time.
    virtual bool setTime(const std::string& hhmmss) = 0;
    // Set the date from "MM/DD/YYYY" (1980..2099); false if refused.
    virtual bool setDate(const std::string& mmddyyyy) = 0;
    // Seconds on a clock that only moves forward; setting the DOS clock
    // does not move it.
    virtual double monotonicSeconds() = 0;
    // Sleep until monotonicSeconds() reaches t. Returns early when a key
    // arrives (or, headless, when the key script's next key becomes due).
    virtual void sleepUntil(double t) = 0;
};

}  // namespace zentrack

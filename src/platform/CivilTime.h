// Local civil time as a wall clock shows it, and the DOS clock's own
// setting on top of a running base clock. The front ends count the base
// (host local time, or a virtual clock); the setting the program makes with
// setTime/setDate is kept as an adjustment, so the host clock is never
// changed and the clock keeps running from the new value.
#pragma once

#include "platform/DosClock.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zentrack {

// Microseconds since 1970-01-01 00:00:00 counted on the local calendar
// (no time zone: 1990-06-15 12:00:00 local is the same count everywhere).
using CivilMicros = std::int64_t;

constexpr CivilMicros MicrosPerSecond = 1'000'000;
constexpr CivilMicros MicrosPerDay = 86'400 * MicrosPerSecond;

struct CivilDateTime {
    int year = 1970, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
    int micros = 0;
};

bool isValidCivilDate(int year, int month, int day);
CivilMicros toCivilMicros(const CivilDateTime& t);
CivilDateTime fromCivilMicros(CivilMicros t);

// "YYYY-MM-DDTHH:MM:SS" with a real date from 1980 to 2099 (the span the
// DOS clock keeps) and a time from 00:00:00 to 23:59:59.
std::optional<CivilMicros> parseClockStart(const std::string& text);

// The host's local time now (system clock through localtime_r).
CivilMicros hostLocalNow();
// The host's UTC now, counted the same way.
CivilMicros hostUtcNow();

class DosClockSetting {
public:
    // Makes the clock show 'wanted' while the base clock shows 'base'.
    void start(CivilMicros wanted, CivilMicros base) { adjustment_ = wanted - base; }
    CivilMicros shown(CivilMicros base) const { return base + adjustment_; }
    // Seconds after local midnight, with fraction.
    double timeOfDay(CivilMicros base) const;
    // "MM-DD-YYYY".
    std::string dateText(CivilMicros base) const;
    // "HH:MM:SS" (one or two digits each), 00:00:00..23:59:59; keeps the date.
    bool setTime(const std::string& hhmmss, CivilMicros base);
    // "MM/DD/YYYY", a real date from 01/01/1980 to 12/31/2099; keeps the time.
    bool setDate(const std::string& mmddyyyy, CivilMicros base);

private:
    CivilMicros adjustment_ = 0;
};

// Seconds on the host's steady clock.
double steadySeconds();

// The DOS clock of the front ends that run on the host's clock: local time
// plus the program's own adjustment; the monotonic clock is the host's
// steady clock. Front ends supply the sleep.
class HostDosClock : public DosClock {
public:
    double timeOfDay() override { return setting_.timeOfDay(hostLocalNow()); }
    std::string dateText() override { return setting_.dateText(hostLocalNow()); }
    bool setTime(const std::string& hhmmss) override { return setting_.setTime(hhmmss, hostLocalNow()); }
    bool setDate(const std::string& mmddyyyy) override { return setting_.setDate(mmddyyyy, hostLocalNow()); }
    double monotonicSeconds() override { return steadySeconds(); }

protected:
    // Makes the clock start at 'wanted' (--clock) and run on from there.
    void startClockAt(CivilMicros wanted) { setting_.start(wanted, hostLocalNow()); }

private:
    DosClockSetting setting_;
};

}  // namespace zentrack

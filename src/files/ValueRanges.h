// The ranges of the values kept in the settings file and the city file
// that the program can show and compute with. A value read from a file
// outside its range counts as an item that cannot be read.
#pragma once

namespace zentrack {

// The simple model's mission values, bounds that only keep the program
// computing (the F4 dialog has stricter rules of its own). Orbital period
// in seconds: from 5060 s (an orbit at the Earth's radius) to 10 days.
bool isOrbitPeriod(double seconds);
// Inclination in degrees: at most 180 either way.
bool isInclination(double degrees);
// The time adjustment in seconds: at most 1e7 either way.
bool isTimeAdjustment(double seconds);
// The longitude adjustment in degrees: at most 360 either way.
bool isLongitudeAdjustment(double degrees);
// UTC offset in hours: at most 24 either way.
bool isUtcOffset(double hours);
// A Julian day that the calendar can turn into a date.
bool isCalendarDay(double julianDay);
// Seconds after 0h of a day: at most two days either way (a launch time
// converted from local time may lie a little outside the day).
bool isTimeOfDay(double seconds);
// The observer's site: latitude at most 90 and longitude at most 180
// degrees either way, elevation from -500 m to 10000 m.
bool isSiteLatitude(double degrees);
bool isSiteLongitude(double degrees);
bool isSiteElevation(double metres);

}  // namespace zentrack

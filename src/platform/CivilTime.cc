/*
 * Converts between calendar fields and a signed count of microseconds since 1970 that carries no
 * time zone, and keeps a DOS clock setting as an offset from a running base count. Typed text goes
 * through splitNumbers, then range checks, and only then toCivilMicros, which checks nothing
 * itself. The setters take the shown time apart, replace the date or the time fields and let
 * start() store the new offset. The offset only makes sense against the kind of base it was set
 * with, so a caller must keep to one base clock.
 */
#include "platform/CivilTime.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

namespace zentrack {
namespace {

// Both ends are inclusive and bound what may be entered; a running clock is not held to them and
// can count on past the end of 2099.
constexpr int FirstDosYear = 1980;
constexpr int LastDosYear = 2099;

// Rounds towards minus infinity, which counts before 1970 need: -1 over a day gives -1 here, where
// plain division gives 0. The divisor must not be zero.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Splits "12:05:09" at 'separator' into numbers whose digit counts lie in
// [minDigits[i], maxDigits[i]]; nothing on any other character.
std::optional<std::vector<int>> splitNumbers(const std::string& text, char separator,
                                             const std::vector<std::pair<int, int>>& digits) {
    std::vector<int> out;
    std::size_t pos = 0;
    for (std::size_t field = 0; field < digits.size(); ++field) {
        if (field > 0) {
            if (pos >= text.size() || text[pos] != separator) return std::nullopt;
            ++pos;
        }
        int value = 0, count = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            value = value * 10 + (text[pos] - '0');
            ++count;
            ++pos;
            // Tested after each digit, so an overlong run stops before value can overflow; the
            // callers here allow at most four digits.
            if (count > digits[field].second) return std::nullopt;
        }
        // Also refuses an empty field, as in "12::09".
        if (count < digits[field].first) return std::nullopt;
        out.push_back(value);
    }
    if (pos != text.size()) return std::nullopt;
    return out;
}

bool inDosRange(int year, int month, int day) {
    return year >= FirstDosYear && year <= LastDosYear && isValidCivilDate(year, month, day);
}

}  // namespace

bool isValidCivilDate(int year, int month, int day) {
    using namespace std::chrono;
    // Tested on the ints, because chrono's month and day hold only small unsigned numbers and
    // would not keep a value such as -1 or 300.
    if (month < 1 || month > 12 || day < 1 || day > 31) return false;
    // ok() knows the month lengths and leap years: 02/29 passes in 2000 and fails in 2100.
    return year_month_day{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                          std::chrono::day{static_cast<unsigned>(day)}}
        .ok();
}

CivilMicros toCivilMicros(const CivilDateTime& t) {
    using namespace std::chrono;
    // The date must already be valid. For 1970-01-02 00:00:01, days is 1, seconds 86401 and the
    // result 86,401,000,000.
    sys_days date{year_month_day{std::chrono::year{t.year}, std::chrono::month{static_cast<unsigned>(t.month)},
                                 std::chrono::day{static_cast<unsigned>(t.day)}}};
    std::int64_t days = date.time_since_epoch().count();
    std::int64_t seconds = days * 86'400 + t.hour * 3600 + t.minute * 60 + t.second;
    return seconds * MicrosPerSecond + t.micros;
}

CivilDateTime fromCivilMicros(CivilMicros t) {
    using namespace std::chrono;
    // The floor keeps inDay from 0 up to just under a day. A count of -1 gives day -1 and
    // 86,399,999,999, shown as 1969-12-31 23:59:59.999999.
    std::int64_t days = floorDiv(t, MicrosPerDay);
    CivilMicros inDay = t - days * MicrosPerDay;
    year_month_day ymd{sys_days{std::chrono::days{days}}};
    CivilDateTime out;
    out.year = static_cast<int>(ymd.year());
    out.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    out.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    std::int64_t secs = inDay / MicrosPerSecond;
    out.hour = static_cast<int>(secs / 3600);
    out.minute = static_cast<int>(secs / 60 % 60);
    out.second = static_cast<int>(secs % 60);
    out.micros = static_cast<int>(inDay % MicrosPerSecond);
    return out;
}

std::optional<CivilMicros> parseClockStart(const std::string& text) {
    // The fixed length makes both substr calls below valid and leaves no room for a fraction or a
    // zone suffix.
    if (text.size() != 19 || text[10] != 'T') return std::nullopt;
    auto date = splitNumbers(text.substr(0, 10), '-', {{4, 4}, {2, 2}, {2, 2}});
    auto time = splitNumbers(text.substr(11), ':', {{2, 2}, {2, 2}, {2, 2}});
    if (!date || !time) return std::nullopt;
    CivilDateTime t{(*date)[0], (*date)[1], (*date)[2], (*time)[0], (*time)[1], (*time)[2], 0};
    if (!inDosRange(t.year, t.month, t.day)) return std::nullopt;
    if (t.hour > 23 || t.minute > 59 || t.second > 59) return std::nullopt;
    return toCivilMicros(t);
}

CivilMicros hostUtcNow() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

CivilMicros hostLocalNow() {
    using namespace std::chrono;
    // Read once, so that the whole seconds and the microseconds belong to the same instant.
    auto now = system_clock::now();
    auto sinceEpoch = duration_cast<microseconds>(now.time_since_epoch()).count();
    std::time_t whole = static_cast<std::time_t>(floorDiv(sinceEpoch, MicrosPerSecond));
    std::tm local{};
    // The zone and daylight saving rules enter here; the fields are then counted as they stand, so
    // this count jumps when local time does.
    localtime_r(&whole, &local);
    // tm_year counts from 1900 and tm_mon from 0. tm_sec can be 60 in a leap second, which is held
    // at 59.
    CivilDateTime t{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                    local.tm_hour,        local.tm_min,     std::min(local.tm_sec, 59),
                    static_cast<int>(sinceEpoch - static_cast<std::int64_t>(whole) * MicrosPerSecond)};
    return toCivilMicros(t);
}

double DosClockSetting::timeOfDay(CivilMicros base) const {
    CivilMicros t = shown(base);
    // The floor keeps the result at 0 or more and below 86400, even for a shown time before 1970.
    CivilMicros inDay = t - floorDiv(t, MicrosPerDay) * MicrosPerDay;
    return static_cast<double>(inDay) / static_cast<double>(MicrosPerSecond);
}

std::string DosClockSetting::dateText(CivilMicros base) const {
    CivilDateTime t = fromCivilMicros(shown(base));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", t.month, t.day, t.year);
    return buf;
}

bool DosClockSetting::setTime(const std::string& hhmmss, CivilMicros base) {
    auto fields = splitNumbers(hhmmss, ':', {{1, 2}, {1, 2}, {1, 2}});
    if (!fields) return false;
    int h = (*fields)[0], m = (*fields)[1], s = (*fields)[2];
    if (h > 23 || m > 59 || s > 59) return false;
    // Each refusal has returned by now, so bad text leaves the setting as it was. With the base at
    // 10:00:00, "12:30:00" stores an offset of plus two and a half hours.
    CivilDateTime t = fromCivilMicros(shown(base));
    t.hour = h;
    t.minute = m;
    t.second = s;
    t.micros = 0;
    start(toCivilMicros(t), base);
    return true;
}

bool DosClockSetting::setDate(const std::string& mmddyyyy, CivilMicros base) {
    auto fields = splitNumbers(mmddyyyy, '/', {{1, 2}, {1, 2}, {4, 4}});
    if (!fields) return false;
    int m = (*fields)[0], d = (*fields)[1], y = (*fields)[2];
    if (!inDosRange(y, m, d)) return false;
    // Starts from the shown time, not the base, so an earlier setTime survives, down to the
    // microseconds.
    CivilDateTime t = fromCivilMicros(shown(base));
    t.year = y;
    t.month = m;
    t.day = d;
    start(toCivilMicros(t), base);
    return true;
}

double steadySeconds() {
    using namespace std::chrono;
    // The steady clock's zero point is arbitrary, so only differences between two readings mean
    // anything.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace zentrack

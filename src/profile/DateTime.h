#pragma once
// A date and time as the profile stores it: a count of 100-nanosecond ticks since 0001-01-01 00:00
// (the tick count is what the profile XML and the cloud copy hold). Whether a value is universal or
// local time is up to its owner; the trusted clock keeps universal time and adds the zone offset.

#include <chrono>
#include <compare>
#include <cstdint>
#include <string>

namespace Kestrov::Profile {

// A span of time in ticks (100 ns).
using TimeSpan = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;

class DateTime {
public:
    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t TicksPerDay = TicksPerSecond * 60 * 60 * 24;
    // Ticks from 0001-01-01 to the Unix epoch 1970-01-01.
    static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;
    // 9999-12-31 23:59:59.9999999, the last representable moment.
    static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;

    constexpr DateTime() = default;
    constexpr explicit DateTime(int64_t ticks) : ticks_(ticks) {}
    static constexpr DateTime MinValue() { return DateTime(0); }
    static DateTime FromUnix(std::chrono::system_clock::time_point time);
    // Year 1..9999, month 1..12, day 1..31, in the proleptic Gregorian calendar.
    static DateTime FromDate(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

    constexpr int64_t Ticks() const { return ticks_; }
    std::chrono::system_clock::time_point ToUnix() const;
    // Midnight at the start of this value's day.
    constexpr DateTime Date() const { return DateTime(ticks_ - ticks_ % TicksPerDay); }
    // "2024-03-01 08:00:00" (for log lines and test messages).
    std::string ToString() const;

    constexpr DateTime operator+(TimeSpan span) const { return DateTime(ticks_ + span.count()); }
    constexpr DateTime operator-(TimeSpan span) const { return DateTime(ticks_ - span.count()); }
    constexpr TimeSpan operator-(DateTime other) const { return TimeSpan(ticks_ - other.ticks_); }
    DateTime& operator+=(TimeSpan span) {
        ticks_ += span.count();
        return *this;
    }
    constexpr auto operator<=>(const DateTime&) const = default;

private:
    int64_t ticks_ = 0;
};

}  // namespace Kestrov::Profile

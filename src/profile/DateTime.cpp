/*
 * Converts between calendar dates, system clock times and tick counts, with the Unix epoch as the
 * common pivot. FromUnix and FromDate add UnixEpochTicks to an offset from 1970, while ToUnix and
 * ToString subtract it first. The date arithmetic counts years from 1 March, so a leap day is the
 * last day of its year and needs no special case.
 */
#include "profile/DateTime.h"

#include <cstdio>

namespace Kestrov::Profile {

namespace {
// Days from 1970-01-01 to the given civil date (Howard Hinnant's algorithm).
constexpr int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day) {
    // January and February belong to the previous March-based year. For 1970-01-01 the year
    // becomes 1969, era 4, yearOfEra 369 and dayOfYear 306, so dayOfEra is 135080, and 4 * 146097
    // + 135080 - 719468 gives day 0.
    year -= month <= 2;
    // Division truncates toward zero, so a negative year is shifted by 399 first to round down and
    // keep yearOfEra within 0..399.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<int64_t>(dayOfEra) - 719468;
}
}  // namespace

DateTime DateTime::FromUnix(std::chrono::system_clock::time_point time) {
    const auto ticks = std::chrono::duration_cast<TimeSpan>(time.time_since_epoch()).count();
    return DateTime(UnixEpochTicks + ticks);
}

DateTime DateTime::FromDate(int year, int month, int day, int hour, int minute, int second) {
    // Nothing is range-checked here. An hour of 24 simply carries into the next day.
    const int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    const int64_t seconds = days * 86400 + hour * 3600 + minute * 60 + second;
    return DateTime(UnixEpochTicks + seconds * TicksPerSecond);
}

std::chrono::system_clock::time_point DateTime::ToUnix() const {
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(TimeSpan(ticks_ - UnixEpochTicks)));
}

std::string DateTime::ToString() const {
    // Civil date from days since 1970-01-01 (the inverse of DaysFromCivil).
    const int64_t totalSeconds = (ticks_ - UnixEpochTicks) / TicksPerSecond - ((ticks_ - UnixEpochTicks) % TicksPerSecond < 0);
    int64_t days = totalSeconds / 86400;
    int64_t secondsOfDay = totalSeconds % 86400;
    // Before 1970 the remainder can be negative. One second before the epoch gives days 0 and
    // remainder -1, which becomes day -1 and second 86399, printed as 1969-12-31 23:59:59.
    if (secondsOfDay < 0) {
        secondsOfDay += 86400;
        --days;
    }
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned dayOfEra = static_cast<unsigned>(days - era * 146097);
    // Leap days are taken out before dividing by 365; otherwise the last days of a long era would
    // land in the wrong year.
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Months count from March as 0. dayOfYear 306 gives monthPart 10 and day 1, hence January, and
    // the year below gains 1 because January closes the March-based year.
    const unsigned monthPart = (5 * dayOfYear + 2) / 153;
    const unsigned day = dayOfYear - (153 * monthPart + 2) / 5 + 1;
    const unsigned month = monthPart < 10 ? monthPart + 3 : monthPart - 9;
    const int64_t year = static_cast<int64_t>(yearOfEra) + era * 400 + (month <= 2);
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%04lld-%02u-%02u %02lld:%02lld:%02lld", static_cast<long long>(year), month,
                  day, static_cast<long long>(secondsOfDay / 3600), static_cast<long long>(secondsOfDay / 60 % 60),
                  static_cast<long long>(secondsOfDay % 60));
    return buffer;
}

}  // namespace Kestrov::Profile

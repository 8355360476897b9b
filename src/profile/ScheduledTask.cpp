/*
 * Runs a task's pending call against trusted time and converts tick counts to and from the stored
 * forms. A `NextCall` built from a span or seconds is fixed to an absolute time at construction,
 * and `Update` compares that time with the trusted now it is given. The read helpers turn unusable
 * input into an empty value, so a damaged timer reads like one that was never set.
 */
#include "profile/ScheduledTask.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/Log.h"
#include "profile/TrueTime.h"

namespace Kestrov::Profile {

namespace {
// Without trusted time this logs an error and gives the minimum, so a call built from an ordinary
// span lies far in the past and is due at the first update.
DateTime TrustedNowOrMin() {
    auto now = TrueTime::Now();
    if (!now) Engine::LogError(now.error());
    return now ? now.value() : DateTime::MinValue();
}
}  // namespace

ScheduledTask::NextCall::NextCall(std::function<void()> action, TimeSpan span)
    : time(TrustedNowOrMin() + span), action(std::move(action)) {}

// Rounds to the nearest millisecond before converting to ticks: 1.2346 seconds becomes 1235 ms.
ScheduledTask::NextCall::NextCall(std::function<void()> action, double seconds)
    : NextCall(std::move(action), std::chrono::duration_cast<TimeSpan>(std::chrono::milliseconds(
                                      static_cast<int64_t>(std::llround(seconds * 1000))))) {}

ScheduledTask::NextCall ScheduledTask::NextCall::Now(std::function<void()> action) {
    action();
    return NextCall(std::move(action), DateTime::MinValue());
}

void ScheduledTask::Update(DateTime currentTime) {
    if (!nextCall) {
        // Only queues the removal; `TrueTime::Tick` drops the task on the next frame, so its list
        // isn't changed mid-update.
        TrueTime::Unschedule(this);
        return;
    }
    if (nextCall->time <= currentTime) {
        // The action usually replaces `nextCall`; keep it alive while it runs.
        auto action = nextCall->action;
        action();
    }
}

// Fractions of a second are cut, and hours don't wrap into days: 90061 seconds reads "25:01:01".
std::string ScheduledTask::FormatTimer(TimeSpan span) {
    if (span.count() < 0) span = TimeSpan(0);
    const int64_t totalSeconds = span.count() / DateTime::TicksPerSecond;
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", static_cast<long long>(totalSeconds / 3600),
                  static_cast<long long>(totalSeconds / 60 % 60), static_cast<long long>(totalSeconds % 60));
    return buffer;
}

void ScheduledTask::WriteTicks(pugi::xml_node element, const char* name, std::optional<int64_t> ticks) {
    if (ticks) element.append_attribute(name).set_value(static_cast<long long>(*ticks));
}

std::optional<int64_t> ScheduledTask::ReadTicks(const pugi::xml_node& element, const char* name) {
    const pugi::xml_attribute attribute = element.attribute(name);
    if (!attribute) return std::nullopt;
    const char* text = attribute.value();
    const char* end = text + std::strlen(text);
    int64_t value = 0;
    auto [stop, error] = std::from_chars(text, end, value);
    // `from_chars` stops quietly at the first foreign character, so "12x" is caught only by `stop
    // != end`; empty or overflowing text sets `error`.
    if (error != std::errc() || stop != end) {
        Engine::LogWarning("profile: element \"" + std::string(element.name()) + "\" attribute \"" + name +
                           "\": \"" + text + "\" is not a tick count; the value is cleared");
        return std::nullopt;
    }
    return value;
}

Kit::JSONValue ScheduledTask::TicksToJSON(std::optional<int64_t> ticks) {
    if (!ticks) return Kit::JSONValue(nullptr);
    return Kit::JSONValue(*ticks);
}

std::optional<int64_t> ScheduledTask::TicksFromJSON(const Kit::JSONValue::Map& map, const char* name) {
    const Kit::JSONValue* value = map.Find(name);
    if (!value) return std::nullopt;
    if (value->IsInt()) return value->AsInt();
    if (value->IsDouble()) {
        const double number = std::trunc(value->AsDouble());
        // Outside the 64-bit range (or not a number): no usable moment.
        if (!(number >= -9.2e18 && number <= 9.2e18)) return std::nullopt;
        // The limit of 9.2e18 lies just below the int64 maximum (about 9.223e18), which keeps this
        // cast defined.
        return static_cast<int64_t>(number);
    }
    return std::nullopt;
}

}  // namespace Kestrov::Profile

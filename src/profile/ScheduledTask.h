#pragma once
// A timer of the player profile run against trusted time (lives, the daily spin, the rewarded spin).
// `TrueTime` keeps at most one scheduled task per `uniqueID`, calls `OnStart` once when it takes the
// task, and then `Update` with trusted now every frame; the task's pending `nextCall` runs once its
// time has come and must set the next call (a call left in place runs again every frame).

#include <functional>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>

#include "kit/JSONValue.h"
#include "profile/DateTime.h"

namespace Kestrov::Profile {

class ScheduledTask : public std::enable_shared_from_this<ScheduledTask> {
public:
    struct NextCall {
        DateTime time;
        std::function<void()> action;

        NextCall(std::function<void()> action, DateTime time) : time(time), action(std::move(action)) {}
        // `span` from trusted now.
        NextCall(std::function<void()> action, TimeSpan span);
        // `seconds` from trusted now, rounded to whole milliseconds.
        NextCall(std::function<void()> action, double seconds);
        // The earliest time: the call is due on the next update. The action also runs once at once.
        static NextCall Now(std::function<void()> action);
    };

    explicit ScheduledTask(std::string uniqueID) : uniqueID(std::move(uniqueID)) {}
    virtual ~ScheduledTask() = default;
    ScheduledTask(const ScheduledTask&) = delete;
    ScheduledTask& operator=(const ScheduledTask&) = delete;

    // The first call, given trusted now; none leaves the schedule at the next frame.
    virtual std::optional<NextCall> OnStart(DateTime time) = 0;
    virtual void Serialize(pugi::xml_node) const {}
    virtual void Deserialize(const pugi::xml_node&) {}
    // The cloud form: members by name (the base has none). Reading clears what is missing.
    virtual Kit::JSONValue::Map Serialize() const { return {}; }
    virtual void Deserialize(const Kit::JSONValue::Map&) {}

    void SetNextCall(std::function<void()> action, DateTime time) {
        nextCall.emplace(std::move(action), time);
    }
    void SetNextCall(std::function<void()> action, TimeSpan span) {
        nextCall.emplace(std::move(action), span);
    }
    void SetNextCall(std::function<void()> action, double seconds) {
        nextCall.emplace(std::move(action), seconds);
    }

    // Runs the pending call when it is due; without one the task asks to leave the schedule.
    void Update(DateTime currentTime);

    // "hh:mm:ss" with whole hours (may exceed 99); a span already past reads "00:00:00".
    static std::string FormatTimer(TimeSpan span);

    // Helpers for the stored forms: an optional tick count as an XML attribute (absent when empty).
    // A value that is not a whole number reads as absent, with a warning naming it.
    static void WriteTicks(pugi::xml_node element, const char* name, std::optional<int64_t> ticks);
    static std::optional<int64_t> ReadTicks(const pugi::xml_node& element, const char* name);
    // The same as a JSON member: null when empty. Read from an integer, or from a floating-point
    // number cut to whole ticks (the backend may send large numbers so); missing, null or anything
    // else reads as empty.
    static Kit::JSONValue TicksToJSON(std::optional<int64_t> ticks);
    static std::optional<int64_t> TicksFromJSON(const Kit::JSONValue::Map& map, const char* name);

    const std::string uniqueID;
    std::optional<NextCall> nextCall;
};

}  // namespace Kestrov::Profile

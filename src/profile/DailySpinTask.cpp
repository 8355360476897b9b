/*
 * Grants the daily free spin and keeps its timer and reminder up to date. OnStart settles the
 * local time of the next spin, then asks for an immediate Update, which grants a spin if one is
 * due and books itself again for the following one. Spin times are kept as local time, so the
 * stored zone offset is subtracted wherever a UTC moment is needed. The owning profile is held
 * weakly and may be gone at each call.
 */
#include "profile/DailySpinTask.h"

#include "profile/CurrentUser.h"
#include "profile/ItemCounter.h"
#include "profile/ProfileServices.h"
#include "profile/TrueTime.h"

namespace Kestrov::Profile {

namespace {
constexpr TimeSpan oneDay = std::chrono::hours(24);
constexpr TimeSpan halfDay = std::chrono::hours(12);
}  // namespace

DailySpinTask::DailySpinTask(std::weak_ptr<CurrentUser> owner)
    : ScheduledTask("DailySpin"), user(std::move(owner)) {}

DateTime DailySpinTask::GetNextFreeSpin(DateTime time) {
    // At 10:00 today's 08:00 has passed, so the result is 08:00 tomorrow; at 07:00 it is 08:00
    // today.
    DateTime spin = time.Date() + std::chrono::hours(eventHour);
    while (spin < time) spin += oneDay;
    return spin;
}

std::optional<ScheduledTask::NextCall> DailySpinTask::OnStart(DateTime) {
    auto owner = user.lock();
    if (!owner) return std::nullopt;
    const TimeSpan zoneNow = TrueTime::Zone();
    if (!zone) {
        zone = zoneNow;
        // A local time without its zone names no definite moment, so it is dropped and computed
        // afresh below.
        nextFreeSpin.reset();
    } else if (nextFreeSpin && *zone != zoneNow) {
        // The device changed time zone: the same moment in the new local time.
        nextFreeSpin = *nextFreeSpin - *zone + zoneNow;
        zone = zoneNow;
        owner->SaveIfCurrent();
        UpdateNotification();
    }
    if (!nextFreeSpin) {
        nextFreeSpin = GetNextFreeSpin(TrueTime::NowLocal().value());
        owner->SaveIfCurrent();
        UpdateNotification();
    }
    std::weak_ptr<ScheduledTask> weak = weak_from_this();
    return NextCall::Now([weak] {
        if (auto task = weak.lock()) static_cast<DailySpinTask&>(*task).Update();
    });
}

void DailySpinTask::Update() {
    auto owner = user.lock();
    auto local = TrueTime::NowLocal();
    // Without an owner, trusted time or a spin time there is nothing to wait for, so the task
    // takes itself off the schedule.
    if (!owner || !local || !nextFreeSpin) {
        TrueTime::Unschedule(this);
        nextCall.reset();
        return;
    }
    if (*nextFreeSpin <= local.value()) {
        owner->SetItem(spinID, owner->GetItem(spinID) + 1);
        zone = TrueTime::Zone();
        DateTime next = GetNextFreeSpin(local.value());
        // Keeps two spins from falling close together. A spin due at exactly 08:00 and granted
        // then would get the same 08:00 again, a gap of 0, so a day is added. One moved to 05:00
        // by a zone change skips that day's 08:00, only 3 hours later.
        if (next - *nextFreeSpin < halfDay) next += oneDay;
        nextFreeSpin = next;
        // Saved once both the count and the next time are set, so a stored profile never has the
        // spin without its new date.
        owner->SaveIfCurrent();
        ItemCounter::RefreshAll();
    }
    std::weak_ptr<ScheduledTask> weak = weak_from_this();
    SetNextCall(
        [weak] {
            // The weak reference lets a task that is gone be skipped when the call comes.
            if (auto task = weak.lock()) static_cast<DailySpinTask&>(*task).Update();
        },
        *nextFreeSpin - zone.value_or(TrueTime::Zone()));
    UpdateNotification();
}

std::string DailySpinTask::GetTimer() const {
    if (TrueTime::IsKnown() && nextFreeSpin) return FormatTimer(*nextFreeSpin - TrueTime::NowLocal().value());
    return "...";
}

void DailySpinTask::UpdateNotification() const {
    auto& notifications = ProfileServices::Current().notifications;
    if (!notifications) return;
    if (!nextFreeSpin) {
        notifications->CancelNotification(notificationName);
        return;
    }
    if (!TrueTime::IsKnown()) return;
    // Local to UTC: 08:00 plus 4 hours at offset +2 is due at 10:00 UTC.
    const DateTime due = *nextFreeSpin + notificationSpan - TrueTime::Zone();
    if (due <= TrueTime::Now().value()) return;
    notifications->ScheduleNotificationUTC(notificationName, due,
                                           ProfileServices::Localize("notifications/daily-title"),
                                           ProfileServices::Localize("notifications/daily-message"));
}

void DailySpinTask::Serialize(pugi::xml_node element) const {
    WriteTicks(element, "time", nextFreeSpin ? std::optional<int64_t>(nextFreeSpin->Ticks()) : std::nullopt);
    WriteTicks(element, "zone", zone ? std::optional<int64_t>(zone->count()) : std::nullopt);
}

// Both values are overwritten, so an absent attribute clears the old one; without a zone, OnStart
// computes a new spin time.
void DailySpinTask::Deserialize(const pugi::xml_node& element) {
    auto time = ReadTicks(element, "time");
    nextFreeSpin = time ? std::optional<DateTime>(DateTime(*time)) : std::nullopt;
    auto offset = ReadTicks(element, "zone");
    zone = offset ? std::optional<TimeSpan>(TimeSpan(*offset)) : std::nullopt;
}

Kit::JSONValue::Map DailySpinTask::Serialize() const {
    return {
        {"time", TicksToJSON(nextFreeSpin ? std::optional<int64_t>(nextFreeSpin->Ticks()) : std::nullopt)},
        {"zone", TicksToJSON(zone ? std::optional<int64_t>(zone->count()) : std::nullopt)}};
}

void DailySpinTask::Deserialize(const Kit::JSONValue::Map& map) {
    auto time = TicksFromJSON(map, "time");
    nextFreeSpin = time ? std::optional<DateTime>(DateTime(*time)) : std::nullopt;
    auto offset = TicksFromJSON(map, "zone");
    zone = offset ? std::optional<TimeSpan>(TimeSpan(*offset)) : std::nullopt;
}

}  // namespace Kestrov::Profile

/*
 * Runs the refill of lives and the unlimited periods as a scheduled task. OnStart picks the first
 * call, and Update then credits lives and books its own next call each time it gets past its
 * checks. The life count lives in the owner's inventory, while this task holds only the two
 * moments, nextLifeTime and unlimitedLivesEnd. The other methods change or read that state, and
 * they treat unknown trusted time as a normal case.
 */
#include "profile/LifeSystemTask.h"

#include "engine/Log.h"
#include "profile/CurrentUser.h"
#include "profile/ItemCounter.h"
#include "profile/ProfileServices.h"
#include "profile/TrueTime.h"

namespace Kestrov::Profile {

namespace {
TimeSpan Minutes(int minutes) { return std::chrono::duration_cast<TimeSpan>(std::chrono::minutes(minutes)); }

std::optional<DateTime> ToDate(std::optional<int64_t> ticks) {
    return ticks ? std::optional<DateTime>(DateTime(*ticks)) : std::nullopt;
}
std::optional<int64_t> ToTicks(std::optional<DateTime> date) {
    return date ? std::optional<int64_t>(date->Ticks()) : std::nullopt;
}
}  // namespace

// The owner is held weakly and locked at each use, so the task does not keep a profile alive. With
// the owner gone, Lives and Slots both read 0.
LifeSystemTask::LifeSystemTask(std::weak_ptr<CurrentUser> owner)
    : ScheduledTask("Life"), cooldownTime(Minutes(30)), user(std::move(owner)) {}

int LifeSystemTask::Lives() const {
    auto owner = user.lock();
    return owner ? owner->GetItem(lifeID) : 0;
}

int LifeSystemTask::Slots() const {
    auto owner = user.lock();
    return owner ? owner->GetItem(slotID) : 0;
}

std::function<void()> LifeSystemTask::UpdateAction() {
    // A weak capture: the call may sit in the schedule after the profile and its task are gone.
    std::weak_ptr<ScheduledTask> weak = weak_from_this();
    return [weak] {
        if (auto task = weak.lock()) static_cast<LifeSystemTask&>(*task).Update();
    };
}

std::optional<ScheduledTask::NextCall> LifeSystemTask::OnStart(DateTime time) {
    cooldownTime = Minutes(ProfileServices::RefillingTime());
    auto owner = user.lock();
    if (!owner) return std::nullopt;
    if (Lives() < Slots()) {
        // Hours above 0 imply that unlimitedLivesEnd is set, which makes the dereference valid.
        if (GetUnlimitedHours() > 0) return NextCall(UpdateAction(), *unlimitedLivesEnd);
        // A stored due time is kept even if it has passed, because Update counts the missed lives
        // from it. Only a missing one starts a fresh cooldown.
        if (!nextLifeTime) {
            nextLifeTime = time + cooldownTime;
            owner->SaveIfCurrent();
        }
        UpdateNotification();
        return NextCall(UpdateAction(), *nextLifeTime);
    }
    // Full lives still need a call: BurnLife does not set nextLifeTime, so it is Update that
    // notices the missing life and starts the cooldown.
    return NextCall(UpdateAction(), 1.0);
}

void LifeSystemTask::Update() {
    auto owner = user.lock();
    // Once another profile has become current, this task takes itself off the schedule and must
    // not touch lives or save.
    if (!owner || owner.get() != CurrentUser::main()) {
        TrueTime::Unschedule(this);
        nextCall.reset();
        return;
    }
    auto known = TrueTime::Now();
    if (!known) return;
    const DateTime now = known.value();

    // An unlimited period suspends the refill, as both branches return before any crediting. When
    // the period has ended, it is cleared here and the refill resumes with the next call.
    if (unlimitedLivesEnd) {
        if (*unlimitedLivesEnd > now) {
            SetNextCall(UpdateAction(), *unlimitedLivesEnd);
            UpdateNotification();
        } else {
            unlimitedLivesEnd.reset();
            SetNextCall(UpdateAction(), 1.0);
        }
        owner->SaveIfCurrent();
        return;
    }

    if (Lives() < Slots()) {
        if (!nextLifeTime) {
            nextLifeTime = now + cooldownTime;
            UpdateNotification();
        } else {
            int credited = 0;
            // Credits are counted apart because Lives() does not change until SetItem below. With
            // a 30-minute cooldown, 1 life of 5, a due time of 10:00 and now 11:10, the loop
            // credits 10:00, 10:30 and 11:00, leaving 4 lives and the next due at 11:30. The slot
            // limit ends the loop early after a long absence.
            while (nextLifeTime && *nextLifeTime < now && Lives() + credited < Slots()) {
                ++credited;
                *nextLifeTime += cooldownTime;
            }
            owner->SetItem(lifeID, Lives() + credited);
            // IsFull looks only at nextLifeTime, so it has to be cleared as soon as the slots are
            // filled.
            if (Lives() >= Slots()) nextLifeTime.reset();
            UpdateNotification();
            ItemCounter::RefreshAll();
        }
        if (nextLifeTime) {
            SetNextCall(UpdateAction(), *nextLifeTime);
            owner->SaveIfCurrent();
        } else {
            SetNextCall(UpdateAction(), 1.0);
        }
    }

    // Also covers lives added to the inventory from elsewhere, where an old due time would
    // otherwise make IsFull report a refill still running. Lives above the slot count are left as
    // they are.
    if (Lives() >= Slots()) {
        nextLifeTime.reset();
        SetNextCall(UpdateAction(), 1.0);
    }
}

bool LifeSystemTask::HasLife() const { return GetUnlimitedHours() > 0 || Lives() > 0; }

void LifeSystemTask::BurnLife() {
    auto owner = user.lock();
    if (!owner) return;
    // An end that is still set spares the life until Update clears it. Without trusted time the
    // period cannot be checked, so a life is taken.
    if (TrueTime::IsKnown() && unlimitedLivesEnd) return;
    if (Lives() > 0) owner->SetItem(lifeID, Lives() - 1);
    owner->SaveIfCurrent();
    UpdateNotification();
}

void LifeSystemTask::Refuel() {
    auto owner = user.lock();
    if (!owner) return;
    // Lives are only ever raised here; a count already above the slots is kept.
    if (Lives() < Slots()) owner->SetItem(lifeID, Slots());
    // Cleared before Update because its unlimited branch returns without touching nextLifeTime.
    nextLifeTime.reset();
    // The update step needs trusted time; without it the lives are full and the task starts later.
    if (TrueTime::IsKnown()) Update();
    owner->SaveIfCurrent();
    UpdateNotification();
}

void LifeSystemTask::SetUnlimitedLives(float hours) {
    auto now = TrueTime::Now();
    if (now) {
        // The end is counted from now, so a new period replaces a running one instead of extending
        // it. It is set before Refuel so that Update books its call for that end; 1.5 hours adds
        // 54,000,000,000 ticks.
        unlimitedLivesEnd = now.value() + std::chrono::duration_cast<TimeSpan>(
                                              std::chrono::duration<double, std::ratio<3600>>(hours));
    } else {
        // No trusted moment to count from: the player still gets full lives, not nothing.
        Engine::LogError("lives: unlimited lives need trusted time: " + now.error() +
                         " Lives are refilled instead.");
    }
    Refuel();
}

float LifeSystemTask::GetUnlimitedHours() const {
    // Unknown time reads as no unlimited lives, which leaves HasLife to decide by the life count
    // alone.
    if (!unlimitedLivesEnd || !TrueTime::IsKnown()) return 0;
    const TimeSpan left = *unlimitedLivesEnd - TrueTime::Now().value();
    if (left.count() <= 0) return 0;
    return static_cast<float>(std::chrono::duration<double, std::ratio<3600>>(left).count());
}

std::string LifeSystemTask::GetTimer() const {
    if (GetUnlimitedHours() > 0) return FormatTimer(*unlimitedLivesEnd - TrueTime::Now().value());
    if (TrueTime::IsKnown() && nextLifeTime) {
        const DateTime now = TrueTime::Now().value();
        if (Lives() < Slots() && *nextLifeTime > now) return FormatTimer(*nextLifeTime - now);
        return FormatTimer(cooldownTime);
    }
    return "...";
}

float LifeSystemTask::GetLifeProgression() const {
    if (!TrueTime::IsKnown()) return 0;
    if (!nextLifeTime) return 1;
    const DateTime now = TrueTime::Now().value();
    if (Lives() < Slots() && *nextLifeTime > now) {
        const double left = static_cast<double>((*nextLifeTime - now).count());
        // With a 30-minute cooldown and 10 minutes left, the fill is 1 - 10/30, about 0.67.
        return static_cast<float>(1.0 - left / static_cast<double>(cooldownTime.count()));
    }
    return 1;
}

void LifeSystemTask::UpdateNotification() const {
    auto& notifications = ProfileServices::Current().notifications;
    if (!notifications) return;
    if (GetUnlimitedHours() <= 0 && nextLifeTime) {
        // The first missing life arrives at nextLifeTime and each further one a cooldown later.
        // With 2 of 5 lives, 30 minutes and a due time of 10:00, lives are full at 10:00 + 2 * 30
        // minutes = 11:00.
        const DateTime full = *nextLifeTime + cooldownTime * (Slots() - 1 - Lives());
        if (TrueTime::IsKnown() && full > TrueTime::Now().value()) {
            notifications->ScheduleNotificationUTC(notificationName, full,
                                                   ProfileServices::Localize("notifications/lives-title"),
                                                   ProfileServices::Localize("notifications/lives-message"));
        }
        // Returns without cancelling even when nothing was scheduled, so an earlier notification
        // stays as it was.
        return;
    }
    notifications->CancelNotification(notificationName);
}

// cooldownTime is not stored, since OnStart reads it from the project again. The names "time" and
// "unlimited" must stay the same in all four methods for the XML and JSON forms to read back.
void LifeSystemTask::Serialize(pugi::xml_node element) const {
    WriteTicks(element, "time", ToTicks(nextLifeTime));
    WriteTicks(element, "unlimited", ToTicks(unlimitedLivesEnd));
}

void LifeSystemTask::Deserialize(const pugi::xml_node& element) {
    nextLifeTime = ToDate(ReadTicks(element, "time"));
    unlimitedLivesEnd = ToDate(ReadTicks(element, "unlimited"));
}

Kit::JSONValue::Map LifeSystemTask::Serialize() const {
    return {{"time", TicksToJSON(ToTicks(nextLifeTime))},
            {"unlimited", TicksToJSON(ToTicks(unlimitedLivesEnd))}};
}

void LifeSystemTask::Deserialize(const Kit::JSONValue::Map& map) {
    nextLifeTime = ToDate(TicksFromJSON(map, "time"));
    unlimitedLivesEnd = ToDate(TicksFromJSON(map, "unlimited"));
}

}  // namespace Kestrov::Profile

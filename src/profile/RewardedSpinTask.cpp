/*
 * Grants a spin for a rewarded ad, then holds back the next one until `nextReward`; an unset
 * `nextReward` means no wait. Get() shows the ad and its callback runs Reward(), which adds the
 * spin, sets the time and puts the current profile's task on the schedule. OnStart() supplies that
 * time with Update() as the call to make, and Update() clears the time once it has passed.
 */
#include "profile/RewardedSpinTask.h"

#include "profile/CurrentUser.h"
#include "profile/ItemCounter.h"
#include "profile/ProfileServices.h"
#include "profile/TrueTime.h"

namespace Kestrov::Profile {

RewardedSpinTask::RewardedSpinTask(std::weak_ptr<CurrentUser> owner)
    : ScheduledTask("RewardedSpin"), user(std::move(owner)) {}

std::optional<ScheduledTask::NextCall> RewardedSpinTask::OnStart(DateTime) {
    if (!nextReward) return std::nullopt;
    // The call holds a weak pointer, so while it is pending it does not keep a replaced profile's
    // task alive.
    std::weak_ptr<ScheduledTask> weak = weak_from_this();
    return NextCall(
        [weak] {
            if (auto task = weak.lock()) static_cast<RewardedSpinTask&>(*task).Update();
        },
        *nextReward);
}

void RewardedSpinTask::Update() {
    auto now = TrueTime::Now();
    if (now && nextReward && *nextReward <= now.value()) {
        nextReward.reset();
        if (auto owner = user.lock()) owner->SaveIfCurrent();
        ItemCounter::RefreshAll();
    }
    TrueTime::Unschedule(this);
}

bool RewardedSpinTask::IsAvailable() const {
    auto& ads = ProfileServices::Current().rewardedAds;
    // `ads` is tested before it is used, and Get() relies on this check when it calls rewardedAds.
    return TrueTime::IsKnown() && !nextReward && ads && ads->CountOfReadyRewardedAds() > 0;
}

void RewardedSpinTask::Get() {
    if (!IsAvailable()) return;
    ProfileServices::SendEvent("Rewarded Ads Spin");
    // The ad may end after the profile was replaced: the reward then finds its task gone.
    std::weak_ptr<ScheduledTask> weak = weak_from_this();
    ProfileServices::Current().rewardedAds->ShowRewardedAd([weak] {
        if (auto task = weak.lock()) static_cast<RewardedSpinTask&>(*task).Reward();
    });
}

void RewardedSpinTask::Reward() {
    auto owner = user.lock();
    auto now = TrueTime::Now();
    if (!owner || !now) return;
    owner->SetItem(spinID, owner->GetItem(spinID) + 1);
    // Set before Schedule(), since OnStart() gives no call while it is unset.
    nextReward = now.value() + delay;
    owner->SaveIfCurrent();
    // Scheduling by id would replace the current profile's task, so only the current profile's task
    // goes back on the schedule.
    if (owner.get() == CurrentUser::main()) TrueTime::Schedule(shared_from_this());
    ItemCounter::RefreshAll();
}

std::string RewardedSpinTask::GetTimer() const {
    // IsKnown() is tested first because the value of Now() is taken here without a check.
    if (TrueTime::IsKnown() && nextReward) return FormatTimer(*nextReward - TrueTime::Now().value());
    return "...";
}

void RewardedSpinTask::Serialize(pugi::xml_node element) const {
    WriteTicks(element, "time", nextReward ? std::optional<int64_t>(nextReward->Ticks()) : std::nullopt);
}

void RewardedSpinTask::Deserialize(const pugi::xml_node& element) {
    auto time = ReadTicks(element, "time");
    // With no stored time the reward has no wait.
    nextReward = time ? std::optional<DateTime>(DateTime(*time)) : std::nullopt;
}

Kit::JSONValue::Map RewardedSpinTask::Serialize() const {
    // Same key and tick count as in the XML form, with an unset time passed on as nullopt.
    return {{"time", TicksToJSON(nextReward ? std::optional<int64_t>(nextReward->Ticks()) : std::nullopt)}};
}

void RewardedSpinTask::Deserialize(const Kit::JSONValue::Map& map) {
    auto time = TicksFromJSON(map, "time");
    nextReward = time ? std::optional<DateTime>(DateTime(*time)) : std::nullopt;
}

}  // namespace Kestrov::Profile

#pragma once
// A spin earned by watching a rewarded ad, at most once every `delay` (4 hours) of trusted time. The
// task is scheduled only while a waiting period runs.
//
// Stored in the profile as the "rewardedspin" element: "time" = `nextReward` (universal ticks),
// absent when a spin may be earned now.

#include <memory>
#include <optional>
#include <string>

#include "profile/DateTime.h"
#include "profile/ItemID.h"
#include "profile/ScheduledTask.h"

namespace Kestrov::Profile {

class CurrentUser;

class RewardedSpinTask : public ScheduledTask {
public:
    static constexpr ItemID spinID = ItemID::spin;

    explicit RewardedSpinTask(std::weak_ptr<CurrentUser> user);

    TimeSpan delay = std::chrono::hours(4);  // Waiting time after an earned spin.
    std::optional<DateTime> nextReward;      // Trusted time when the next spin may be earned.
    std::weak_ptr<CurrentUser> user;

    std::optional<NextCall> OnStart(DateTime time) override;
    void Serialize(pugi::xml_node element) const override;
    void Deserialize(const pugi::xml_node& element) override;
    Kit::JSONValue::Map Serialize() const override;
    void Deserialize(const Kit::JSONValue::Map& map) override;

    void Update();
    // Trusted time is known, no waiting period runs and a rewarded ad is ready.
    bool IsAvailable() const;
    // Shows a rewarded ad whose reward is one spin and a new waiting period.
    void Get();
    // What the watched ad gives: one spin, the waiting period, a save, the task scheduled again.
    void Reward();
    // Time to the next possible spin, or "..." without trusted time or waiting period.
    std::string GetTimer() const;
};

}  // namespace Kestrov::Profile

#pragma once
// Lives that refill in real time: one life every `cooldownTime` (the project's refill time, 30
// minutes by default) up to the profile's `lifeslot` count, against trusted time, and periods of
// unlimited lives. Lives missed while the game was closed are credited on the next start, one per
// elapsed cooldown and never above `lifeslot`; the refill keeps its phase (the next life is due one
// cooldown after the previous due time, not after the moment of crediting).
//
// Stored in the profile as the "life" element: "time" = `nextLifeTime`, "unlimited" =
// `unlimitedLivesEnd`, both universal time in ticks, absent when unset.

#include <memory>
#include <optional>
#include <string>

#include "profile/DateTime.h"
#include "profile/ItemID.h"
#include "profile/ScheduledTask.h"

namespace Kestrov::Profile {

class CurrentUser;

class LifeSystemTask : public ScheduledTask {
public:
    static constexpr ItemID lifeID = ItemID::life;
    static constexpr ItemID slotID = ItemID::lifeslot;
    static constexpr const char* notificationName = "Lives";

    explicit LifeSystemTask(std::weak_ptr<CurrentUser> user);

    // Time for one life to refill; read from the project when the task starts.
    TimeSpan cooldownTime;
    // Trusted time when the next life arrives; empty when lives are full.
    std::optional<DateTime> nextLifeTime;
    // End of a period of unlimited lives; empty when none.
    std::optional<DateTime> unlimitedLivesEnd;
    std::weak_ptr<CurrentUser> user;

    std::optional<NextCall> OnStart(DateTime time) override;
    void Serialize(pugi::xml_node element) const override;
    void Deserialize(const pugi::xml_node& element) override;
    Kit::JSONValue::Map Serialize() const override;
    void Deserialize(const Kit::JSONValue::Map& map) override;

    // The update step: credits the lives that are due and sets the next call.
    void Update();

    // True while unlimited lives run or a life is left. Works without trusted time.
    bool HasLife() const;
    bool IsFull() const { return !nextLifeTime.has_value(); }
    // Takes one life after a lost or abandoned level (none while unlimited lives run) and saves.
    void BurnLife();
    // Fills the lives up to `lifeslot`, runs the update step and saves.
    void Refuel();
    // Unlimited lives from trusted now for `hours`, then `Refuel`.
    void SetUnlimitedLives(float hours);
    // Hours left of unlimited lives; 0 without trusted time or when none run.
    float GetUnlimitedHours() const;
    // The text beside the lives: the time to the end of unlimited lives, the time to the next life,
    // the full cooldown when lives are full, or "..." without trusted time.
    std::string GetTimer() const;
    // Fill of the next heart between 0 and 1 (0 without trusted time).
    float GetLifeProgression() const;
    // Schedules the "Lives" notification for the moment lives will be full, or cancels it.
    void UpdateNotification() const;

private:
    int Lives() const;
    int Slots() const;
    std::function<void()> UpdateAction();
};

}  // namespace Kestrov::Profile

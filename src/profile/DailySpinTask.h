#pragma once
// One free spin of the spin wheel a day, at `eventHour`:00 local time. Free spins do not build up:
// however many days the player stayed away, one spin is granted. The next spin is kept in local time
// with the zone it was computed in, so a change of the device's time zone keeps its absolute moment.
//
// Stored in the profile as the "dailyspin" element: "time" = `nextFreeSpin` (local ticks), "zone" =
// `zone` (ticks of the offset), absent when unset.

#include <memory>
#include <optional>
#include <string>

#include "profile/DateTime.h"
#include "profile/ItemID.h"
#include "profile/ScheduledTask.h"

namespace Kestrov::Profile {

class CurrentUser;

class DailySpinTask : public ScheduledTask {
public:
    static constexpr int eventHour = 8;  // Local hour of the free spin.
    static constexpr ItemID spinID = ItemID::spin;
    static constexpr const char* notificationName = "DailyBonus";
    // The reminder is due this long after the spin became available.
    static constexpr TimeSpan notificationSpan = std::chrono::hours(4);

    explicit DailySpinTask(std::weak_ptr<CurrentUser> user);

    std::optional<DateTime> nextFreeSpin;  // Local time of the next free spin.
    std::optional<TimeSpan> zone;          // The zone offset in force when `nextFreeSpin` was computed.
    std::weak_ptr<CurrentUser> user;

    std::optional<NextCall> OnStart(DateTime time) override;
    void Serialize(pugi::xml_node element) const override;
    void Deserialize(const pugi::xml_node& element) override;
    Kit::JSONValue::Map Serialize() const override;
    void Deserialize(const Kit::JSONValue::Map& map) override;

    void Update();
    // The first moment at eventHour:00:00 not earlier than `time` (08:00:00 gives itself).
    static DateTime GetNextFreeSpin(DateTime time);
    // Time to the next free spin, or "..." without trusted time.
    std::string GetTimer() const;
    void UpdateNotification() const;
};

}  // namespace Kestrov::Profile

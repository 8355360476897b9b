#pragma once
// The notifications component: once a frame it shows the notifications that have come due (by
// trusted time, or the device's clock while trusted time is unknown). Its class-wide operations
// schedule through the profile's notification service of the current world.

#include <memory>
#include <string>

#include "engine/Component.h"
#include "meta/NotificationScheduler.h"
#include "profile/DateTime.h"

namespace Kestrov::Meta {

class Notifications : public Engine::Component {
    KESTROV_COMPONENT(Notifications)
public:
    enum class NotificationExecuteMode : int { Inexact = 0, Exact = 1, ExactAndAllowWhileIdle = 2 };

    std::shared_ptr<NotificationScheduler> scheduler;

    // `when` in the player's time zone (trusted time's zone).
    static void ScheduleNotification(const std::string& name, Profile::DateTime when,
                                     const std::string& title, const std::string& message);
    // Nothing unless trusted time is known and `when` has not passed.
    static void ScheduleNotificationUTC(const std::string& name, Profile::DateTime when,
                                        const std::string& title, const std::string& message);
    // Due after `span` from now, without those checks.
    static void ScheduleNotification(const std::string& name, Profile::TimeSpan span,
                                     const std::string& title, const std::string& message);
    static void CancelNotification(const std::string& name);
    // Now for notifications: trusted time, or the device's clock while it is unknown.
    static Profile::DateTime NowUtc();

protected:
    void Update() override;
};

}  // namespace Kestrov::Meta

#pragma once
// The local notifications the profile asks for (lives refilled, daily bonus, reminders). The meta
// game's notification component implements this; tests use RecordingNotificationService.
// A notification is known by its name: scheduling a name again replaces the earlier one.

#include <string>

#include "profile/DateTime.h"

namespace Kestrov::Profile {

class INotificationService {
public:
    virtual ~INotificationService() = default;
    // `whenUtc` is universal time; the callers have already checked that it lies in the future.
    virtual void ScheduleNotificationUTC(const std::string& name, DateTime whenUtc, const std::string& title,
                                         const std::string& message) = 0;
    virtual void CancelNotification(const std::string& name) = 0;
};

}  // namespace Kestrov::Profile

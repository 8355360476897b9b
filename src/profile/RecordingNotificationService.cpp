/*
 * Records notification calls without showing anything: `scheduled` holds the present state and
 * `calls` the history.
 */
#include "profile/RecordingNotificationService.h"

namespace Kestrov::Profile {

void RecordingNotificationService::ScheduleNotificationUTC(const std::string& name, DateTime whenUtc,
                                                           const std::string& title,
                                                           const std::string& message) {
    // Scheduling a name again replaces its notification, while `calls` keeps both entries.
    scheduled[name] = Notification{name, whenUtc, title, message};
    calls.push_back("schedule " + name);
}

void RecordingNotificationService::CancelNotification(const std::string& name) {
    // Erasing an unknown name does nothing, but the call is still recorded.
    scheduled.erase(name);
    calls.push_back("cancel " + name);
}

std::optional<RecordingNotificationService::Notification> RecordingNotificationService::Find(
    const std::string& name) const {
    auto it = scheduled.find(name);
    if (it == scheduled.end()) return std::nullopt;
    return it->second;
}

}  // namespace Kestrov::Profile

#pragma once
// Keeps the notifications that are scheduled now, by name, and every call in order.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "profile/INotificationService.h"

namespace Kestrov::Profile {

class RecordingNotificationService : public INotificationService {
public:
    struct Notification {
        std::string name;
        DateTime whenUtc;
        std::string title;
        std::string message;
    };

    void ScheduleNotificationUTC(const std::string& name, DateTime whenUtc, const std::string& title,
                                 const std::string& message) override;
    void CancelNotification(const std::string& name) override;

    // The notification now scheduled under `name`, if any.
    std::optional<Notification> Find(const std::string& name) const;

    std::map<std::string, Notification> scheduled;
    std::vector<std::string> calls;  // "schedule <name>" / "cancel <name>", in order.
};

}  // namespace Kestrov::Profile

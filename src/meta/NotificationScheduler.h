#pragma once
// The game's local notifications: each is kept by its name with the universal time it is due, and
// shown through a sink (the desktop's notification service, or a recorder) once that time has come
// while the game runs. Scheduling a name again replaces the earlier notification (a shown one is
// replaced on the desktop too); cancelling removes it, and closes it when it was shown.

#include <map>
#include <memory>
#include <string>

#include "meta/INotificationSink.h"
#include "profile/INotificationService.h"

namespace Kestrov::Meta {

class NotificationScheduler : public Profile::INotificationService {
public:
    struct Entry {
        Profile::DateTime whenUtc;
        std::string title;
        std::string message;
        bool shown = false;
        uint32_t id = 0;  // The sink's id once shown.
    };

    explicit NotificationScheduler(std::shared_ptr<INotificationSink> sink) : sink_(std::move(sink)) {}

    void ScheduleNotificationUTC(const std::string& name, Profile::DateTime whenUtc, const std::string& title,
                                 const std::string& message) override;
    void CancelNotification(const std::string& name) override;
    // Shows every notification due at `nowUtc` that was not shown yet; how many were shown. A sink's
    // failure is logged and the notification tried again on the next call.
    int Deliver(Profile::DateTime nowUtc);

    const Entry* Find(const std::string& name) const;
    const std::map<std::string, Entry>& entries() const { return entries_; }
    INotificationSink* sink() const { return sink_.get(); }
    void SetSink(std::shared_ptr<INotificationSink> sink) { sink_ = std::move(sink); }

private:
    std::shared_ptr<INotificationSink> sink_;
    std::map<std::string, Entry> entries_;
};

}  // namespace Kestrov::Meta

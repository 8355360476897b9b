/*
 * Turns the callers' times into UTC and hands them to the current profile's notification service,
 * doing nothing when there is none. Delivery takes a separate path: Update drives the scheduler
 * member, if set, with the same NowUtc that span-based scheduling uses.
 */
#include "meta/Notifications.h"

#include "profile/ProfileServices.h"
#include "profile/TrueTime.h"

namespace Kestrov::Meta {

Profile::DateTime Notifications::NowUtc() {
    auto now = Profile::TrueTime::Now();
    return now ? now.value() : Profile::ProfileServices::DeviceUtcNow();
}

void Notifications::ScheduleNotification(const std::string& name, Profile::DateTime when,
                                         const std::string& title, const std::string& message) {
    // Local time minus the zone offset gives UTC: 18:00 at +2 hours becomes 16:00. The trusted
    // time check then happens in the UTC version.
    ScheduleNotificationUTC(name, when - Profile::TrueTime::Zone(), title, message);
}

void Notifications::ScheduleNotificationUTC(const std::string& name, Profile::DateTime when,
                                            const std::string& title, const std::string& message) {
    auto now = Profile::TrueTime::Now();
    // A time exactly equal to now is still accepted.
    if (!now || when < now.value()) return;
    if (auto& service = Profile::ProfileServices::Current().notifications)
        service->ScheduleNotificationUTC(name, when, title, message);
}

void Notifications::ScheduleNotification(const std::string& name, Profile::TimeSpan span,
                                         const std::string& title, const std::string& message) {
    if (auto& service = Profile::ProfileServices::Current().notifications)
        service->ScheduleNotificationUTC(name, NowUtc() + span, title, message);
}

void Notifications::CancelNotification(const std::string& name) {
    if (auto& service = Profile::ProfileServices::Current().notifications) service->CancelNotification(name);
}

void Notifications::Update() {
    if (scheduler) scheduler->Deliver(NowUtc());
}

}  // namespace Kestrov::Meta

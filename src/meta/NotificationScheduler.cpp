/*
 * Keeps one entry per name and passes the due ones to the sink. Scheduling only stores data;
 * nothing appears until Deliver runs with a time at or past the entry's. Delivered entries stay in
 * the map, marked as shown, until they are cancelled or rescheduled.
 */
#include "meta/NotificationScheduler.h"

#include "engine/Log.h"

namespace Kestrov::Meta {

void NotificationScheduler::ScheduleNotificationUTC(const std::string& name, Profile::DateTime whenUtc,
                                                    const std::string& title, const std::string& message) {
    Entry& entry = entries_[name];
    // A shown one keeps its id, so that the desktop replaces it when the new one is due.
    entry.whenUtc = whenUtc;
    entry.title = title;
    entry.message = message;
    entry.shown = false;
}

void NotificationScheduler::CancelNotification(const std::string& name) {
    auto it = entries_.find(name);
    if (it == entries_.end()) return;
    // A rescheduled entry still carries the id of its earlier showing, so that one is closed too.
    // A failed close is logged and the entry is erased anyway.
    if (it->second.id != 0 && sink_)
        if (auto closed = sink_->Close(it->second.id); !closed)
            Engine::LogWarning("notification \"" + name + "\": " + closed.error());
    entries_.erase(it);
}

int NotificationScheduler::Deliver(Profile::DateTime nowUtc) {
    if (!sink_) return 0;
    int count = 0;
    for (auto& [name, entry] : entries_) {
        if (entry.shown || entry.whenUtc > nowUtc) continue;
        // Id 0 asks for a new notification, another id replaces that one.
        auto id = sink_->Show(name, entry.title, entry.message, entry.id);
        if (!id) {
            Engine::LogWarning("notification \"" + name + "\": " + id.error());
            continue;
        }
        entry.id = id.value();
        entry.shown = true;
        ++count;
    }
    return count;
}

const NotificationScheduler::Entry* NotificationScheduler::Find(const std::string& name) const {
    auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : &it->second;
}

}  // namespace Kestrov::Meta

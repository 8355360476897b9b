/*
 * Imitates a notification service in memory: Show hands out ids counting up from 1 and logs the
 * request, Close logs the id and drops it from the open set. Both always succeed.
 */
#pragma once
// Keeps what would have been shown (headless runs, the simulator, tests).

#include <map>
#include <string>
#include <vector>

#include "meta/INotificationSink.h"

namespace Kestrov::Meta {

class RecordingNotificationSink : public INotificationSink {
public:
    struct Shown {
        std::string name, title, message;
        uint32_t id = 0;
        uint32_t replaces = 0;
    };

    Engine::Result<uint32_t> Show(const std::string& name, const std::string& title,
                                  const std::string& message, uint32_t replaces) override {
        // Replacing id 7 returns 7 again and uses up no new id; 0 means nothing is replaced.
        const uint32_t id = replaces ? replaces : ++lastId_;
        shown.push_back({name, title, message, id, replaces});
        open[id] = name;
        return id;
    }
    Engine::Result<void> Close(uint32_t id) override {
        closed.push_back(id);
        // An id that is not open is still recorded as closed.
        open.erase(id);
        return {};
    }

    std::vector<Shown> shown;
    std::vector<uint32_t> closed;
    std::map<uint32_t, std::string> open;  // Shown and not closed, by id.

private:
    uint32_t lastId_ = 0;
};

}  // namespace Kestrov::Meta

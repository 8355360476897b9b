/*
 * Acts as an analytics service that sends nothing on: both forms of Event append to one public
 * list.
 */
#pragma once
// Keeps every analytics event sent, in order.

#include <optional>
#include <string>
#include <vector>

#include "profile/IAnalyticsService.h"

namespace Kestrov::Profile {

class RecordingAnalyticsService : public IAnalyticsService {
public:
    struct Record {
        std::string name;
        // Empty for an event sent by name alone, which keeps it apart from a sum of 0.
        std::optional<float> sum;
        std::vector<std::string> keys;
    };

    void Event(const std::string& name) override { events.push_back({name, std::nullopt, {}}); }
    void Event(const std::string& name, float sum, const std::vector<std::string>& keys) override {
        events.push_back({name, sum, keys});
    }

    std::vector<Record> events;
};

}  // namespace Kestrov::Profile

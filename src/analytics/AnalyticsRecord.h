#pragma once
// One analytics event as the game's own services keep and send it: a unique id (so that a service
// receiving it twice keeps it once), the moment it was raised (Unix milliseconds), its name, its sum
// when it has one, and its parameters.

#include <cstdint>
#include <optional>
#include <string>

#include "analytics/IAnalyticsIntegration.h"
#include "kit/JSONValue.h"

namespace Kestrov::Analytics {

struct AnalyticsRecord {
    std::string id;
    int64_t time = 0;
    std::string name;
    std::optional<float> sum;
    Segmentation segmentation;

    Kit::JSONValue ToJSON() const;
    // A record from its JSON form; an error naming what is missing or of the wrong kind.
    static Engine::Result<AnalyticsRecord> FromJSON(const Kit::JSONValue& json);
};

}  // namespace Kestrov::Analytics

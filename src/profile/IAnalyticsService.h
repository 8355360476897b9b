#pragma once
// The analytics events the profile sends. The analytics dispatcher implements this; tests use
// RecordingAnalyticsService. `keys` are "Name:value" texts.

#include <string>
#include <vector>

namespace Kestrov::Profile {

class IAnalyticsService {
public:
    virtual ~IAnalyticsService() = default;
    virtual void Event(const std::string& name) = 0;
    virtual void Event(const std::string& name, float sum, const std::vector<std::string>& keys) = 0;
};

}  // namespace Kestrov::Profile

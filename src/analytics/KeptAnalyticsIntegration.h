#pragma once
// The base of the game's own services, which keep whole events: every overload becomes one record
// (the keys as their segmentation, the sum kept) stamped by the dispatcher, handed to Keep.

#include "analytics/AnalyticsRecord.h"
#include "analytics/IAnalyticsIntegration.h"

namespace Kestrov::Analytics {

class KeptAnalyticsIntegration : public IAnalyticsIntegration {
public:
    void Event(const std::string& name) override { Make(name, std::nullopt, {}); }
    void Event(const std::string& name, float sum) override { Make(name, sum, {}); }
    void Event(const std::string& name, const Segmentation& segmentation) override {
        Make(name, std::nullopt, segmentation);
    }
    void Event(const std::string& name, const std::vector<std::string>& keys) override {
        Make(name, std::nullopt, KeysToSementation(keys));
    }
    void Event(const std::string& name, float sum, const std::vector<std::string>& keys) override {
        Make(name, sum, KeysToSementation(keys));
    }

protected:
    virtual void Keep(const AnalyticsRecord& record) = 0;

private:
    void Make(const std::string& name, std::optional<float> sum, Segmentation segmentation);
};

}  // namespace Kestrov::Analytics

#pragma once
// Chartboost: automatic caching of one interstitial for the default location, shown for either kind
// at a location named after the page now shown and the kind ("YouWin_Regular").

#include <functional>
#include <memory>
#include <string>

#include "ads/IAdIntegration.h"
#include "ads/NetworkAd.h"

namespace Kestrov::Ads {

class ChartboostIntegration : public IAdIntegration {
public:
    static constexpr const char* kFullName = "Kestrov.Ads.ChartboostIntegration";
    static constexpr const char* kDefaultLocation = "Default";

    bool downloading = false;
    std::function<void()> onComplete;

    ~ChartboostIntegration() override;

    void Initialize() override;
    void OnUpdate() override;
    bool IsReady(AdType type) override;
    void Show(AdType type, std::function<void()> onComplete) override;
    std::string GetZoneID(AdType type) override;
    std::string GetAppID() override { return ""; }
    std::string GetName() override { return "Chartboost"; }
    std::string FullName() const override { return kFullName; }

private:
    bool autoCache_ = false;
    std::shared_ptr<NetworkAd> cached_;  // The interstitial cached for the default location.
};

}  // namespace Kestrov::Ads

#pragma once
// AdColony: ads by zone. Each kind it serves has a zone (by platform); one ad is requested per zone
// at start, a zone is available once its request is filled, and a failed request leaves the zone
// unavailable. A rewarded view calls the completion when the network confirms it; once an ad closes
// its zone is asked for a new one.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "ads/IAdIntegration.h"
#include "ads/NetworkAd.h"

namespace Kestrov::Ads {

class AdColonyIntegration : public IAdIntegration {
public:
    static constexpr const char* kFullName = "Kestrov.Ads.AdColonyIntegration";

    struct AdColonyAdAvailability {
        bool requested = false;
        bool avaliable = false;
        std::shared_ptr<NetworkAd> ad;
    };

    std::string AppID_Android, RewardedZoneID_Android, RegularZoneID_Android;
    std::string AppID_iOS, RewardedZoneID_iOS, RegularZoneID_iOS;

    std::map<std::string, AdColonyAdAvailability> avaliable;
    std::function<void()> onComplete;

    ~AdColonyIntegration() override;

    void Initialize() override;
    bool IsReady(AdType type) override;
    void Show(AdType type, std::function<void()> onComplete) override;
    std::string GetZoneID(AdType type) override;
    std::string GetAppID() override;
    std::string GetName() override { return "AdColony"; }
    std::string FullName() const override { return kFullName; }

    bool initialized() const { return initialized_; }

protected:
    std::vector<std::pair<std::string, std::string*>> Settings() override;

private:
    void Request(const std::string& zone, AdType type);
    void Clear(const std::string& zone);

    bool initialized_ = false;
};

}  // namespace Kestrov::Ads

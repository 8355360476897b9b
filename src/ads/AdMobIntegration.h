#pragma once
// AdMob: one ad object per kind it serves, loaded for the kind's unit id and replaced by a new one once
// it is complete (closed or failed to load). The reward of a watched video is moved into `reward` and
// run by a routine on the game's thread on the next frame.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "ads/IAdIntegration.h"
#include "ads/NetworkAd.h"
#include "engine/Routine.h"

namespace Kestrov::Ads {

class AdMobIntegration : public IAdIntegration {
public:
    static constexpr const char* kFullName = "Kestrov.Ads.AdMobIntegration";

    struct Ad {
        AdMobIntegration* integration = nullptr;
        AdType adType = AdType::Regular;
        std::shared_ptr<NetworkAd> core;
        bool isComplete = false;
        bool loaded = false;
        std::function<void()> getReward;

        void Destroy();
    };

    std::string AppID_Android, Regular_Android, Rewarded_Android;
    std::string AppID_iOS, Regular_iOS, Rewarded_iOS;

    std::map<AdType, std::shared_ptr<Ad>> ads;
    std::function<void()> reward;

    ~AdMobIntegration() override;

    void Initialize() override;
    void OnUpdate() override;
    bool IsReady(AdType type) override;
    void Show(AdType type, std::function<void()> onComplete) override;
    std::string GetZoneID(AdType type) override;
    std::string GetAppID() override;
    std::string GetName() override { return "AdMob"; }
    std::string FullName() const override { return kFullName; }

    // Runs and clears `reward` once a frame (started by Initialize on the dispatcher).
    Engine::Routine RewardRoutine();

protected:
    std::vector<std::pair<std::string, std::string*>> Settings() override;

private:
    std::shared_ptr<Ad> NewAd(AdType type);
};

}  // namespace Kestrov::Ads

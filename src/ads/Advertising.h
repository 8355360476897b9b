#pragma once
// The ad dispatcher: one integration per ad network, the game's pacing of regular ads, and the one
// pending reward of a rewarded ad.
//
// Regular ads are asked for by every page tagged "ADS". One is shown only while the profile has no
// "noads" item, once level `adFreeLevels` has a best score, and at most once per `adDelay` minutes;
// any shown ad (a rewarded one too) starts those minutes again. A rewarded ad is shown whenever a
// network has one ready; its reward runs once, when the network reports the view complete. The
// network is picked uniformly among the ready ones, after the interface's panel animations end.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/AdType.h"
#include "ads/IAdIntegration.h"
#include "engine/Event.h"
#include "kit/ComponentAssistant.h"
#include "kit/DelayedAccess.h"

namespace Kestrov::Ads {

class IAdNetworkClient;

class Advertising : public Kit::ComponentAssistant<Advertising> {
    KESTROV_COMPONENT(Advertising)
public:
    static constexpr const char* kAdsPageTag = "ADS";
    // The configuration rows the game reads, and the setting naming the house ad server.
    static constexpr const char* networksResource = "ads/Networks.json";
    static constexpr const char* serverVariable = "KESTROV_AD_SERVER";

    float adDelay = 3;      // Minutes between two regular ads.
    int adFreeLevels = 5;   // The level that must be completed before regular ads start.
    std::vector<IAdIntegration::Parameters> parameters;
    // The ad networks' client the integrations load and show their ads with.
    std::shared_ptr<IAdNetworkClient> client;

    Advertising() = default;
    Advertising(const Advertising& other);

    // Requests an ad: a rewarded one when `reward` is given, else a regular one. `force` skips the
    // level and time limits of regular ads.
    void ShowAds(std::function<void()> reward = nullptr, bool force = false);
    // The integrations that are active, serve `type` and have one ready.
    int CountOfReadyAds(AdType type) const;
    // Runs the pending reward once and clears it.
    void GiveReward();
    bool rewardPending() const { return static_cast<bool>(reward_); }

    // The live integrations of the current world's dispatcher (empty without one).
    static const std::vector<std::unique_ptr<IAdIntegration>>& integrations();

    // Reads the configuration rows from a JSON list of {"typeName", "json"} objects ("json" an object
    // of settings); every row must name an integration class and its settings must read.
    static Engine::Result<std::vector<IAdIntegration::Parameters>> ReadParameters(std::string_view text);

    // Why the last request showed nothing ("" when it showed an ad), for the log and tests.
    const std::string& lastRefusal() const { return lastRefusal_; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    Engine::Routine ShowingAds(IAdIntegration* integration, AdType type, bool force);

    std::vector<std::unique_ptr<IAdIntegration>> integrations_;
    std::optional<Kit::DelayedAccess> timeAccess_;
    std::optional<Kit::DelayedAccess> adsUpdate_;
    std::function<void()> reward_;
    std::string lastRefusal_;
    int lastReadyRewarded_ = 0;
    Engine::ScopedConnection pageShown_;
};

}  // namespace Kestrov::Ads

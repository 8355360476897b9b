#pragma once
// What the game uses of an ad network's client: an ad object loaded for a unit (a unit, zone or
// location id, empty when the platform has none), shown once, then closed. Its events arrive on the
// game's thread when the client is pumped once a frame; `onRewarded` only after a view the network
// counts as complete (for a rewarded ad, confirmed by the network's server), before `onClosed`.
// Clients call a copy of a handler while holding the ad, so a handler may drop or replace its ad.

#include <functional>
#include <memory>
#include <string>

#include "ads/AdType.h"

namespace Kestrov::Ads {

class NetworkAd {
public:
    virtual ~NetworkAd() = default;

    std::function<void()> onLoaded;
    std::function<void()> onFailedToLoad;
    std::function<void()> onClosed;
    std::function<void()> onRewarded;

    // Loaded and not shown yet.
    virtual bool IsLoaded() const = 0;
    // Shows the ad as `type` at `location` (the integration's zone id for that type).
    virtual void Show(AdType type, const std::string& location) = 0;
    // Stops the events: the ad no longer calls back.
    void Unsubscribe() {
        onLoaded = nullptr;
        onFailedToLoad = nullptr;
        onClosed = nullptr;
        onRewarded = nullptr;
    }
};

class IAdNetworkClient {
public:
    virtual ~IAdNetworkClient() = default;
    // Starts loading an ad of `network` ("AdMob", "AdColony", "Chartboost") of `type` for `unit`.
    virtual std::shared_ptr<NetworkAd> Load(const std::string& network, AdType type, const std::string& unit) = 0;
    // Delivers the events that arrived since the last call.
    virtual void Pump() {}
};

}  // namespace Kestrov::Ads

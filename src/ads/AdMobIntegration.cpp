/*
 * Keeps one ad object per kind in `typeMask`. Initialize only leaves null entries in `ads`;
 * OnUpdate turns these, and later each completed ad, into a new load, while the network's
 * callbacks set the flags that IsReady and OnUpdate read. A reward travels from Show into the ad's
 * `getReward`, from there into `reward` when the network confirms the view, and is finally run by
 * RewardRoutine, outside the network's callback.
 */
#include "ads/AdMobIntegration.h"

#include "ads/AdPlatform.h"
#include "ads/Advertising.h"

namespace Kestrov::Ads {

void AdMobIntegration::Ad::Destroy() {
    // Unsubscribed while the pointer is still held; a second call finds no core and does nothing.
    if (core) core->Unsubscribe();
    core.reset();
}

AdMobIntegration::~AdMobIntegration() {
    for (auto& [type, ad] : ads)
        if (ad) ad->Destroy();
}

std::vector<std::pair<std::string, std::string*>> AdMobIntegration::Settings() {
    return {{"AppID_Android", &AppID_Android}, {"Regular_Android", &Regular_Android},
            {"Rewarded_Android", &Rewarded_Android}, {"AppID_iOS", &AppID_iOS},
            {"Regular_iOS", &Regular_iOS}, {"Rewarded_iOS", &Rewarded_iOS}};
}

void AdMobIntegration::Initialize() {
    if (typeMask == 0) return;
    for (AdType type : allAdTypes)
        if (HasAdType(typeMask, type)) ads[type] = nullptr;
    if (Advertising* advertising = Advertising::main()) advertising->StartRoutine(RewardRoutine());
}

Engine::Routine AdMobIntegration::RewardRoutine() {
    while (true) {
        if (reward) {
            // `reward` is emptied before the call, so a reward set while this one runs is kept for
            // the next frame.
            auto run = std::move(reward);
            reward = nullptr;
            run();
        }
        co_await Engine::WaitFrame{};
    }
}

void AdMobIntegration::OnUpdate() {
    for (auto& [type, ad] : ads) {
        if (ad && !ad->isComplete) continue;  // Still loading, or loaded and waiting to be shown.
        if (ad) ad->Destroy();
        // Reached by a null entry or a completed ad; a failed load is therefore retried at the
        // next update, not at once.
        ad = NewAd(type);
    }
}

std::shared_ptr<AdMobIntegration::Ad> AdMobIntegration::NewAd(AdType type) {
    auto ad = std::make_shared<Ad>();
    ad->integration = this;
    ad->adType = type;
    if (!client) {
        ad->isComplete = true;  // No network: counts as failed to load, tried again next update.
        return ad;
    }
    ad->core = client->Load(GetName(), type, GetZoneID(type));
    // The callbacks are stored in the core, which the Ad owns; a shared pointer in them would make
    // a cycle that is never freed.
    std::weak_ptr<Ad> weak = ad;
    ad->core->onLoaded = [weak] {
        if (auto a = weak.lock()) a->loaded = true;
    };
    auto complete = [weak] {
        if (auto a = weak.lock()) a->isComplete = true;
    };
    ad->core->onClosed = complete;
    ad->core->onFailedToLoad = complete;
    // Only a rewarded ad hands over a reward; closing one without the confirmation pays nothing.
    if (type == AdType::Rewarded)
        ad->core->onRewarded = [weak] {
            if (auto a = weak.lock()) {
                a->integration->reward = std::move(a->getReward);
                a->getReward = nullptr;
            }
        };
    return ad;
}

bool AdMobIntegration::IsReady(AdType type) {
    auto found = ads.find(type);
    // `loaded` stays true after an ad closes, so `isComplete` must be asked too until OnUpdate
    // replaces the ad.
    return found != ads.end() && found->second && !found->second->isComplete && found->second->loaded;
}

void AdMobIntegration::Show(AdType type, std::function<void()> onComplete) {
    auto found = ads.find(type);
    if (found == ads.end() || !found->second || !found->second->core) return;
    // Stored before Show, so a confirmation that arrives during the call already finds it.
    found->second->getReward = std::move(onComplete);
    found->second->core->Show(type, GetZoneID(type));
}

std::string AdMobIntegration::GetZoneID(AdType type) {
    switch (CurrentAdPlatform()) {
        case AdPlatform::Android: return type == AdType::Regular ? Regular_Android : Rewarded_Android;
        case AdPlatform::iOS: return type == AdType::Regular ? Regular_iOS : Rewarded_iOS;
        case AdPlatform::Desktop: break;
    }
    return "";
}

std::string AdMobIntegration::GetAppID() {
    switch (CurrentAdPlatform()) {
        case AdPlatform::Android: return AppID_Android;
        case AdPlatform::iOS: return AppID_iOS;
        case AdPlatform::Desktop: break;
    }
    return "unknown";
}

}  // namespace Kestrov::Ads

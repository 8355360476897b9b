/*
 * Serves ads by zone: Initialize makes one record per distinct zone id and requests an ad for
 * each, the ad's callbacks mark that record available or clear it, and Show plays the ad. Closing
 * an ad requests the next one for its zone, so loading needs no OnUpdate. The load, failure and
 * close callbacks compare their own ad with the record's current one, so a late event from a
 * replaced ad is ignored.
 */
#include "ads/AdColonyIntegration.h"

#include "ads/AdPlatform.h"

namespace Kestrov::Ads {

// The callbacks hold a plain `this`, so they must be cut off before the object goes.
AdColonyIntegration::~AdColonyIntegration() {
    for (auto& [zone, record] : avaliable)
        if (record.ad) record.ad->Unsubscribe();
}

std::vector<std::pair<std::string, std::string*>> AdColonyIntegration::Settings() {
    return {{"AppID_Android", &AppID_Android}, {"RewardedZoneID_Android", &RewardedZoneID_Android},
            {"RegularZoneID_Android", &RegularZoneID_Android}, {"AppID_iOS", &AppID_iOS},
            {"RewardedZoneID_iOS", &RewardedZoneID_iOS}, {"RegularZoneID_iOS", &RegularZoneID_iOS}};
}

void AdColonyIntegration::Initialize() {
    // The zone list: one zone per kind served (kinds whose zone ids are equal share one record).
    std::vector<std::pair<std::string, AdType>> zones;
    for (AdType type : allAdTypes) {
        if (!HasAdType(typeMask, type)) continue;
        const std::string zone = GetZoneID(type);
        // On the desktop both kinds get the same id: with a mask of 3 one record is made, and
        // Regular, first in allAdTypes, is the kind requested.
        if (avaliable.emplace(zone, AdColonyAdAvailability{}).second) zones.emplace_back(zone, type);
    }
    // Without a client the records exist but stay unavailable, so IsReady answers false.
    initialized_ = client != nullptr;
    if (!initialized_) return;
    for (const auto& [zone, type] : zones) Request(zone, type);
}

void AdColonyIntegration::Request(const std::string& zone, AdType type) {
    Clear(zone);
    // The reference stays good while other zones are added, since std::map does not move its
    // entries.
    AdColonyAdAvailability& record = avaliable[zone];
    record.requested = true;
    auto ad = client->Load(GetName(), type, zone);
    NetworkAd* core = ad.get();
    ad->onLoaded = [this, zone, core] {
        auto& r = avaliable[zone];
        if (r.ad.get() == core) r.avaliable = true;
    };
    ad->onFailedToLoad = [this, zone, core] {
        if (avaliable[zone].ad.get() == core) Clear(zone);
    };
    ad->onRewarded = [this] {
        if (onComplete) {
            // Moved out and emptied before it runs, so it may call Show and set a new completion,
            // and a repeated confirmation pays nothing.
            auto run = std::move(onComplete);
            onComplete = nullptr;
            run();
        }
    };
    ad->onClosed = [this, zone, type, core] {
        if (avaliable[zone].ad.get() != core) return;
        Clear(zone);
        Request(zone, type);
    };
    record.ad = std::move(ad);
}

void AdColonyIntegration::Clear(const std::string& zone) {
    AdColonyAdAvailability& record = avaliable[zone];
    // The old ad may be the one calling back: keep it alive until its event returns.
    if (record.ad) {
        record.ad->onLoaded = nullptr;
        record.ad->onFailedToLoad = nullptr;
    }
    record.requested = false;
    record.avaliable = false;
    record.ad.reset();
}

bool AdColonyIntegration::IsReady(AdType type) {
    // Looked up with find, so that asking about an unknown zone adds no record.
    auto found = avaliable.find(GetZoneID(type));
    return found != avaliable.end() && found->second.avaliable;
}

void AdColonyIntegration::Show(AdType type, std::function<void()> complete) {
    onComplete = std::move(complete);
    auto found = avaliable.find(GetZoneID(type));
    if (found == avaliable.end() || !found->second.avaliable || !initialized_) return;
    // Shown once: the zone is no longer available while its ad plays.
    found->second.avaliable = false;
    // This copy keeps the ad alive if an event during Show clears the record.
    auto ad = found->second.ad;
    ad->Show(type, found->first);
}

std::string AdColonyIntegration::GetZoneID(AdType type) {
    switch (CurrentAdPlatform()) {
        case AdPlatform::Android: return type == AdType::Regular ? RegularZoneID_Android : RewardedZoneID_Android;
        case AdPlatform::iOS: return type == AdType::Regular ? RegularZoneID_iOS : RewardedZoneID_iOS;
        case AdPlatform::Desktop: break;
    }
    return "";
}

std::string AdColonyIntegration::GetAppID() {
    switch (CurrentAdPlatform()) {
        case AdPlatform::Android: return AppID_Android;
        case AdPlatform::iOS: return AppID_iOS;
        case AdPlatform::Desktop: break;
    }
    return "";
}

}  // namespace Kestrov::Ads

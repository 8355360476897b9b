#pragma once
// An ad network client for tests: every ad loads at the next pump (or fails, when `failLoads` is
// set); shown ads are recorded, and the test ends a view by watching it to the end or closing it.

#include <memory>
#include <string>
#include <vector>

#include "ads/NetworkAd.h"

namespace Kestrov::Ads::Testing {

class FakeAdClient : public IAdNetworkClient {
public:
    class Ad : public NetworkAd {
    public:
        std::string network;
        AdType loadedAs = AdType::Regular;
        std::string unit;
        bool loaded = false;
        bool shown = false;
        AdType shownAs = AdType::Regular;
        std::string location;

        bool IsLoaded() const override { return loaded && !shown; }
        void Show(AdType type, const std::string& at) override {
            shown = true;
            shownAs = type;
            location = at;
        }
    };

    bool failLoads = false;
    std::vector<std::shared_ptr<Ad>> loads;  // Every ad asked for, in order.
    std::vector<std::shared_ptr<Ad>> open;   // Shown and not yet ended.
    std::vector<std::shared_ptr<Ad>> shows;  // Every ad shown, in order.

    std::shared_ptr<NetworkAd> Load(const std::string& network, AdType type, const std::string& unit) override {
        auto ad = std::make_shared<Ad>();
        ad->network = network;
        ad->loadedAs = type;
        ad->unit = unit;
        loads.push_back(ad);
        pending_.push_back(ad);
        return ad;
    }

    void Pump() override {
        auto pending = std::move(pending_);
        pending_.clear();
        for (auto& ad : pending) {
            if (failLoads) {
                Call(ad, ad->onFailedToLoad);
            } else {
                ad->loaded = true;
                Call(ad, ad->onLoaded);
            }
        }
        for (auto& ad : loads)
            if (ad->shown && !recorded(ad)) {
                open.push_back(ad);
                shows.push_back(ad);
            }
    }

    // Ends the oldest open view: watched to the end (a rewarded view is then rewarded) or closed early.
    void Finish(bool watchedToTheEnd) {
        Pump();
        if (open.empty()) return;
        auto ad = open.front();
        open.erase(open.begin());
        if (watchedToTheEnd && ad->shownAs == AdType::Rewarded) Call(ad, ad->onRewarded);
        Call(ad, ad->onClosed);
    }

private:
    static void Call(const std::shared_ptr<Ad>& ad, const std::function<void()>& handler) {
        auto copy = handler;
        auto keep = ad;
        if (copy) copy();
    }
    bool recorded(const std::shared_ptr<Ad>& ad) const {
        for (auto& s : shows)
            if (s == ad) return true;
        return false;
    }

    std::vector<std::shared_ptr<Ad>> pending_;
};

}  // namespace Kestrov::Ads::Testing

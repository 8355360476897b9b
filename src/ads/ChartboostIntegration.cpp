/*
 * Keeps one ad loaded in advance and shows it for either kind. After Initialize, an update loads
 * one whenever none is held, and the ad's events drop it again on failure or close. Those handlers
 * capture this object, so the destructor unsubscribes them.
 */
#include "ads/ChartboostIntegration.h"

#include "ui/UIAssistant.h"

namespace Kestrov::Ads {

ChartboostIntegration::~ChartboostIntegration() {
    if (cached_) cached_->Unsubscribe();
}

void ChartboostIntegration::Initialize() { autoCache_ = true; }

void ChartboostIntegration::OnUpdate() {
    if (!autoCache_ || !client || cached_ || downloading) return;
    downloading = true;
    cached_ = client->Load(GetName(), AdType::Regular, kDefaultLocation);
    // Handlers compare with this raw pointer; capturing the shared one would make the ad own
    // itself through its callbacks.
    NetworkAd* core = cached_.get();
    cached_->onLoaded = [this] { downloading = false; };
    cached_->onFailedToLoad = [this, core] {
        downloading = false;
        if (cached_.get() == core) cached_.reset();
    };
    cached_->onRewarded = [this] {
        if (onComplete) {
            // Moved out before the call, so it runs once and may set a new callback.
            auto run = std::move(onComplete);
            onComplete = nullptr;
            run();
        }
    };
    // Shown and closed: the next update caches another.
    cached_->onClosed = [this, core] {
        if (cached_.get() == core) cached_.reset();
    };
}

bool ChartboostIntegration::IsReady(AdType) { return cached_ && !downloading && cached_->IsLoaded(); }

void ChartboostIntegration::Show(AdType type, std::function<void()> complete) {
    onComplete = std::move(complete);
    if (cached_ && cached_->IsLoaded()) cached_->Show(type, GetZoneID(type));
}

std::string ChartboostIntegration::GetZoneID(AdType type) {
    const UI::UIAssistant* pages = UI::UIAssistant::main();
    const UI::Page* page = pages ? pages->GetCurrentPage() : nullptr;
    return (page ? page->name : std::string()) + "_" + AdTypeName(type);
}

}  // namespace Kestrov::Ads

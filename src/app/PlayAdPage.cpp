/*
 * Runs a house ad's view on the page object found under the interface. The client calls its
 * present hook, which hands the ad to Present; Update then advances the time, picks the picture,
 * swaps the countdown for the close button and tells the client when the clip has ended. A
 * non-null ad_ marks a view as running, so both ways out, Close and the page check in Update,
 * empty it before they call the client's Closed.
 */
#include "app/PlayAdPage.h"

#include <cmath>

#include "ads/HouseAdClient.h"
#include "engine/GameObject.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"
#include "engine/World.h"
#include "ui/UIActions.h"
#include "ui/UIAssistant.h"

namespace Kestrov::App {

PlayAdPage* PlayAdPage::Attach(Engine::GameObject* interface, const std::shared_ptr<Ads::HouseAdClient>& client) {
    Engine::GameObject* panel = interface->FindChild(kPage);
    if (!panel || !client) return nullptr;
    auto* page = interface->AddComponent<PlayAdPage>();
    page->panel_ = panel;
    page->client = client;
    Engine::WeakRef<PlayAdPage> self(page);
    std::weak_ptr<Ads::HouseAdClient> weakClient = client;
    // The hook is stored in the client, so it holds the client weakly: a shared pointer here would
    // make the client keep itself alive. The page is held weakly as well, since the hook can
    // outlive it.
    client->present = [self, weakClient](std::shared_ptr<Ads::HouseAd> ad) {
        if (self) return self->Present(std::move(ad));
        // No page to show it on: the ad closes unwatched.
        if (auto owner = weakClient.lock()) owner->Closed(ad);
    };
    UI::UIActions::Register(kCloseAction, [self](const std::string&) {
        if (self) self->Close();
    });
    return page;
}

Engine::GameObject* PlayAdPage::Part(const char* name) const {
    return panel_ ? panel_->FindChild(name) : nullptr;
}

void PlayAdPage::Present(std::shared_ptr<Ads::HouseAd> ad) {
    ad_ = std::move(ad);
    elapsed_ = 0;
    finished_ = false;
    rewarded_ = false;
    // The reward the server granted shows on the page; the network's own handler runs first.
    std::weak_ptr<Ads::HouseAd> weak = ad_;
    auto granted = ad_->onRewarded;
    Engine::WeakRef<PlayAdPage> self(this);
    // The wrapper is stored in the ad itself, hence the weak pointer to it. A grant may arrive
    // when the page already shows another ad; the comparison with ad_ keeps that late reward off
    // the new view.
    ad_->onRewarded = [granted, self, weak] {
        if (granted) granted();
        if (self && self->ad_ == weak.lock()) self->OnRewarded();
    };
    if (auto* close = Part("Close")) close->SetActive(false);
    if (auto* reward = Part("Reward")) reward->SetActive(false);
    if (auto* pages = UI::UIAssistant::main()) pages->ShowPage(kPage, true);
    // Must follow ShowPage, because Update ends the view when it finds a different page current.
    Update();
}

void PlayAdPage::OnRewarded() {
    rewarded_ = true;
    if (auto* reward = Part("Reward")) reward->SetActive(true);
}

void PlayAdPage::Close() {
    // The time is checked here too, so running the close action early does nothing even though the
    // button is still hidden.
    if (!ad_ || elapsed_ < ad_->closeAfter) return;
    auto ad = std::move(ad_);
    ad_.reset();
    if (auto owner = client.lock()) owner->Closed(ad);
    if (auto* pages = UI::UIAssistant::main()) pages->ShowPreviousPage();
}

void PlayAdPage::Update() {
    if (!ad_) return;
    // Left by another way than its close button (the back key on a page below): the view ends there,
    // unfinished.
    if (auto* pages = UI::UIAssistant::main(); pages && pages->GetCurrentPage() && pages->GetCurrentPage()->name != kPage) {
        auto ad = std::move(ad_);
        ad_.reset();
        if (auto owner = client.lock()) owner->Closed(ad);
        return;
    }
    elapsed_ += Engine::World::Current().clock().unscaledDeltaTime();
    const auto& frames = ad_->frames;
    // With 10 frames of 0.1 s in a 3 s clip, 1.25 s gives 12 % 10, picture 2; from 3 s on it stays
    // at picture 9. An ad without frames leaves the sprite alone but still counts its time.
    if (!frames.empty()) {
        // The frames loop over the clip and stop on the last one at its end.
        const size_t index = elapsed_ >= ad_->seconds
                                 ? frames.size() - 1
                                 : static_cast<size_t>(elapsed_ / ad_->frameSeconds) % frames.size();
        if (auto* frame = Part("Frame"))
            if (auto* sprite = frame->GetComponent<Engine::Sprite>()) sprite->image = "../ads/" + frames[index];
    }
    const bool closable = elapsed_ >= ad_->closeAfter;
    if (auto* close = Part("Close"); close && close->activeSelf() != closable) close->SetActive(closable);
    if (auto* countdown = Part("Countdown")) {
        const bool counting = !closable;
        if (countdown->activeSelf() != counting) countdown->SetActive(counting);
        // Rounded up, so 2.3 s left reads "3" and the label does not reach 0 while it is visible.
        if (auto* seconds = countdown->FindChild("Seconds"))
            if (auto* label = seconds->GetComponent<Engine::TextLabel>())
                label->text = std::to_string(static_cast<int>(std::ceil(ad_->closeAfter - elapsed_)));
    }
    // The flag is set before the call and limits it to one per view, however long the page stays
    // open afterwards.
    if (!finished_ && elapsed_ >= ad_->seconds) {
        finished_ = true;
        if (auto owner = client.lock()) owner->Finished(ad_);
    }
}

std::string PlayAdPage::Report() const {
    if (!ad_) return "none";
    // The furthest stage is tested first: a finished clip may also be closable, and a rewarded one
    // finished.
    const char* state = rewarded_                         ? "rewarded"
                        : finished_                       ? "finished"
                        : elapsed_ >= ad_->closeAfter ? "closable"
                                                          : "playing";
    return ad_->creative + " " + Ads::AdTypeName(ad_->shownAs) + " " + state;
}

}  // namespace Kestrov::App

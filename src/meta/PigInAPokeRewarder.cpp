/*
 * Draws one reward by weight, credits it to the current user, refreshes the item counters, then
 * fills the prize page and opens it. A failed draw returns before any of this, so no sound plays
 * and no page opens.
 */
#include "meta/PigInAPokeRewarder.h"

#include "engine/GameObject.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"
#include "engine/World.h"
#include "level/PageSwitcher.h"
#include "profile/CurrentUser.h"
#include "profile/ItemCounter.h"
#include "profile/ProfileServices.h"
#include "ui/AudioAssistant.h"

namespace Kestrov::Meta {

std::string PigInAPokeRewarder::Describe(const SpinWheelAssistant::Reward& reward) {
    return Profile::ProfileServices::Localize("id/" + Profile::ItemIDName(reward.item)) + " (x" +
           std::to_string(reward.count) + ")";
}

const SpinWheelAssistant::Reward* PigInAPokeRewarder::GetReward() {
    const float total = SpinWheelAssistant::TotalWeight(rewards);
    // Without a positive total there is no range to draw from.
    if (rewards.empty() || total <= 0) return nullptr;
    const int drawn = SpinWheelAssistant::Draw(rewards, Engine::World::Current().random().Range(0.0f, total));
    if (drawn < 0) return nullptr;
    const SpinWheelAssistant::Reward& reward = rewards[static_cast<size_t>(drawn)];
    // With no current user nothing is credited, yet the prize is still shown.
    if (Profile::CurrentUser* user = Profile::CurrentUser::main()) (*user)[reward.item] += reward.count;
    Profile::ItemCounter::RefreshAll();
    if (page) {
        if (Engine::GameObject* description = page->FindChild("Description"))
            if (auto* label = description->GetComponent<Engine::TextLabel>()) label->text = Describe(reward);
        if (Engine::GameObject* icon = page->FindChild("Icon"))
            if (auto* picture = icon->GetComponent<Engine::Sprite>(); picture && !reward.icon.empty())
                picture->image = reward.icon;
    }
    UI::AudioAssistant::Shot("RewardedAd");
    Level::PageSwitcher::main().ShowPage(pageName);
    // This points into rewards, so it is valid only until that vector is changed.
    return &reward;
}

}  // namespace Kestrov::Meta

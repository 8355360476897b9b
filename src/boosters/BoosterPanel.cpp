/*
 * Builds a centred row of buttons for the boosters that suit the current session. Fill takes the
 * family's prototypes, filters them through Validate and clones the button object once for each
 * that passes. It runs when the panel is enabled, and again from Update when the current session
 * is no longer the one the row was made for.
 */
#include "boosters/BoosterPanel.h"

#include <algorithm>

#include "boosters/BoosterButton.h"
#include "boosters/IBooster.h"
#include "boosters/IMultipleUseBooster.h"
#include "boosters/ISingleUseBooster.h"
#include "kit/Content.h"
#include "rules/ILevelRuleExclusive.h"
#include "session/IGoalExclusive.h"
#include "session/ILevelGoal.h"
#include "session/SessionInfo.h"

namespace Kestrov::Boosters {

std::vector<IBooster*> BoosterPanel::Prototypes(Type family) {
    std::vector<IBooster*> found = Kit::Content::GetPrototypeList<IBooster>([family](IBooster* booster) {
        return family == Type::SingleUse ? dynamic_cast<ISingleUseBooster*>(booster) != nullptr
                                         : dynamic_cast<IMultipleUseBooster*>(booster) != nullptr;
    });
    // Sorted by name, so the row does not depend on the order in which the content list returns
    // the prototypes.
    std::sort(found.begin(), found.end(), [](const IBooster* a, const IBooster* b) {
        return a->gameObject()->name() < b->gameObject()->name();
    });
    return found;
}

bool BoosterPanel::Validate(const IBooster* prototype) { return Suits(prototype, Session::SessionInfo::current()); }

// The two tests add up: a booster exclusive to both rule and goal must pass both. Without a
// session a rule-exclusive booster is asked about a null rule, while a goal-exclusive one is
// refused, as it is when the goal list is empty.
bool BoosterPanel::Suits(const IBooster* prototype, const Session::SessionInfo* session) {
    if (!prototype) return false;
    if (const auto* exclusive = dynamic_cast<const Rules::ILevelRuleExclusive*>(prototype))
        if (!exclusive->IsCompatibleWith(session ? session->rule() : nullptr)) return false;
    if (const auto* exclusive = dynamic_cast<const Session::IGoalExclusive*>(prototype)) {
        if (!session) return false;
        const auto& goals = session->GetGoals();
        return std::any_of(goals.begin(), goals.end(), [exclusive](const auto& goal) {
            return goal.get() && exclusive->IsCompatibleWithGoal(goal.get());
        });
    }
    return true;
}

std::vector<BoosterButton*> BoosterPanel::Buttons() const {
    std::vector<BoosterButton*> buttons;
    for (Engine::GameObject* child : gameObject()->children())
        if (auto* made = child->GetComponent<BoosterButton>()) buttons.push_back(made);
    return buttons;
}

void BoosterPanel::Update() {
    if (filledFor_ != Session::SessionInfo::current()) Fill();
}

void BoosterPanel::Fill() {
    // Recorded before the early return below, so a panel without a button prototype does not
    // refill on every Update.
    filledFor_ = Session::SessionInfo::current();
    for (Engine::GameObject* child : gameObject()->children()) Engine::GameObject::DestroyImmediate(child);
    Engine::GameObject* prototype = button.get();
    if (!prototype) return;
    std::vector<IBooster*> shown;
    for (IBooster* booster : Prototypes(type))
        if (Validate(booster)) shown.push_back(booster);
    // Centres the row on the panel: three buttons at spacing 1.8 start at -1.8 and stand at -1.8,
    // 0 and 1.8. The inner test keeps the unsigned size from wrapping below zero when nothing is
    // shown.
    const float first = -spacing * static_cast<float>(shown.size() - (shown.empty() ? 0 : 1)) / 2;
    for (size_t i = 0; i < shown.size(); ++i) {
        Engine::GameObject* made = prototype->Clone(gameObject());
        made->SetName(shown[i]->gameObject()->name());
        made->ResetTransform();
        made->localPosition = {first + spacing * static_cast<float>(i), 0, 0};
        auto* boosterButton = made->AddComponent<BoosterButton>();
        // Bind comes before SetBooster, whose Refresh writes to the bound parts; the object is
        // activated last, once its content is ready.
        boosterButton->Bind();
        boosterButton->SetBooster(shown[i]);
        made->SetActive(true);
    }
}

}  // namespace Kestrov::Boosters

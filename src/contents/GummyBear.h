#pragma once
// A multi-cell modifier collected by the gummy-bear goal: a hit of any of its cells frees it once no
// covered cell holds dirt any more. Freed, it leaves every covered cell and hands its icon to the
// session's gummy-bear goal, which flies it to the goal's counter.

#include "engine/Life.h"
#include "field/IBigModifier.h"
#include "field/IDestroyable.h"
#include "session/IGoalExclusive.h"

namespace Kestrov::Contents {

class GummyBear : public Field::IBigModifier, public Session::IGoalExclusive, public Field::IDestroyable {
    KESTROV_COMPONENT(GummyBear)
public:
    // Prototype values.
    Kit::int2 size{2, 2};    // The rectangle it covers from its origin (lower-left) cell.
    int reward = 10;         // destroyReward.
    int cleanSorting = 100;  // Drawing order of the icon while it leaves.

    Engine::WeakRef<Engine::GameObject> icon;  // The child named "Icon", else the bear's own object.

    std::vector<Kit::int2> Shape() const override;
    int destroyReward() const override { return reward; }
    void Initialize() override;
    // Nothing while a covered cell still holds dirt that is not being cleaned away; else the base rule.
    int Hit(const Field::HitContextPtr& context) override;
    Engine::Routine Destroying() override;
    bool IsCompatibleWithGoal(const Session::ILevelGoal* goal) const override;
    void Serialize(pugi::xml_node) const override {}
    void Deserialize(pugi::xml_node, Level::SlotContent&) override {}
};

}  // namespace Kestrov::Contents

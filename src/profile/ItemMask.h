#pragma once
// Shows, hides or locks scene objects by a condition on the profile: A compared with B by `mustBe`.
// Refreshed when it starts, whenever it is enabled and on every item-counter refresh.

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Life.h"
#include "profile/ItemID.h"

namespace Kestrov::Profile {

enum class ComparisonOperator : int { Less = 0, Greater = 1, Equal = 2, EqualLess = 3, EqualGreater = 4 };
enum class ComparisonSource : int { Number = 0, Reference = 1, Item = 2 };
enum class ComparisonAction : int { Deactivate = 0, LockButton = 1 };

class ItemMask : public Engine::Component {
    KESTROV_COMPONENT(ItemMask)

public:
    struct Value {
        ComparisonSource source = ComparisonSource::Number;
        int value = 0;
        std::string reference;                // A named display value.
        ItemID compareItemID = ItemID::coin;  // The profile's count of this item.

        // The number this value reads as now (0 for an unknown reference or without a profile).
        int Get() const;
    };

    ItemMask() = default;
    ItemMask(const ItemMask& other);

    Value A, B;
    ComparisonOperator mustBe = ComparisonOperator::Less;
    bool allChild = false;  // Apply to every child of this object instead of `targets`.
    std::vector<Engine::WeakRef<Engine::GameObject>> targets;
    ComparisonAction action = ComparisonAction::Deactivate;

    static bool Compare(int a, ComparisonOperator mustBe, int b);
    void Refresh();

    void RemapReferences(const Engine::CloneMap& map) override;

protected:
    void Awake() override;
    void Start() override { Refresh(); }
    void OnEnable() override { Refresh(); }

private:
    void Apply(Engine::GameObject* target, bool result) const;
    Engine::ScopedConnection connection_;
};

}  // namespace Kestrov::Profile

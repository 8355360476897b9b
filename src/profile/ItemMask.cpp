/*
 * Evaluates a comparison between two values and applies the outcome to scene objects. Awake
 * connects Refresh to the item counters' event; Refresh reads A and B, compares them and passes
 * the result to Apply for each child or target. With A reading 5 coins, B the number 10 and Less,
 * the result is true and the targets become active.
 */
#include "profile/ItemMask.h"

#include "profile/CurrentUser.h"
#include "profile/ItemCounter.h"
#include "profile/ProfileServices.h"

namespace Kestrov::Profile {

// connection_ is left out on purpose: its callback captures the original's pointer, so the copy
// has to connect itself in Awake.
ItemMask::ItemMask(const ItemMask& other)
    : Component(other),
      A(other.A),
      B(other.B),
      mustBe(other.mustBe),
      allChild(other.allChild),
      targets(other.targets),
      action(other.action) {}

int ItemMask::Value::Get() const {
    switch (source) {
        case ComparisonSource::Number:
            return value;
        case ComparisonSource::Reference: {
            auto& referenceValue = ProfileServices::Current().referenceValue;
            return referenceValue ? referenceValue(reference) : 0;
        }
        case ComparisonSource::Item: {
            CurrentUser* user = CurrentUser::main();
            return user ? user->GetItem(compareItemID) : 0;
        }
    }
    return 0;
}

bool ItemMask::Compare(int a, ComparisonOperator mustBe, int b) {
    switch (mustBe) {
        case ComparisonOperator::Less:
            return a < b;
        case ComparisonOperator::Greater:
            return a > b;
        case ComparisonOperator::Equal:
            return a == b;
        case ComparisonOperator::EqualLess:
            return a <= b;
        case ComparisonOperator::EqualGreater:
            return a >= b;
    }
    // An operator number outside the enum counts as a condition that does not hold.
    return false;
}

void ItemMask::Awake() {
    connection_ = ItemCounter::refresh().Connect([this] { Refresh(); });
}

void ItemMask::Apply(Engine::GameObject* target, bool result) const {
    if (!target) return;
    // A true result means active or interactable, so Deactivate hides the target when the
    // condition fails. Locking does nothing while no setButtonInteractable is installed.
    if (action == ComparisonAction::Deactivate) {
        target->SetActive(result);
    } else if (auto& setInteractable = ProfileServices::Current().setButtonInteractable) {
        setInteractable(target, result);
    }
}

void ItemMask::Refresh() {
    if (!gameObject()) return;
    const bool result = Compare(A.Get(), mustBe, B.Get());
    if (allChild) {
        for (Engine::GameObject* child : gameObject()->children()) Apply(child, result);
    } else {
        for (auto& target : targets) Apply(target.get(), result);
    }
}

void ItemMask::RemapReferences(const Engine::CloneMap& map) {
    // The copied targets are still the original's until each is replaced through the map.
    for (auto& target : targets) target = map.Map(target.get());
}

}  // namespace Kestrov::Profile

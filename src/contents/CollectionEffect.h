#pragma once
// A strike that carries an item's picture (a bomb on its way to the cell it will take): it moves by
// NodeEffect's law, landing on its target 1 / speed seconds after launch, and shows `item` (a content
// prototype name) in `color` while it flies; on arrival it runs the action its caller gave.

#include <string>

#include "contents/NodeEffect.h"
#include "field/ICarryingEffect.h"
#include "level/ItemColor.h"

namespace Kestrov::Contents {

class CollectionEffect : public NodeEffect, public Field::ICarryingEffect {
    KESTROV_COMPONENT(CollectionEffect)
public:
    std::string item;
    Level::ItemColor color = Level::ItemColor::Unknown;

    void Carry(const std::string& carried, Level::ItemColor shown, Engine::GameObject* target,
               std::function<void()> onArrival) override {
        item = carried;
        color = shown;
        SetTarget(target);
        onReach = std::move(onArrival);
    }
};

}  // namespace Kestrov::Contents

/*
 * Carries a chip and an optional boat from one river cell to the next. GetTarget finds and
 * remembers the next river, GetReady lifts the cargo out of its cell, and Swim moves it until time
 * reaches 1. They need that order, since the later two read the target GetTarget stored.
 */
#include "contents/River.h"

#include "contents/ExtraChipHelper.h"
#include "engine/Log.h"
#include "field/IBlock.h"
#include "field/Slot.h"

namespace Kestrov::Contents {

void River::OnSetupByContentInfo(Field::Slot* slot, const Level::SlotContent& info) {
    if (ExtraChipHelper::ReadInt(info, "boat", 0) != 0 && slot && slot->gameObject() && !boat.get())
        boat = Engine::GameObject::Create(kBoatName, slot->gameObject());
    // Without a "direction" the current side stays; a number outside 0 to 7, such as 8, falls back
    // to right.
    const int side = ExtraChipHelper::ReadInt(info, "direction", static_cast<int>(moveDirection));
    if (side < 0 || side > 7) {
        Engine::LogWarning("River at " + (slot ? slot->position.ToString() : std::string("?")) +
                           ": \"direction\" " + std::to_string(side) + " is not a side; it flows right");
        moveDirection = Kit::Side::Right;
        return;
    }
    moveDirection = static_cast<Kit::Side>(side);
}

// The neighbour is looked up once and remembered, even if it has no river; blocks are checked on
// each call, because they can change.
River* River::GetTarget() {
    Field::Slot* own = slot.get();
    if (!own || own->GetBlock()) return nullptr;
    if (!targetKnown_) {
        if (Field::Slot* next = (*own)[moveDirection]) {
            target_ = next->GetModifier<River>();
            targetKnown_ = true;
        }
    }
    River* next = target_.get();
    if (!next || !next->slot.get() || next->slot->GetBlock()) return nullptr;
    return next;
}

// The boat moves to zboat so that one arriving from upstream can take its place in boat. Without a
// chip nothing is lifted, and the boat stays.
void River::GetReady() {
    Field::Slot* own = slot.get();
    chip = nullptr;
    if (!target_.get() || !own || !own->chip()) return;
    chip = own->chip();
    own->SetChip(nullptr);
    zboat = boat;
    boat = nullptr;
}

void River::Swim(float time) {
    River* next = target_.get();
    Field::Slot* own = slot.get();
    Field::Slot* to = next ? next->slot.get() : nullptr;
    if (!to || !own) return;
    Field::IChip* moving = chip.get();
    // Only a chip without a slot is placed, so repeated calls during one trip don't place it
    // again.
    if (moving && !moving->slot.get()) to->SetChip(moving);
    const Engine::Vector3 from = own->gameObject()->position();
    const Engine::Vector3 end = to->gameObject()->position();
    if (time < 1) {
        const Engine::Vector3 p = from + (end - from) * time;
        if (moving) moving->gameObject()->SetPosition(p);
        if (Engine::GameObject* b = zboat.get()) b->SetPosition(p);
        return;
    }
    if (moving) moving->gameObject()->SetPosition(end);
    if (Engine::GameObject* b = zboat.get()) {
        next->boat = b;
        b->SetParent(to->gameObject());
        b->localPosition = {};
    }
    zboat = nullptr;
    chip = nullptr;
}

void River::Serialize(pugi::xml_node element) const {
    element.append_attribute("direction") = static_cast<int>(moveDirection);
    // Written only when there is a boat; Deserialize reads a missing attribute as 0.
    if (boat.get()) element.append_attribute("boat") = 1;
}

void River::Deserialize(pugi::xml_node element, Level::SlotContent& entry) {
    ExtraChipHelper::DeserializeInt(element, "direction", entry);
    // The boat may have ridden away from the cell the level put it on.
    entry["boat"].SetInt(element.attribute("boat").as_int(0));
}

}  // namespace Kestrov::Contents

/*
 * Makes a chip on each hit it takes while active. Matched chips reach Hit too: OnPrepareToDestroy
 * checks them against `hitterSlots` and passes them on through BlockerHelper::HitCell. CreateChip
 * picks the target cell at once, but with a strike the change itself waits for the landing, where
 * the cell is checked again.
 */
#include "contents/Shell.h"

#include <algorithm>

#include "contents/StrikeEffect.h"
#include "field/FieldAssistant.h"
#include "field/IChip.h"
#include "field/IDefaultSlotContent.h"
#include "field/Slot.h"
#include "kit/Utils.h"
#include "level/Project.h"

namespace Kestrov::Contents {

std::vector<Kit::int2> Shell::Shape() const {
    std::vector<Kit::int2> shape;
    // A size below 1 counts as 1, so the shape has at least the origin cell. Size 2 by 2 gives
    // (0,0), (1,0), (0,1), (1,1).
    for (int y = 0; y < std::max(1, size.y); ++y)
        for (int x = 0; x < std::max(1, size.x); ++x) shape.push_back({x, y});
    return shape;
}

void Shell::Initialize() {
    IBigBlock::Initialize();
    Engine::GameObject* child = gameObject()->FindChild("Emitter");
    emitter = child ? child : gameObject();
    listener_.Set(Level::Project::onSlotContentPrepareToDestroy().Connect(
        [this](Field::ISlotContent* content) { OnPrepareToDestroy(content); }));
}

void Shell::OnKill() {
    listener_.Reset();
    IBigBlock::OnKill();
}

void Shell::OnSetup(Field::Slot*) {
    // The list is rebuilt from scratch, so setup can run more than once. A 2 by 2 shell with all
    // its neighbours present gets 8 cells, two along each edge and none at the corners.
    hitterSlots.clear();
    const std::vector<Field::Slot*> covered = GetSlots();
    for (Field::Slot* cell : covered)
        for (Kit::Side side : Kit::Utils::straightSides) {
            Field::Slot* near = (*cell)[side];
            if (!near || std::find(covered.begin(), covered.end(), near) != covered.end()) continue;
            if (std::find(hitterSlots.begin(), hitterSlots.end(), near) == hitterSlots.end())
                hitterSlots.emplace_back(near);
        }
}

void Shell::OnPrepareToDestroy(Field::ISlotContent* content) {
    Kit::int2 cell;
    if (!BlockerHelper::IsMatchedChip(content, cell)) return;
    Field::Slot* from = content->slot.get();
    if (hitterSlots.empty()) OnSetup(slot.get());  // A shell placed without the field's second pass.
    if (std::none_of(hitterSlots.begin(), hitterSlots.end(), [from](auto& s) { return s.get() == from; }))
        return;
    BlockerHelper::HitCell(slot.get());
}

int Shell::Hit(const Field::HitContextPtr& context) {
    // An inactive shell makes no chip and plays nothing.
    if (!isActiveContent()) return 0;
    PlayClip("Hit");
    PlaySound("Hit");
    CreateChip();
    return IBigBlock::Hit(context);
}

Field::Slot* Shell::CreateChip() {
    std::vector<Field::Slot*> candidates;
    for (Field::Slot* cell : Field::Slot::allActive()) {
        Field::IChip* chip = cell->chip();
        if (!chip || cell->GetBlock() || chip->destroying()) continue;
        if (!dynamic_cast<Field::IDefaultSlotContent*>(chip)) continue;
        candidates.push_back(cell);
    }
    auto chosen = Kit::Utils::GetRandom(candidates);
    if (!chosen) return nullptr;
    Field::Slot* target = *chosen;
    Field::FieldAssistant* field = Field::FieldAssistant::main();
    if (!field || reference.empty()) return nullptr;
    Engine::GameObject* from = emitter.get();
    // Without a strike prototype or a place to launch from, the chip is turned right away.
    if (nodeEffect.empty() || !from) {
        field->Add(reference, target, Level::ItemColor::Unknown);
        return target;
    }
    Engine::GameObject* root = field->sceneFolder.get();
    StrikeEffect* strike = StrikeEffect::Create(nodeEffect, from->position(), root);
    if (!strike) {
        field->Add(reference, target, Level::ItemColor::Unknown);
        return target;
    }
    strike->SetTarget(target->gameObject());
    Engine::WeakRef<Field::Slot> aim(target);
    const std::string kind = reference;
    // The callback holds a weak cell and a copy of the kind, so it does not depend on the shell
    // still existing. An emptied cell is refused as well, since the cast of a null chip gives
    // null.
    strike->onReach = [aim, kind] {
        Field::FieldAssistant* assistant = Field::FieldAssistant::main();
        Field::Slot* cell = aim.get();
        // The chip it was aimed at may have gone meanwhile (a match, a blast): only an ordinary chip
        // is turned.
        if (!assistant || !cell || cell->GetBlock() ||
            !dynamic_cast<Field::IDefaultSlotContent*>(cell->chip()))
            return;
        assistant->Add(kind, cell, Level::ItemColor::Unknown);
    };
    strike->Launch();
    // After a launch this is the cell aimed at; its chip may not have been turned yet.
    return target;
}

}  // namespace Kestrov::Contents

/*
 * Shared parts of the bomb contents: hitting a slot and showing its points, finding cells in the
 * active area, pushing chips, choosing and saving colours, and turning a chip into a bomb that
 * then goes off. Most are independent static helpers; HitWithScore is the common end of Explode
 * and of each path in Spread that hits something.
 */
#include "contents/BombBlast.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string_view>

#include "contents/ScorePopup.h"
#include "engine/World.h"
#include "field/FieldAssistant.h"
#include "field/IChip.h"
#include "field/IColorTinted.h"
#include "field/IDefaultSlotContent.h"
#include "field/ISlotContent.h"
#include "field/Slot.h"
#include "level/ItemColorUtils.h"
#include "session/SessionInfo.h"

namespace Kestrov::Contents {

using Level::ItemColor;
using Level::ItemColorUtils;

int BombBlast::HitWithScore(Field::Slot* slot, const Field::HitContextPtr& context) {
    if (!slot) return 0;
    // Taken before the hit, since afterwards the slot may no longer hold the coloured content.
    const ItemColor color = slot->color();
    const int points = slot->Hit(context);
    if (points > 0) ScorePopup::Show(slot->CenterPosition(), points, color, 1);
    return points;
}

void BombBlast::Explode(Field::ISlotContent* bomb) {
    if (!bomb) return;
    HitWithScore(bomb->slot.get(), nullptr);
}

Field::Slot* BombBlast::ActiveSlot(Kit::int2 cell) { return Field::Slot::allActive().Find(cell); }

// With a level design its area decides. Otherwise the bounding rectangle of the active slots is
// used, gaps included: with slots at (2, 1) and (5, 4), cell (3, 3) counts as inside even if it
// has no slot.
bool BombBlast::InActiveArea(Kit::int2 cell) {
    if (Session::SessionInfo* session = Session::SessionInfo::current(); session && session->hasDesign())
        return session->activeArea().IsItInclude(cell);
    const auto& active = Field::Slot::allActive();
    if (active.empty()) return false;
    int left = INT_MAX, right = INT_MIN, down = INT_MAX, up = INT_MIN;
    for (Field::Slot* s : active) {
        left = std::min(left, s->x());
        right = std::max(right, s->x());
        down = std::min(down, s->y());
        up = std::max(up, s->y());
    }
    return cell.x >= left && cell.x <= right && cell.y >= down && cell.y <= up;
}

void BombBlast::Impulse(Engine::Vector3 position, float radius, float force) {
    Field::IChip::Explode(position.xy(), radius, force);
}

// The mask's values are taken as they are, so a colour mapped twice is twice as likely. Without
// any, the physical colours serve, and Red is the last resort.
ItemColor BombBlast::RandomSessionColor() {
    std::vector<ItemColor> colors;
    if (Session::SessionInfo* session = Session::SessionInfo::current())
        for (const auto& [key, value] : session->colorMask) colors.push_back(value);
    if (colors.empty()) colors = ItemColorUtils::physiscalColors();
    if (colors.empty()) return ItemColor::Red;
    const int index = Engine::World::Current().random().Range(0, static_cast<int>(colors.size()));
    return colors[static_cast<size_t>(index)];
}

void BombBlast::Tint(Engine::GameObject* object, ItemColor color) {
    if (!object || !ItemColorUtils::IsPhysicalColor(color)) return;
    for (Field::IColorTinted* tinted : object->GetComponentsInChildren<Field::IColorTinted>(true))
        tinted->SetTint(color);
}

// A physical colour that is already set is kept; anything else is replaced by a random draw.
ItemColor BombBlast::SetupColor(ItemColor current) {
    return ItemColorUtils::IsPhysicalColor(current) ? current : RandomSessionColor();
}

ItemColor BombBlast::EntryColor(const Level::SlotContent& info) {
    const Level::LevelParameter* parameter = info.FindParameter("color");
    return parameter ? parameter->ItemColor : ItemColor::Unknown;
}

void BombBlast::SerializeColor(pugi::xml_node element, ItemColor color) {
    element.append_attribute("color") = static_cast<int>(color);
}

void BombBlast::DeserializeColor(pugi::xml_node element, Level::SlotContent& entry) {
    const pugi::xml_attribute attribute = element.attribute("color");
    if (!attribute) return;
    // A damaged record may hold any text; only the colours the game knows are taken over.
    const std::string_view text = attribute.value();
    // Needed because strtol reads empty text as 0 with the end pointer on the terminator, which
    // would pass the next check as colour number 0.
    if (text.empty()) return;
    char* end = nullptr;
    const long number = std::strtol(attribute.value(), &end, 10);
    // The whole text has to be a number, so "3x" is refused, and the range is checked before the
    // value is narrowed to int.
    if (!end || *end != '\0' || number < INT_MIN || number > INT_MAX) return;
    if (!ItemColorUtils::IsDefined(static_cast<int>(number))) return;
    entry["color"].ItemColor = static_cast<ItemColor>(number);
}

Engine::Routine BombBlast::Spread(Engine::WeakRef<Field::Slot> target, std::string bombKind, ItemColor color,
                                  Field::HitContextPtr context) {
    Field::Slot* slot = target.get();
    if (!slot) co_return;
    Field::IChip* chip = slot->chip();
    // Only a plain chip that is the slot's current content, with no block and not yet being
    // destroyed, may be replaced by a bomb.
    const bool ordinary = chip && !slot->GetBlock() && slot->GetCurrentContent() == chip &&
                          dynamic_cast<Field::IDefaultSlotContent*>(chip) && !chip->destroying();
    Field::FieldAssistant* field = Field::FieldAssistant::main();
    if (!ordinary || !field) {
        // A chip already on its way out is not replaced (that would cut its destruction short);
        // it, and any other content, takes the hit at once.
        HitWithScore(slot, context);
        co_return;
    }
    Engine::WeakRef<Field::ISlotContent> bomb = field->Add(bombKind, slot, color);
    // If no bomb could be added, the slot still takes its hit, now rather than after the delay.
    if (!bomb.get()) {
        HitWithScore(slot, context);
        co_return;
    }
    bomb->birthDate -= 1;  // So this step's hit reaches it.
    co_await Engine::WaitSeconds(kSpreadDelay);
    // During the delay the bomb may have moved, gone or been set off. The hit goes to the slot it
    // is in now, and is skipped if the bomb is already being destroyed.
    if (Field::ISlotContent* live = bomb.get(); live && !live->destroying())
        HitWithScore(live->slot.get(), context);
}

}  // namespace Kestrov::Contents

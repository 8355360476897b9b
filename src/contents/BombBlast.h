#pragma once
// What the bombs and mixes share: hitting a cell "with score" (the hit, then a score popup when it
// gave points), the push of a blast, the session's colours, the bombs' colour setup and saved form,
// and the spreading step by which a colour bomb or a rocket turns a plain chip into a bomb of the
// partner's kind and sets it off.

#include <pugixml.hpp>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "field/HitContext.h"
#include "kit/int2.h"
#include "level/ItemColor.h"
#include "level/SlotContent.h"

namespace Kestrov::Field {
class Slot;
class ISlotContent;
}  // namespace Kestrov::Field

namespace Kestrov::Contents {

class BombBlast {
public:
    // Seconds a freshly spread bomb waits before it is set off.
    static constexpr double kSpreadDelay = 0.3;

    // Hits the slot; when that gives points, shows them over the slot in the slot's colour (as it
    // was before the hit). Returns the points.
    static int HitWithScore(Field::Slot* slot, const Field::HitContextPtr& context);
    // Sets a bomb off from outside: its own slot is hit without a context.
    static void Explode(Field::ISlotContent* bomb);

    // The active slot at a cell, or null.
    static Field::Slot* ActiveSlot(Kit::int2 cell);
    // Whether the cell lies inside the session's window in play (without a session: inside the
    // rectangle around the active slots).
    static bool InActiveArea(Kit::int2 cell);
    // Pushes the chips near a scene point (IChip::Explode; the force is scaled by the project's
    // explosion_multiplier there).
    static void Impulse(Engine::Vector3 position, float radius, float force);

    // One of the session's colours (the values of its colour mask), drawn uniformly with the
    // platform random source; without a session mask, one of the six physical colours.
    static Level::ItemColor RandomSessionColor();
    // Tints every colour-tinted picture under an effect object; non-physical colours are ignored.
    static void Tint(Engine::GameObject* object, Level::ItemColor color);

    // Coloured bombs: the colour to take when placed during play (a physical colour is kept).
    static Level::ItemColor SetupColor(Level::ItemColor current);
    // The level entry's "color" parameter, Unknown when absent.
    static Level::ItemColor EntryColor(const Level::SlotContent& info);
    // The saved form of a coloured bomb: attribute "color" with the colour's number.
    static void SerializeColor(pugi::xml_node element, Level::ItemColor color);
    // Reads "color" back into the content record's "color" parameter; a missing or unknown number
    // leaves the record untouched.
    static void DeserializeColor(pugi::xml_node element, Level::SlotContent& entry);

    // The spreading step: a plain chip at the target becomes a bomb of `bombKind` in `color`, which
    // goes off after kSpreadDelay unless something set it off before; any other content is hit at
    // once. Run by the strike that reached the target.
    static Engine::Routine Spread(Engine::WeakRef<Field::Slot> target, std::string bombKind,
                                  Level::ItemColor color, Field::HitContextPtr context);
};

}  // namespace Kestrov::Contents

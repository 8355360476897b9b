#pragma once
// One match found from an origin cell: its contents (the origin first, each content once), its
// shape flags and, once resolved, the bomb it leaves and where its chips gather.

#include <functional>
#include <string>
#include <vector>

#include "engine/Life.h"
#include "kit/int2.h"
#include "level/ItemColor.h"

namespace Kestrov::Field {
class ISlotContent;
class Slot;
}  // namespace Kestrov::Field

namespace Kestrov::Rules {

struct Solution {
    int count = 0;
    int potential = 0;  // Equal to count; orders matches and moves.
    Level::ItemColor color = Level::ItemColor::Uncolored;
    std::vector<Engine::WeakRef<Field::ISlotContent>> contents;
    std::string bomb;  // Bomb prototype name; empty for none.
    Engine::WeakRef<Field::Slot> bombSlot;
    int x = 0;
    int y = 0;
    bool vertical = false;
    bool horizontal = false;
    bool square = false;

    using Condition = std::function<bool(Field::ISlotContent*)>;
    // Where the match gathers: a swapped cell of the match first, else the origin of a square, else
    // the junction of an L, T or cross, else the middle content. Random picks use the platform source.
    Field::Slot* GetCenteredSlot(const Condition& condition) const;
};

// One possible swap: the two cells, the match it would make and its weight (1000 for a mix).
struct Move {
    Kit::int2 from;
    Kit::int2 to;
    Solution solution;
    int potencial = 0;
};

}  // namespace Kestrov::Rules

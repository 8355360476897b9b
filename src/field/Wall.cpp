/*
 * Cuts the links between neighbouring slots that a wall separates and notes each wall's owner cell
 * for drawing. Setup looks at every slot from all its straight sides, so each of the two slots at
 * a wall drops its own link.
 */
#include "field/Wall.h"

#include <algorithm>

#include "field/Slot.h"
#include "kit/Utils.h"

namespace Kestrov::Field {

namespace {
bool HasWall(const Level::LevelExtensionInfo& info, Kit::int2 owner, const char* key) {
    const Level::SlotExtension* entry = info.GetSlot(owner);
    if (!entry) return false;
    const Level::LevelParameter* parameter = entry->FindParameter(key);
    return parameter && parameter->Bool();
}
void AddOnce(std::vector<Kit::int2>& list, Kit::int2 cell) {
    if (std::find(list.begin(), list.end(), cell) == list.end()) list.push_back(cell);
}
}  // namespace

void Wall::Setup(const Level::LevelExtensionInfo& extensionInfo) {
    horizontalWalls.clear();
    verticalWalls.clear();
    for (Slot* slot : Slot::all()) {
        for (Kit::Side side : Kit::Utils::straightSides) {
            const Kit::int2 other = slot->position + side;
            if (!Slot::HasSlot(other)) continue;
            const bool upOrRight = side == Kit::Side::Right || side == Kit::Side::Top;
            // Seen from (2,5), the wall towards its right neighbour (3,5) is that neighbour's left
            // edge, so it is read from (3,5).
            const Kit::int2 owner = upOrRight ? other : slot->position;
            const bool vertical = side == Kit::Side::Right || side == Kit::Side::Left;
            if (!HasWall(extensionInfo, owner, vertical ? vertKey : horizKey)) continue;
            slot->SetNear(side, nullptr);
            if (side == Kit::Side::Top) AddOnce(horizontalWalls, owner);
            if (side == Kit::Side::Left) AddOnce(verticalWalls, owner);
        }
    }
    // Done in a second pass, once every link is cut, so no slot works from links still to be
    // removed.
    for (Slot* slot : Slot::all()) slot->CulculateFallingSlot();
}

}  // namespace Kestrov::Field

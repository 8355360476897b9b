/*
 * Rebuilds the falling directions of each registered slot from the level extension's entry for its
 * cell.
 */
#include "field/AntiGravitation.h"

#include "field/Slot.h"

namespace Kestrov::Field {

void AntiGravitation::Setup(const Level::LevelExtensionInfo& extensionInfo) {
    static constexpr std::pair<Kit::Side, const char*> sides[] = {{Kit::Side::Right, "Right"},
                                                                  {Kit::Side::Top, "Top"},
                                                                  {Kit::Side::Left, "Left"},
                                                                  {Kit::Side::Bottom, "Bottom"}};
    for (Slot* slot : Slot::all()) {
        // Cleared before the lookup, so a slot without an entry loses its earlier directions too.
        slot->falling.clear();
        if (const Level::SlotExtension* entry = extensionInfo.GetSlot(slot->position)) {
            for (auto& [side, name] : sides) {
                const Level::LevelParameter* parameter = entry->FindParameter(name);
                if (parameter && parameter->Bool()) slot->falling.emplace_back(side, nullptr);
            }
        }
        // Called once per slot, after its enabled sides are listed with null targets, and also
        // when the list stayed empty.
        slot->CulculateFallingSlot();
    }
}

}  // namespace Kestrov::Field

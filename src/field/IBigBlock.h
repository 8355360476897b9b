#pragma once
// A block that covers several cells (shells).

#include <cstdint>
#include <vector>

#include "engine/Life.h"
#include "field/IBigObject.h"
#include "field/IBlock.h"

namespace Kestrov::Field {

class IBigBlock : public IBlock, public IBigObject {
public:
    uint32_t editorColor = 0xFFFFFFFF;         // RGBA shown in the level editor.
    std::vector<Engine::WeakRef<Slot>> slots;  // Covered slots, in shape order.

    std::vector<Slot*> GetSlots() const override;
    // Sets the content up in the origin slot, then places it over its shape.
    void BigSetup(Slot* slot) override;
    std::vector<Kit::int2> Shape() const override;
    uint32_t GetEditorColor() const { return editorColor; }
};

}  // namespace Kestrov::Field

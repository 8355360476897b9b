#pragma once
// A cell modifier that covers several cells (gummy bears).

#include <cstdint>
#include <vector>

#include "engine/Life.h"
#include "field/IBigObject.h"
#include "field/ISlotModifier.h"

namespace Kestrov::Field {

class IBigModifier : public ISlotModifier, public IBigObject {
public:
    uint32_t editorColor = 0xFFFFFFFF;         // RGBA shown in the level editor.
    std::vector<Engine::WeakRef<Slot>> slots;  // Covered slots, in shape order.

    std::vector<Slot*> GetSlots() const override;
    void BigSetup(Slot* slot) override;
    std::vector<Kit::int2> Shape() const override;
    uint32_t GetEditorColor() const { return editorColor; }
};

}  // namespace Kestrov::Field

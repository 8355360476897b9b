#pragma once
// Placing a content over several cells.

#include <vector>

#include "engine/Life.h"
#include "engine/Result.h"
#include "kit/int2.h"

namespace Kestrov::Field {

class Slot;
class ISlotContent;
class IBigObject;

class BigObjectHelper {
public:
    static constexpr const char* kNoSlot = "The big object is located in the place without slot";
    static constexpr const char* kNotCentered =
        "The shape is not centered. It must contain a zero coordinate";

    // (0, 0), (1, 0), (0, 1), (1, 1): a 2 x 2 square with the origin at its lower-left cell.
    static std::vector<Kit::int2> DefaultShape();
    // Attaches `content` to every slot of its shape around `slot`, appending them to `slots`. A cell
    // of the shape without a slot, or a shape without (0, 0), is an error (also logged).
    static Engine::Result<void> Setup(Slot* slot, std::vector<Slot*>& slots, ISlotContent* content);

    // The shared part of the multi-cell blocks and modifiers: the covered slots still alive, and
    // setting `content` up in `slot` and then over its whole shape, kept in `slots`.
    static std::vector<Slot*> LiveSlots(const std::vector<Engine::WeakRef<Slot>>& slots);
    static void BigSetup(Slot* slot, ISlotContent* content, std::vector<Engine::WeakRef<Slot>>& slots);
};

}  // namespace Kestrov::Field

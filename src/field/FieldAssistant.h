#pragma once
// The field builder: makes the slots, contents, multi-cell objects and extensions of the current
// session's design under one scene folder, and removes them all again. During play it puts new
// contents into slots (Add, CreateNewContent).

#include <string>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Life.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "kit/ComponentAssistant.h"
#include "kit/int2.h"
#include "level/ItemColor.h"

namespace Kestrov::Field {

class Slot;
class ISlotContent;

class FieldAssistant : public Kit::ComponentAssistant<FieldAssistant> {
    KESTROV_COMPONENT(FieldAssistant)
public:
    static constexpr const char* kNoSlotPrototype =
        "The slot prototype is missing: register a \"Slot\" prototype";
    // Span of one slice of the build before it yields a frame, seconds: wall-clock time when the
    // world's clock follows real time, the world's frame time otherwise.
    static constexpr float kBuildSlice = 0.05f;

    Engine::WeakRef<Engine::GameObject> sceneFolder;
    // The error that stopped the last build, empty when it succeeded.
    std::string buildError;

    // Builds the field of the current session (a routine; it yields a frame after each ~50 ms slice).
    Engine::Routine CreateField();
    // Kills every live object and destroys the scene folder.
    void RemoveField();

    // Puts a new content from a prototype into a slot during play, replacing the chip (or block) of
    // the slot; without a slot a suitable active one is chosen at random. Null when nothing fits.
    ISlotContent* Add(ISlotContent* reference, Field::Slot* slot, Level::ItemColor color);
    ISlotContent* Add(std::string_view name, Field::Slot* slot, Level::ItemColor color);
    ISlotContent* Add(std::string_view name, Kit::int2 cell, Level::ItemColor color);
    // Creates and attaches a content without replacing anything; null without a slot.
    static ISlotContent* CreateNewContent(ISlotContent* reference, Field::Slot* slot,
                                          Engine::Vector3 positionOffset, Level::ItemColor color);

    // The scene position of a cell's centre.
    static Engine::Vector3 CellPosition(Kit::int2 cell);

private:
    static ISlotContent* CreateAt(ISlotContent* reference, Field::Slot* slot, Engine::Vector3 position,
                                  Level::ItemColor color);
};

}  // namespace Kestrov::Field

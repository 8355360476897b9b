#pragma once
// A multi-cell block that produces chips and is never destroyed. Every hit of one of its cells, and
// every chip a match destroys in a cell beside it (`hitterSlots`), turns one random ordinary chip of
// the field into the shell's chip kind (`reference`), carried there by a strike effect when the
// prototype names one.

#include <string>
#include <vector>

#include "contents/BlockerHelper.h"
#include "engine/Life.h"
#include "field/IBigBlock.h"
#include "field/INeedToBeSetup.h"

namespace Kestrov::Contents {

class Shell : public Field::IBigBlock, public Field::INeedToBeSetup {
    KESTROV_COMPONENT(Shell)
public:
    // Prototype values.
    std::string nodeEffect;  // Strike effect prototype; empty: the chip appears at once.
    std::string reference;   // Prototype of the chip it makes.
    Kit::int2 size{2, 2};    // The rectangle it covers from its origin (lower-left) cell.

    Engine::WeakRef<Engine::GameObject>
        emitter;  // Where strikes leave from: the child "Emitter", else the shell.
    std::vector<Engine::WeakRef<Field::Slot>> hitterSlots;  // Straight neighbours of the covered cells.

    bool CanItContainChip() const override { return false; }
    std::vector<Kit::int2> Shape() const override;

    void Initialize() override;
    void OnKill() override;
    // Plays "Hit", makes one chip, then the base rule (which gives nothing).
    int Hit(const Field::HitContextPtr& context) override;

    void OnSetupByContentInfo(Field::Slot* slot, const Level::SlotContent&) override { OnSetup(slot); }
    // Computes `hitterSlots` from the covered cells.
    void OnSetup(Field::Slot* slot) override;
    void Serialize(pugi::xml_node) const override {}
    void Deserialize(pugi::xml_node, Level::SlotContent&) override {}

    // Picks one active ordinary chip not being destroyed and turns it into `reference`; the slot
    // chosen, or null when there is none.
    Field::Slot* CreateChip();

private:
    void OnPrepareToDestroy(Field::ISlotContent* content);
    BlockerHelper::Listener listener_;
};

}  // namespace Kestrov::Contents

#pragma once
// A one-hit block over a chip: the chip under it can neither match nor fall. Broken by a direct hit
// of its cell or by a chip that a match destroys in its own cell or one of the four cells beside it
// (stones excepted). A broken ice sets the class-wide `crushed`, which the ice reaction reads and
// clears (no ice spreads after a move that broke some).

#include "contents/BlockerHelper.h"
#include "field/IBlock.h"
#include "field/IDestroyable.h"
#include "field/INeedToBeSetup.h"
#include "field/ISounded.h"

namespace Kestrov::Contents {

class Ice : public Field::IBlock,
            public Field::ISounded,
            public Field::IDestroyable,
            public Field::INeedToBeSetup {
    KESTROV_COMPONENT(Ice)
public:
    int reward = 1;  // destroyReward (the prototype's "destroyReward").

    // Set whenever an ice block breaks; false at the start of a world.
    static bool& crushed();

    void Initialize() override;
    void OnKill() override;
    int destroyReward() const override { return reward; }
    bool SpreadsWhenLeftAlone() const override { return true; }
    bool BreaksBesideMatches() const override { return true; }
    // Sets `crushed`, plays "Destroying" (sound, then the clip to its end).
    Engine::Routine Destroying() override;
    void OnSetupByContentInfo(Field::Slot*, const Level::SlotContent&) override {}
    // Nothing to read: ice has no level parameters (the merged ice picture is the front end's).
    void OnSetup(Field::Slot*) override {}
    void Serialize(pugi::xml_node) const override {}
    void Deserialize(pugi::xml_node, Level::SlotContent&) override {}

private:
    void OnPrepareToDestroy(Field::ISlotContent* content);
    BlockerHelper::Listener listener_;
};

}  // namespace Kestrov::Contents

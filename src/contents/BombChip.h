#pragma once
// The common part of every bomb: a chip that is destroyable, worth `reward` points when
// destroyed, set off from outside by `Explode`, and tuned from its prototype's values. Bombs
// without a colour save nothing of their own.
//
// The routines of the bombs and mixes await other routines and waits through named locals, never
// as temporaries inside the co_await expression: with g++ 12 such temporaries (a lambda holding a
// weak reference, a task with copied arguments) are not reliably destroyed exactly once.

#include <vector>

#include "contents/IBomb.h"
#include "field/IChip.h"
#include "field/IDestroyable.h"
#include "level/LevelParameter.h"

namespace Kestrov::Contents {

class BombChip : public Field::IChip, public IBomb, public Field::IDestroyable {
public:
    int reward = 3;  // destroyReward, points shown when the bomb is destroyed.

    int destroyReward() const override { return reward; }
    void Explode() override;
    void Serialize(pugi::xml_node element) const override;
    void Deserialize(pugi::xml_node element, Level::SlotContent& entry) override;

    // Reads the prototype's values ("destroyReward", "destroyingEffect" and the kind's own).
    virtual void Configure(const std::vector<Level::LevelParameter>& values);

protected:
    // Waits until the content's "Destroying" clip has finished (at once when there is none).
    Engine::Routine WaitForDestroyingClip();
    void PlayDestroying();
};

}  // namespace Kestrov::Contents

#pragma once
// A stone that spreads: between moves the lava reaction turns one chip beside the lava into lava,
// unless a lava chip was broken during that move (the class-wide `crushed`, set when any lava
// chip's destruction ends). Swapped with a special chip it mixes (priority 10): it hits its eight
// neighbours and sends 3 to 8 strikes that turn random chips into lava.

#include <string>

#include "contents/IMixable.h"
#include "contents/StoneChip.h"

namespace Kestrov::Contents {

class LavaChip : public StoneChip, public IMixable {
    KESTROV_COMPONENT(LavaChip)
public:
    static constexpr int kMixingPriority = 10;
    std::string rocketEffect = "NodeEffect";  // The strike that carries new lava.

    // Set whenever a lava chip finishes its destruction; false at the start of a world.
    static bool& crushed();

    void OnEndDestroying() override;
    bool SpreadsWhenLeftAlone() const override { return true; }
    int GetMixingLogicPriority() const override { return kMixingPriority; }
    Engine::Routine Mixing(Field::IChip* secondChip) override;
    // The cells the mixing may send lava to, besides the lava's own and the partner's cell: no block,
    // a destroyable chip that is not lava.
    static std::vector<Field::Slot*> StrikeCandidates(const Field::Slot* own, const Field::Slot* partner);
};

}  // namespace Kestrov::Contents

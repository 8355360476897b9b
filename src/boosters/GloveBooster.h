#pragma once
// The glove (multiple-use): the player taps a coloured cell and the glove hits it once, with
// points, as a match would (a layered block loses one layer).

#include "boosters/IMultipleUseBooster.h"

namespace Kestrov::Boosters {

class GloveBooster : public IMultipleUseBooster {
    KESTROV_COMPONENT(GloveBooster)
public:
    Engine::Routine Logic() override;
    std::string FirstMessage() const override { return Localize(FirstMessageLocalizedKey()); }
    std::vector<std::string> GetSoundNames() const override { return {"Destroying"}; }
};

}  // namespace Kestrov::Boosters

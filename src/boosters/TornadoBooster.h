#pragma once
// The tornado (multiple-use): the player taps any coloured cell without a block to confirm, and
// every chip of the field is reshuffled; the rule reports Gravity meanwhile, so the chips glide to
// their new cells.

#include "boosters/IMultipleUseBooster.h"

namespace Kestrov::Boosters {

class TornadoBooster : public IMultipleUseBooster {
    KESTROV_COMPONENT(TornadoBooster)
public:
    static constexpr const char* mixingLocalizationKey = "booster/item/{0}/mixing";

    Engine::Routine Logic() override;
    std::string FirstMessage() const override { return Localize(FirstMessageLocalizedKey()); }
    std::string MixingLocalizedKey() const { return Key(mixingLocalizationKey); }
    std::vector<std::string> RequriedLocalizationKeys() const override;
    std::vector<std::string> GetSoundNames() const override { return {"SwapBegin"}; }
};

}  // namespace Kestrov::Boosters

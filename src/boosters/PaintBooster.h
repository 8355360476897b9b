#pragma once
// Paint (single-use, click and chain rules): at the start of play a connected patch of up to
// `chipsCount` coloured cells is painted in one of the level's colours. The patch grows as a random
// walk from a random cell and jumps to another random cell only when it is walled in. Each cell is
// painted when its paint drop (a flight from the field's bottom edge) lands, or at once without one.

#include <string>

#include "boosters/ISingleUseBooster.h"
#include "rules/ILevelRuleExclusive.h"

namespace Kestrov::Field {
class Slot;
}

namespace Kestrov::Boosters {

class PaintBooster : public ISingleUseBooster, public Rules::ILevelRuleExclusive {
    KESTROV_COMPONENT(PaintBooster)
public:
    int chipsCount = 12;
    std::string rocektEffect;  // The paint drop's flight prototype; empty: painted at once.

    Engine::Routine Logic() override;
    std::string FirstMessage() const override { return Localize(FirstMessageLocalizedKey()); }
    bool IsCompatibleWith(const Rules::LevelRule* rule) const override;
    std::vector<std::string> GetSoundNames() const override { return {"WeedCrush"}; }

    // The patch: up to `count` cells of the active window with a physical colour, drawn from the
    // world's seeded random source as described above.
    static std::vector<Field::Slot*> ChoosePatch(int count);
    // The cells painted by the last use, in order (for tests and the front end).
    std::vector<Engine::WeakRef<Field::Slot>> lastPatch;
    Level::ItemColor lastColor = Level::ItemColor::Unknown;
};

}  // namespace Kestrov::Boosters

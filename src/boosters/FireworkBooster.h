#pragma once
// The firework (multiple-use): the player taps a coloured cell; a rocket rises over the field and
// bursts, and one strike flies from it to every cell of the active window of that colour, hitting
// it (with points) on arrival. Only those cells are hit.

#include <string>

#include "boosters/IMultipleUseBooster.h"

namespace Kestrov::Boosters {

class FireworkBooster : public IMultipleUseBooster {
    KESTROV_COMPONENT(FireworkBooster)
public:
    static constexpr float kRiseTime = 0.4f;  // Seconds the rocket rises before it bursts.

    std::string rocketEffect;  // The rising rocket's flight prototype; a bare flight when empty.
    std::string strikeEffect;  // The strike's flight prototype; a bare flight when empty.

    Engine::Routine Logic() override;
    std::string FirstMessage() const override { return Localize(FirstMessageLocalizedKey()); }
    std::vector<std::string> GetSoundNames() const override { return {"Bomb"}; }
};

}  // namespace Kestrov::Boosters

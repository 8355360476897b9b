#pragma once
// An effect made of particle systems (a chip's burst): launching it plays the sound "Destroying",
// gives every particle system of the object and its children one shared seed (drawn from the whole
// signed 32-bit range), starts the ones not yet playing and sets `deathTime` = now + the longest
// particle duration; it is complete when the game time reaches `deathTime`.
//
// The seed comes from the effects' own generator in the World, not from the platform random source
// the game draws on, so showing a burst never changes a later colour, side or target.

#include <cstdint>

#include "field/IEffect.h"

namespace Kestrov::Field {

class ParticleEffect : public IEffect {
    KESTROV_COMPONENT(ParticleEffect)
public:
    double deathTime = 0;  // Game seconds.
    int32_t seed = 0;      // The seed given to the systems by the last launch.

    bool IsComplete() const override;
    std::optional<double> CompleteNotBefore() const override { return deathTime; }
    void Launch() override;
};

}  // namespace Kestrov::Field

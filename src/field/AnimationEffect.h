#pragma once
// An effect that is one animation clip: launching it plays the clip named `clipName` ("Effect") on
// its animation player (nothing when the player lacks it), and it is complete when the player plays
// no clip, so an effect without a player or without the clip is complete at once.

#include "field/IEffect.h"

namespace Kestrov::Field {

class AnimationEffect : public IEffect {
    KESTROV_COMPONENT(AnimationEffect)
public:
    static constexpr const char* clipName = "Effect";

    bool IsComplete() const override;
    void Launch() override;
};

}  // namespace Kestrov::Field

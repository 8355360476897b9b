#pragma once
// The line bomb's destruction visual: one beam along a direction, an animation effect (its clip
// "Effect" sweeps the beam out and fades it). The bomb turns it to its first direction and copies
// it for the others (LineBlast::OrientEffect); the beam's picture lies along the object's +x.

#include "field/AnimationEffect.h"

namespace Kestrov::Contents {

class LineExplosionEffect : public Field::AnimationEffect {
    KESTROV_COMPONENT(LineExplosionEffect)
};

}  // namespace Kestrov::Contents

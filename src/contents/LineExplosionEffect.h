#pragma once
// The line bomb's destruction visual: one beam along a direction. The bomb turns it to its first
// direction and copies it for the others (LineBlast::OrientEffect); the beam itself is drawn by the
// front end from the object's rotation.

#include "engine/Component.h"

namespace Kestrov::Contents {

class LineExplosionEffect : public Engine::Component {
    KESTROV_COMPONENT(LineExplosionEffect)
};

}  // namespace Kestrov::Contents

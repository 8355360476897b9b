#pragma once
// A rocket-shaped strike; it moves by the same law as NodeEffect with its own prototype ranges.

#include "contents/NodeEffect.h"

namespace Kestrov::Contents {

class RocketEffect : public NodeEffect {
    KESTROV_COMPONENT(RocketEffect)
};

}  // namespace Kestrov::Contents

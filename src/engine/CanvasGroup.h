#pragma once
// A fade for a whole subtree: every sprite, text and line under this object is drawn with its alpha
// multiplied by `alpha` (and by the alphas of groups above it). Animation clips fade panels with it.

#include "engine/Component.h"

namespace Kestrov::Engine {

class CanvasGroup : public Component {
    KESTROV_COMPONENT(CanvasGroup)
public:
    float alpha = 1;  // 0 (invisible) .. 1 (as drawn).
};

}  // namespace Kestrov::Engine

#pragma once
// A polyline through points local to its object (the chain rule's chain, a highlight), drawn with a
// width in scene units.

#include <vector>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Math.h"

namespace Kestrov::Engine {

class Line : public Component {
    KESTROV_COMPONENT(Line)
public:
    std::vector<Vector2> points;
    float width = 0.1f;  // Scene units.
    Color color = Color::White();
    int order = 0;
};

}  // namespace Kestrov::Engine

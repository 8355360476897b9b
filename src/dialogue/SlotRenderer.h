#pragma once
// Draws one outlined shape over a set of cells: a light fill on each cell and a line along every
// cell edge that borders a cell outside the set. Rebuild() redraws it from `slots`; cells the field
// does not have are left out. Its pieces are children of its object, in the object's space.

#include <vector>

#include "engine/Color.h"
#include "engine/Component.h"
#include "kit/int2.h"

namespace Kestrov::Dialogues {

class SlotRenderer : public Engine::Component {
    KESTROV_COMPONENT(SlotRenderer)
public:
    std::vector<Kit::int2> slots;
    Engine::Color outline = Engine::Color::FromHex(0xFFF3B0);
    Engine::Color fill = Engine::Color(1, 1, 1, 0.22f);
    float width = 0.07f;  // Scene units.
    int order = 40;       // Over the chips.

    void Rebuild();
    // Outline edges drawn by the last Rebuild.
    size_t edgeCount() const { return edges_; }

private:
    size_t edges_ = 0;
};

}  // namespace Kestrov::Dialogues

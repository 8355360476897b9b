#pragma once
// The field's walls for `kestrov play`: a bar along every edge a `Wall` cut between two cells, so a
// player sees why chips stop there. It draws from the owner cells the walls found (walls on a cell's
// bottom edge and walls on its left edge); a wall entry on an edge without a cell on both sides cuts
// nothing and shows nothing. A bar is a light core with a dark rim along its sides, as long as its
// edge; where two walls meet at a corner both reach into it, so the corner closes, and an end that
// meets no other wall stops at the corner (a hole or the field's side beyond it stays clear). The bars live
// on the object of this component, beside the slots (under their parent), and draw over the cells'
// backgrounds and their modifiers but under the chips, so a falling or swapped chip passes over them.

#include <cstdint>
#include <vector>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "kit/int2.h"

namespace Kestrov::App {

class PlayFieldWalls : public Engine::Component {
    KESTROV_COMPONENT(PlayFieldWalls)
public:
    // One bar: the cell whose edge it is, whether it is that cell's left edge (else its bottom edge),
    // and its rectangle in the slots' frame (cell (x, y) centred on ((x + 0.5) * cell, (y + 0.5) * cell)).
    struct Bar {
        Kit::int2 owner;
        bool vertical = false;
        Engine::Vector2 centre;
        Engine::Vector2 size;
    };

    static constexpr float kThicknessShare = 0.12f;  // Of a cell: about the gap between two chips.
    static constexpr float kRimShare = 0.025f;       // Of a cell, round the core.
    static constexpr uint32_t kCoreHex = 0xEDE3C8;
    static constexpr uint32_t kRimHex = 0x1C2A40;

    int order = 1;

    // The bars of the walls on these owner cells' bottom edges (`horizontal`) and left edges
    // (`vertical`), for a cell of `cell` scene units and a bar `thickness` thick.
    static std::vector<Bar> Bars(const std::vector<Kit::int2>& horizontal,
                                 const std::vector<Kit::int2>& vertical, float cell, float thickness);

    // Shows the walls of the field's `Wall` extensions under `root` (the slots' parent), on a child
    // "Walls" that carries this component; redrawn only when the walls or the cell size change. With
    // no wall it shows nothing. Returns the component, or null without a root.
    static PlayFieldWalls* Show(Engine::GameObject* root, float cell, int order);

    // The cores shown, in the slots' frame.
    const std::vector<Bar>& shown() const { return bars_; }

private:
    void Redraw();

    std::vector<Kit::int2> horizontal_, vertical_;
    float cell_ = 0;
    Engine::Vector2 origin_;  // Where the slots' frame starts under the root.
    std::vector<Bar> bars_;
};

}  // namespace Kestrov::App

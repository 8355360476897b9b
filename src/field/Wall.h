#pragma once
// Walls between cells: an "v" parameter of 1 at a cell is a wall on its left edge, an "h" parameter
// of 1 a wall on its bottom edge. A wall cuts the neighbour link both ways, so chips never fall
// through it and matches never cross it.

#include <vector>

#include "field/ILevelExtension.h"
#include "kit/int2.h"

namespace Kestrov::Field {

class Wall : public ILevelExtension {
    KESTROV_COMPONENT(Wall)
public:
    static constexpr const char* vertKey = "v";
    static constexpr const char* horizKey = "h";

    // The owner cells of the walls found, for the border drawing: walls on a cell's bottom edge and
    // on its left edge.
    std::vector<Kit::int2> horizontalWalls;
    std::vector<Kit::int2> verticalWalls;

    void Setup(const Level::LevelExtensionInfo& extensionInfo) override;
};

}  // namespace Kestrov::Field

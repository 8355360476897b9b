#pragma once
// The limits of a level document, the same for every program that reads one (the game, the
// simulator, the checker, resume records). A document beyond any of them is refused where it is
// read, with an error that names the limit; nothing of it is built.
//
//   file size               maxFileBytes
//   field side              1 to maxSide cells (width, height and a deep level's height)
//   cells                   maxCells <slot> elements
//   contents of one cell    maxContentsPerCell <c> elements
//   nesting                 maxDepth elements deep (a level needs 5: level, slots, slot, c, p)
//   attribute value         maxAttributeBytes
//   elements in all         maxElements
//   coordinates             every number of a coordinate within -maxCoordinate to maxCoordinate
//
// The coordinate bound keeps every sum the field makes of a document's numbers (a position plus a
// size, a neighbour of a cell) far from the ends of a 32-bit integer.

#include <cstddef>
#include <cstdint>
#include <pugixml.hpp>
#include <string_view>

#include "kit/int2.h"

namespace Kestrov::Level {

class LevelXmlReader;

class LevelLimits {
public:
    static constexpr std::uintmax_t maxFileBytes = 32u << 20;
    static constexpr int maxSide = 1000;
    static constexpr int maxCells = 100000;
    static constexpr int maxContentsPerCell = 16;
    static constexpr int maxDepth = 16;
    static constexpr size_t maxAttributeBytes = 4096;
    static constexpr int maxElements = 2000000;
    static constexpr int maxCoordinate = 4 * maxSide;

    // Reports on `reader` what of the whole parsed document is beyond the limits: more than one root
    // element, nesting, attribute lengths and the element count. Returns false when anything is.
    static bool CheckDocument(const pugi::xml_document& document, LevelXmlReader& reader);
    static bool IsCoordinateInRange(Kit::int2 value) {
        return value.x >= -maxCoordinate && value.x <= maxCoordinate && value.y >= -maxCoordinate &&
               value.y <= maxCoordinate;
    }
};

}  // namespace Kestrov::Level

#pragma once
// The character view of a level design, for the terminal (`kestrov show FILE`), reviews and diffs.
//
// A heading (the document's number, rule, size, moves, colours, star thresholds, bonus, goals), then the
// field top row first, one cell in four characters: the short name of its block (else of a multi-cell content
// over it, in small letters, else of its chip; a plain chip of a fixed colour is "C" and the
// colour's number), then the symbol of the design tag its contents declare (a generator, a river,
// ...), or "+" for another cell modifier. A hole is "##". A wall on a cell's left edge is a "|"
// before it, one on its bottom edge a "--" in the line under it. A key lists every code used. With
// colours (ANSI), a chip's code takes its colour and a tag its declared colour.

#include <string>

#include "level/LevelDesign.h"

namespace Kestrov::App {
class PrototypeCatalogue;
}

namespace Kestrov::Editor {

class DesignView {
public:
    // The two characters a cell's contents show ("##" for a hole, ". " for an empty cell).
    static std::string CellCode(const Level::LevelDesign& design, Kit::int2 cell,
                                const App::PrototypeCatalogue& catalogue);
    // The short name of a prototype: the one its class gives the built prototype, else the capitals
    // of its name (at most two).
    static std::string ShortName(const std::string& prototype);

    static std::string Render(const Level::LevelDesign& design, const App::PrototypeCatalogue& catalogue,
                              bool ansiColors);
};

}  // namespace Kestrov::Editor

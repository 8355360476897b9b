#pragma once
// The design tags the content classes declare (their `designTag` and `IsTagVisible`), gathered for
// the character view and the editor: which tag marks a cell of a design.

#include <vector>

#include "field/SlotTag.h"
#include "level/SlotSettings.h"

namespace Kestrov::Editor {

class DesignTags {
public:
    struct Declared {
        Field::SlotTag tag;
        bool (*visible)(const Level::SlotSettings& cell);
    };
    // Every declared tag, highest priority first.
    static const std::vector<Declared>& All();
    // The highest-priority tag visible on the cell, or null.
    static const Field::SlotTag* Top(const Level::SlotSettings& cell);
};

}  // namespace Kestrov::Editor

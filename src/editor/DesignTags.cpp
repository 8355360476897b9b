/*
 * Gathers the tags of the content classes into one list sorted by priority and finds the tag that
 * marks a cell. The list is built on first use and not changed afterwards, so pointers to its tags
 * stay valid and can be compared, as DesignView does. A class has to be entered in this list for
 * its tag to appear.
 */
#include "editor/DesignTags.h"

#include <algorithm>

#include "contents/IngredientChip.h"
#include "contents/IngredientHolder.h"
#include "contents/River.h"
#include "contents/Teleport.h"
#include "contents/Water.h"
#include "field/SlotGenerator.h"
#include "field/SlotGeneratorExtended.h"

namespace Kestrov::Editor {

const std::vector<DesignTags::Declared>& DesignTags::All() {
    static const std::vector<Declared> all = [] {
        std::vector<Declared> list = {
            {Field::SlotGenerator::designTag, &Field::SlotGenerator::IsTagVisible},
            {Field::SlotGeneratorExtended::designTag, &Field::SlotGeneratorExtended::IsTagVisible},
            {Contents::IngredientChip::designTag, &Contents::IngredientChip::IsTagVisible},
            {Contents::IngredientHolder::designTag, &Contents::IngredientHolder::IsTagVisible},
            {Contents::River::designTag, &Contents::River::IsTagVisible},
            {Contents::Water::designTag, &Contents::Water::IsTagVisible},
            {Contents::Teleport::designTag, &Contents::Teleport::IsTagVisible},
        };
        // A stable sort keeps tags of equal priority in the order written above, so that order
        // breaks ties.
        std::stable_sort(list.begin(), list.end(), [](const Declared& a, const Declared& b) {
            return a.tag.priority > b.tag.priority;
        });
        return list;
    }();
    return all;
}

const Field::SlotTag* DesignTags::Top(const Level::SlotSettings& cell) {
    // The list runs from high to low priority, so the first visible tag is the answer.
    for (const auto& declared : All())
        if (declared.visible(cell)) return &declared.tag;
    return nullptr;
}

}  // namespace Kestrov::Editor

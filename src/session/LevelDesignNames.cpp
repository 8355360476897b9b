/*
 * Looks up the names a level design uses and describes the first one that cannot be found, or
 * returns an empty string when all are known. The order of the checks decides which name is
 * reported.
 */
#include "session/LevelDesignNames.h"

#include "field/IChipPhysic.h"
#include "kit/Content.h"
#include "level/LevelXmlReader.h"

namespace Kestrov::Session {

std::string LevelDesignNames::FindUnknown(const Level::LevelDesign& design) {
    std::string first;
    int unknown = 0;
    auto need = [&](const std::string& name, const std::string& where) {
        if (Kit::Content::GetPrototype(name)) return;
        // Uses are counted, not distinct names: one missing content placed in five slots adds
        // five.
        if (++unknown == 1)
            first =
                where + " \"" + Level::LevelXmlReader::Excerpt(name) + "\" is not a prototype of this build";
    };
    need(design.type, "the rule");
    if (!design.bonus.empty()) need(design.bonus, "the completion bonus");
    // The increment comes last in the condition, so it runs only for a physic that is set and not
    // found.
    if (!design.chipPhysic.empty() && !Field::IChipPhysic::Find(design.chipPhysic) && ++unknown == 1)
        first = "the chip physic \"" + Level::LevelXmlReader::Excerpt(design.chipPhysic) + "\" is not known";
    for (const auto& goal : design.goals)
        if (!goal.type.empty()) need(goal.type, "goal");
    for (const auto& extension : design.extensions) need(extension.type, "extension");
    for (const auto& slot : design.slots)
        for (const auto& content : slot.content) need(content.name, "content at " + slot.position.ToString());
    for (const auto& big : *design.bigObjects)
        need(big.content.name, "multi-cell content at " + big.position.ToString());
    if (unknown <= 1) return first;
    // Three misses give the first message followed by "(and 2 more unknown names)".
    return first + " (and " + std::to_string(unknown - 1) + " more unknown names)";
}

}  // namespace Kestrov::Session

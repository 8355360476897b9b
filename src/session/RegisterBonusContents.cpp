/*
 * Builds completion-bonus prototypes from data: the class name picks the component to add, and the
 * named values then overwrite that component's own defaults. RegisterBonusContents hands the
 * entries to the shared RegisterClassPrototypes together with AddBonusComponent. A value that is
 * not given leaves the component's field as it was.
 */
#include "session/RegisterBonusContents.h"

#include "engine/Log.h"
#include "kit/Content.h"
#include "session/ClassPrototypes.h"
#include "session/AirstrikeBonus.h"
#include "session/AutoPlayBonus.h"
#include "session/BombsBonus.h"

namespace Kestrov::Session {

namespace {
const Level::LevelParameter* Find(const std::vector<Level::LevelParameter>& values, std::string_view name) {
    return Level::LevelParameter::Find(values, name);
}
// Cuts the text at commas, trims spaces and tabs and drops empty parts, so "A, ,B" gives "A" and
// "B".
std::vector<std::string> SplitNames(const std::string& text) {
    std::vector<std::string> names;
    size_t start = 0;
    // After a trailing comma start equals the size, which substr still accepts: for "A," the
    // second round starts at 2, gets an empty part, drops it and ends.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const size_t first = part.find_first_not_of(" \t");
        const size_t last = part.find_last_not_of(" \t");
        if (first != std::string::npos) names.push_back(part.substr(first, last - first + 1));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return names;
}
}  // namespace

CompleteBonus* AddBonusComponent(Engine::GameObject& prototype, std::string_view className,
                                 const std::vector<Level::LevelParameter>& values) {
    if (className == "AirstrikeBonus") {
        auto* bonus = prototype.AddComponent<AirstrikeBonus>();
        if (const auto* p = Find(values, "bombsCount")) bonus->bombsCount = p->Int();
        if (const auto* p = Find(values, "rocketEffect")) bonus->rocketEffect = p->Text;
        return bonus;
    }
    if (className == "AutoPlayBonus") return prototype.AddComponent<AutoPlayBonus>();
    if (className == "BombsBonus") {
        auto* bonus = prototype.AddComponent<BombsBonus>();
        if (const auto* p = Find(values, "bombsCount")) bonus->bombsCount = p->Int();
        if (const auto* p = Find(values, "nodeEffect")) bonus->nodeEffect = p->Text;
        if (const auto* p = Find(values, "bombTypes")) bonus->bombTypes = SplitNames(p->Text);
        return bonus;
    }
    Engine::LogError("\"" + std::string(className) + "\" is not a completion bonus class");
    return nullptr;
}

int RegisterBonusContents(Kit::Content& registry, const std::vector<BonusPrototype>& prototypes) {
    return RegisterClassPrototypes(registry, prototypes, "Bonuses", AddBonusComponent);
}

}  // namespace Kestrov::Session

#pragma once
// Registers the completion-bonus prototypes in the content registry. Each names its class
// ("AirstrikeBonus", "AutoPlayBonus", "BombsBonus") and carries its values as "param" entries:
// "bombsCount" (air strike, bombs), "rocketEffect" and "nodeEffect" (effect prototypes, by name),
// and "bombTypes" (bombs: bomb chip prototype names separated by ",").

#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "level/LevelParameter.h"

namespace Kestrov::Kit {
class Content;
}

namespace Kestrov::Session {

class CompleteBonus;

struct BonusPrototype {
    std::string name;
    std::string className;
    std::vector<Level::LevelParameter> values;
};

// Adds the bonus component of `className` to `prototype` with its values; null (logged) for a
// class that is not a completion bonus.
CompleteBonus* AddBonusComponent(Engine::GameObject& prototype, std::string_view className,
                                 const std::vector<Level::LevelParameter>& values);
int RegisterBonusContents(Kit::Content& registry, const std::vector<BonusPrototype>& prototypes);

}  // namespace Kestrov::Session

#pragma once
// Makes the playing rules' prototypes in the content registry, with the values the prototype file
// gives them (see MatchThreeSwapRule::ReadPrototypeValues).

#include <string>
#include <vector>

#include "engine/Result.h"
#include "level/LevelParameter.h"

namespace Kestrov::Kit {
class Content;
}
namespace Kestrov::Engine {
class GameObject;
}

namespace Kestrov::Rules {

// The swap rule's prototype, "MatchThreeSwapRule". A value problem is returned and the prototype is
// still made, with its defaults.
Engine::Result<void> RegisterRules(Kit::Content& registry,
                                   const std::vector<Level::LevelParameter>& swapRuleValues = {});

// Gives a prototype object made by the prototype catalogue the swap rule with the entry's values
// (the shape of the catalogue's factories: it is registered for the class "MatchThreeSwapRule").
Engine::Result<void> BuildSwapRulePrototype(Engine::GameObject& prototype,
                                            const std::vector<Level::LevelParameter>& values);

}  // namespace Kestrov::Rules

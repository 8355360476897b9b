#pragma once
// Makes the playing rules' prototypes in the content registry, with the values the prototype file
// gives them (see MatchThreeSwapRule::ReadPrototypeValues and MatchClickRule::ReadPrototypeValues).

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

// The swap rule's prototype, "MatchThreeSwapRule", and the click rule's, "MatchClickRule". The
// click rule takes `clickRuleValues`, or ClickRuleDefaults() when none are given (a caller that
// reads only the swap rule's entry still gets a click rule with its bombs). The chain rule,
// "MatchChainRule", likewise takes `chainRuleValues` or ChainRuleDefaults(). A value problem is
// returned and the prototypes are still made, the one with the problem with its defaults.
Engine::Result<void> RegisterRules(Kit::Content& registry,
                                   const std::vector<Level::LevelParameter>& swapRuleValues = {},
                                   const std::vector<Level::LevelParameter>& clickRuleValues = {},
                                   const std::vector<Level::LevelParameter>& chainRuleValues = {});

// Gives a prototype object made by the prototype catalogue the swap rule with the entry's values
// (the shape of the catalogue's factories: it is registered for the class "MatchThreeSwapRule").
Engine::Result<void> BuildSwapRulePrototype(Engine::GameObject& prototype,
                                            const std::vector<Level::LevelParameter>& values);
// The same for the click rule (class "MatchClickRule").
Engine::Result<void> BuildClickRulePrototype(Engine::GameObject& prototype,
                                             const std::vector<Level::LevelParameter>& values);

// The click rule's tables as the game ships them: the same rows as the "MatchClickRule" entry of
// content/prototypes.xml, for callers that do not read the file.
const std::vector<Level::LevelParameter>& ClickRuleDefaults();
// The chain rule's ("MatchChainRule") values as the game ships them, for callers that do not read
// the file.
const std::vector<Level::LevelParameter>& ChainRuleDefaults();

}  // namespace Kestrov::Rules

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

namespace Kestrov::Rules {

// The swap rule's prototype, "MatchThreeSwapRule". A value problem is returned and the prototype is
// still made, with its defaults.
Engine::Result<void> RegisterRules(Kit::Content& registry, const std::vector<Level::LevelParameter>& swapRuleValues = {});

}  // namespace Kestrov::Rules

#include "rules/RegisterRules.h"

#include "engine/GameObject.h"
#include "kit/Content.h"
#include "rules/MatchThreeSwapRule.h"

namespace Kestrov::Rules {

Engine::Result<void> RegisterRules(Kit::Content& registry,
                                   const std::vector<Level::LevelParameter>& swapRuleValues) {
    auto* rule = registry.CreatePrototype(MatchThreeSwapRule::kPrototypeName, "Rules")
                     ->AddComponent<MatchThreeSwapRule>();
    auto read = rule->ReadPrototypeValues(swapRuleValues);
    Kit::Content::Initialize();
    return read;
}

Engine::Result<void> BuildSwapRulePrototype(Engine::GameObject& prototype,
                                            const std::vector<Level::LevelParameter>& values) {
    return prototype.AddComponent<MatchThreeSwapRule>()->ReadPrototypeValues(values);
}

}  // namespace Kestrov::Rules

/*
 * Holds one presentation per world, making the headless one on first use if none is installed.
 */
#include "rules/RulePresentation.h"

#include "engine/World.h"
#include "rules/HeadlessRulePresentation.h"

namespace Kestrov::Rules {

namespace {
struct Installed {
    std::unique_ptr<RulePresentation> presentation;
};
}  // namespace

RulePresentation& RulePresentation::main() {
    auto& installed = Engine::World::Current().State<Installed>();
    if (!installed.presentation) installed.presentation = std::make_unique<HeadlessRulePresentation>();
    return *installed.presentation;
}

void RulePresentation::Install(std::unique_ptr<RulePresentation> presentation) {
    // Destroys the presentation held before, so references from an earlier main() end here.
    Engine::World::Current().State<Installed>().presentation = std::move(presentation);
}

}  // namespace Kestrov::Rules

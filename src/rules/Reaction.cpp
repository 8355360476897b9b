/*
 * Keeps one list of reaction factories per world and, on request, builds a fresh reaction from
 * each, dropping those that do not suit the session.
 */
#include "rules/Reaction.h"

#include <algorithm>

#include "engine/World.h"

namespace Kestrov::Rules {

namespace {
struct Catalogue {
    std::vector<Reaction::Factory> factories;
};
}  // namespace

std::vector<Reaction::Factory>& Reaction::catalogue() {
    return Engine::World::Current().State<Catalogue>().factories;
}

std::vector<std::shared_ptr<Reaction>> Reaction::CreateSuitable() {
    std::vector<std::shared_ptr<Reaction>> result;
    // A factory may give null, so that test comes before IsSuitable.
    for (auto& factory : catalogue())
        if (auto reaction = factory(); reaction && reaction->IsSuitable())
            result.push_back(std::move(reaction));
    std::stable_sort(result.begin(), result.end(),
                     [](const auto& a, const auto& b) { return a->GetPriority() < b->GetPriority(); });
    return result;
}

}  // namespace Kestrov::Rules

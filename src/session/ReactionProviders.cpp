/*
 * Keeps a table for each world from class name to two functions, one that makes a provider and one
 * that recognises it. Registering a name again replaces its entry.
 */
#include "session/ReactionProviders.h"

#include <map>

#include "engine/World.h"
#include "field/IReactionProvider.h"

namespace Kestrov::Session {

namespace {
struct Kind {
    ReactionProviders::Factory factory;
    ReactionProviders::IsInstance isInstance;
};
struct Registry {
    // The transparent std::less<> lets find take a string_view without building a string.
    std::map<std::string, Kind, std::less<>> kinds;
};
Registry& Kinds() { return Engine::World::Current().State<Registry>(); }
}  // namespace

void ReactionProviders::Register(const std::string& className, Factory factory, IsInstance isInstance) {
    Kinds().kinds[className] = Kind{std::move(factory), std::move(isInstance)};
}

std::shared_ptr<Field::IReactionProvider> ReactionProviders::Create(std::string_view className) {
    auto& kinds = Kinds().kinds;
    auto it = kinds.find(className);
    return it == kinds.end() ? nullptr : it->second.factory();
}

std::string ReactionProviders::ClassNameOf(const Field::IReactionProvider& provider) {
    // Names are tried in sorted order, and the first whose test accepts the provider wins.
    for (auto& [name, kind] : Kinds().kinds)
        if (kind.isInstance(provider)) return name;
    return {};
}

}  // namespace Kestrov::Session

#pragma once
// The base of the between-move reactions of the contents (lava spreading, rivers, dynamite ...).
// Each has a priority (smaller runs first), a type and a routine. The contents register a factory
// per reaction kind in `Reaction::catalogue()` at start-up; the rule engine makes one of each at the
// start of a session and keeps those that suit the level.

#include <functional>
#include <memory>
#include <vector>

#include "engine/Routine.h"
#include "rules/ReactionType.h"

namespace Kestrov::Rules {

class Reaction {
public:
    virtual ~Reaction() = default;
    virtual int GetPriority() const = 0;
    // Yields waits and gives its result at the end.
    virtual Engine::Task<ReactionResult> React() = 0;
    virtual ReactionType GetReactionType() const = 0;
    // Whether the reaction takes part in the current session.
    virtual bool IsSuitable() const { return true; }

    using Factory = std::function<std::unique_ptr<Reaction>()>;
    // The reaction kinds of this world, in registration order.
    static std::vector<Factory>& catalogue();
    // One of each registered kind that suits the session, smallest priority first (registration
    // order among equals).
    static std::vector<std::shared_ptr<Reaction>> CreateSuitable();
};

}  // namespace Kestrov::Rules

#pragma once
// One queued run of a reaction (or of a reaction provider's routine): the routine to run and how
// to make it again when the reaction asks to be repeated.

#include <functional>
#include <memory>
#include <vector>

#include "engine/Routine.h"
#include "rules/Reaction.h"
#include "rules/ReactionType.h"

namespace Kestrov::Rules {

class LevelRule;

class Reactor {
public:
    using Provider = std::function<Engine::Task<ReactionResult>()>;

    std::shared_ptr<Reaction> reaction;  // None for a provider's routine.
    Provider provider;
    Engine::Task<ReactionResult> logic;  // Made from `provider` on creation and by Reset.

    Reactor(std::shared_ptr<Reaction> source, Provider factory);
    Reactor(Reactor&&) = default;
    Reactor& operator=(Reactor&&) = default;

    void Reset() { logic = provider(); }

    // One reactor for each of the rule's reactions whose type shares a bit with `type`, in order;
    // when `type` has Move, followed by one per reaction provider of the current session.
    static std::vector<Reactor> GenerateRectionList(const LevelRule& rule, ReactionType type);
};

}  // namespace Kestrov::Rules

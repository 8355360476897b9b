#pragma once
// One queued run of a reaction (or of a reaction provider's routine): the routine to run and how
// to make it again when the reaction asks to be repeated.

#include <deque>
#include <functional>

#include "engine/Routine.h"
#include "rules/Reaction.h"
#include "rules/ReactionType.h"

namespace Kestrov::Rules {

class LevelRule;

class Reactor {
public:
    using ProviderLogic = std::function<Engine::Routine()>;

    // One of the rule's reactions, which outlive its queue; null for a provider's routine.
    Reaction* reaction = nullptr;
    ProviderLogic providerLogic;         // The provider's factory, for a provider's routine.
    Engine::Task<ReactionResult> logic;  // Made on creation and by Reset.

    explicit Reactor(Reaction* source);
    explicit Reactor(ProviderLogic factory);
    Reactor(Reactor&&) = default;
    Reactor& operator=(Reactor&&) = default;

    // A fresh run: the reaction's routine, or the provider's (which gives no result: Complete).
    void Reset();

    // Appends one reactor for each of the rule's reactions whose type shares a bit with `type`, in
    // order; when `type` has Move, followed by one per reaction provider of the current session.
    static void QueueReactions(const LevelRule& rule, ReactionType type, std::deque<Reactor>& queue);
};

}  // namespace Kestrov::Rules

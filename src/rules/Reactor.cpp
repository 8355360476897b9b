/*
 * Wraps a rule's reaction or a provider's routine as one kind of task, so that a single queue can
 * run both alike. Both constructors go through Reset, which makes the task.
 */
#include "rules/Reactor.h"

#include "field/IReactionProvider.h"
#include "rules/LevelRule.h"
#include "session/SessionInfo.h"

namespace Kestrov::Rules {

namespace {
// A coroutine takes its function by value, so the routine owns it for its whole run.
Engine::Task<ReactionResult> RunProvider(Reactor::ProviderLogic factory) {
    co_await factory();
    co_return ReactionResult::Complete;
}
}  // namespace

Reactor::Reactor(Reaction* source) : reaction(source) { Reset(); }

Reactor::Reactor(ProviderLogic factory) : providerLogic(std::move(factory)) { Reset(); }

// The provider's factory is copied into the task rather than moved, so providerLogic is still
// there for a later Reset.
void Reactor::Reset() { logic = reaction ? reaction->React() : RunProvider(providerLogic); }

void Reactor::QueueReactions(const LevelRule& rule, ReactionType type, std::deque<Reactor>& queue) {
    for (const auto& reaction : rule.reactions)
        if (SharesBit(reaction->GetReactionType(), type)) queue.emplace_back(reaction.get());
    if (SharesBit(type, ReactionType::Move))
        if (Session::SessionInfo* session = Session::SessionInfo::current())
            for (const auto& provider : session->GetReactions())
                queue.emplace_back(provider->GetReactorLogic());
}

}  // namespace Kestrov::Rules

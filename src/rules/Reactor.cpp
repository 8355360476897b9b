#include "rules/Reactor.h"

#include "field/IReactionProvider.h"
#include "rules/LevelRule.h"
#include "session/SessionInfo.h"

namespace Kestrov::Rules {

namespace {
// A coroutine takes its function by value, so the routine owns it for its whole run.
Engine::Task<ReactionResult> RunProvider(std::function<Engine::Routine()> factory) {
    co_await factory();
    co_return ReactionResult::Complete;
}
}  // namespace

Reactor::Reactor(std::shared_ptr<Reaction> source, Provider factory)
    : reaction(std::move(source)), provider(std::move(factory)) {
    Reset();
}

std::vector<Reactor> Reactor::GenerateRectionList(const LevelRule& rule, ReactionType type) {
    std::vector<Reactor> result;
    for (const auto& reaction : rule.reactions)
        if (SharesBit(reaction->GetReactionType(), type)) {
            Reaction* raw = reaction.get();
            result.emplace_back(reaction, [raw] { return raw->React(); });
        }
    if (SharesBit(type, ReactionType::Move))
        if (Session::SessionInfo* session = Session::SessionInfo::current())
            for (const auto& provider : session->GetReactions()) {
                // A provider's routine gives no result: it counts as Complete.
                auto factory = provider->GetReactorLogic();
                result.emplace_back(nullptr, [factory] { return RunProvider(factory); });
            }
    return result;
}

}  // namespace Kestrov::Rules

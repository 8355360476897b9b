#include "ai/MatchChainAIPlayer.h"

#include "field/Slot.h"
#include "rules/MatchChainRule.h"
#include "session/ILevelGoal.h"
#include "session/SessionInfo.h"

namespace Kestrov::AI {

bool MatchChainAIPlayer::IsSuitableFor(const Session::SessionInfo& session) const {
    return dynamic_cast<const Rules::MatchChainRule*>(session.rule()) != nullptr;
}

std::optional<size_t> MatchChainAIPlayer::SelectBest(const std::vector<std::vector<Field::Slot*>>& released,
                                                     const Session::SessionInfo& session) {
    std::vector<Session::ILevelGoal*> open;
    for (const auto& reference : session.GetGoals())
        if (Session::ILevelGoal* goal = reference.get(); goal && !goal->IsComplete()) open.push_back(goal);
    std::vector<int> values;
    values.reserve(released.size());
    for (const auto& slots : released) {
        int value = static_cast<int>(slots.size());
        // What the chain's hits break beside it (ice, stones) counts as the goals value it.
        std::vector<Kit::int2> cells;
        cells.reserve(slots.size());
        for (const Field::Slot* slot : slots) cells.push_back(slot->position);
        const std::vector<const Field::Slot*> beside = BrokenBeside(cells);
        for (Session::ILevelGoal* goal : open) {
            for (const Field::Slot* slot : slots) value += goal->GetAssess(slot);
            for (const Field::Slot* slot : beside) value += goal->GetAssess(slot);
        }
        values.push_back(value);
    }
    return Largest(values);
}

Engine::Routine MatchChainAIPlayer::Work(Session::SessionInfo& session) {
    auto* rule = dynamic_cast<Rules::MatchChainRule*>(session.rule());
    if (!rule) co_return;
    const Selection selection = co_await ChooseSelector();
    if (selection == Selection::None) co_return;
    for (;;) {
        while (rule->GetMode() != Rules::PlayingMode::Wait || rule->IsFillingStack() || Held())
            co_await Engine::WaitFrameUntil(
                [](const void* waiting) {
                    const auto* chainRule = static_cast<const Rules::MatchChainRule*>(waiting);
                    return chainRule->GetMode() == Rules::PlayingMode::Wait && !chainRule->IsFillingStack() &&
                           !Held();
                },
                rule);
        const std::vector<Chain> chains = rule->FindChains();
        std::optional<size_t> chosen;
        if (selection == Selection::Best) {
            std::vector<std::vector<Field::Slot*>> released;
            released.reserve(chains.size());
            for (const Chain& chain : chains) released.push_back(rule->ReleasedBy(chain));
            chosen = SelectBest(released, session);
        } else if (!chains.empty()) {
            chosen = static_cast<size_t>(RandomIndex(static_cast<int>(chains.size())));
        }
        if (chosen) {
            const Chain& chain = chains[*chosen];
            std::vector<Kit::int2> cells;
            cells.reserve(chain.size());
            for (const Field::Slot* slot : chain) cells.push_back(slot->position);
            ReportChain(cells);
            rule->MakeChain(chain);
        } else {
            // No chain it may draw yet (a tutorial has closed the field): look again shortly.
            co_await Engine::WaitSeconds(kLookAgainSeconds);
            continue;
        }
        // A chain that was refused leaves the mode in Wait; the player then waits for something
        // else to change it, as a person would look on.
        while (rule->GetMode() == Rules::PlayingMode::Wait) co_await Engine::WaitFrameUntil(&LeftWait, rule);
        co_await Engine::WaitSeconds(1);
    }
}

}  // namespace Kestrov::AI

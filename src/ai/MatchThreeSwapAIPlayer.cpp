#include "ai/MatchThreeSwapAIPlayer.h"

#include "field/ISlotContent.h"
#include "field/Slot.h"
#include "rules/MatchThreeSwapRule.h"
#include "session/ILevelGoal.h"
#include "session/SessionInfo.h"

namespace Kestrov::AI {

bool MatchThreeSwapAIPlayer::IsSuitableFor(const Session::SessionInfo& session) const {
    return dynamic_cast<const Rules::MatchThreeSwapRule*>(session.rule()) != nullptr;
}

std::optional<size_t> MatchThreeSwapAIPlayer::SelectBest(std::vector<Rules::Move>& moves,
                                                         const Session::SessionInfo& session) {
    for (const auto& reference : session.GetGoals()) {
        Session::ILevelGoal* goal = reference.get();
        if (!goal || goal->IsComplete()) continue;
        for (Rules::Move& move : moves)
            for (const auto& content : move.solution.contents) {
                const Field::ISlotContent* live = content.get();
                if (!live) continue;
                move.solution.potential += goal->GetAssess(live->slot.get());
            }
    }
    std::vector<int> values;
    values.reserve(moves.size());
    for (const Rules::Move& move : moves) values.push_back(move.solution.potential);
    return Largest(values);
}

Engine::Routine MatchThreeSwapAIPlayer::Work(Session::SessionInfo& session) {
    auto* rule = dynamic_cast<Rules::MatchThreeSwapRule*>(session.rule());
    if (!rule) co_return;
    const Selection selection = co_await ChooseSelector();
    if (selection == Selection::None) co_return;
    for (;;) {
        if (rule->GetMode() != Rules::PlayingMode::Wait) {
            co_await Engine::WaitFrame{};
            continue;
        }
        std::vector<Rules::Move> moves = rule->FindMoves();
        std::optional<size_t> chosen;
        if (selection == Selection::Best) {
            chosen = SelectBest(moves, session);
        } else if (!moves.empty()) {
            chosen = static_cast<size_t>(RandomIndex(static_cast<int>(moves.size())));
        }
        if (chosen) {
            const Rules::Move& move = moves[*chosen];
            Field::Slot* from = Field::Slot::allActive().Find(move.from);
            Field::Slot* to = Field::Slot::allActive().Find(move.to);
            if (from && to) {
                ReportMove(move.from, move.to);
                rule->StartRoutine(rule->SwapByPlayerRoutine(from, to));
            }
        }
        co_await Engine::WaitSeconds(1);
    }
}

}  // namespace Kestrov::AI

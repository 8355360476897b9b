/*
 * Plays the rest of the level by itself, one swap per pass of Logic. A pass speeds up the clock,
 * waits for gravity to be unlocked, finds the moves and runs the best one through the rule's own
 * player swap routine. If no move turns up even after a shuffle, the same pass burns the remaining
 * moves for points.
 */
#include "session/AutoPlayBonus.h"

#include "engine/World.h"
#include "field/ISlotContent.h"
#include "field/Slot.h"
#include "rules/MatchThreeSwapRule.h"
#include "session/SessionInfo.h"

namespace Kestrov::Session {

// Without a session there is nothing left to play, so the bonus counts as complete.
bool AutoPlayBonus::IsComplete() {
    SessionInfo* session = SessionInfo::current();
    return !session || session->OutOfLimit();
}

bool AutoPlayBonus::IsCompatibleWith(const Rules::LevelRule* rule) const {
    return dynamic_cast<const Rules::MatchThreeSwapRule*>(rule) != nullptr;
}

Engine::Routine AutoPlayBonus::Logic() {
    Engine::World::Current().clock().SetTimeScale(kTimeScale);
    co_await Engine::WaitWhile([] { return Field::ISlotContent::IsGravityLocked(); });
    SessionInfo* session = SessionInfo::current();
    auto* rule = dynamic_cast<Rules::MatchThreeSwapRule*>(Rule());
    if (!session) co_return;
    std::vector<Rules::Move> moves;
    if (rule) {
        moves = rule->FindMoves();
        // The earlier moves are stale after a shuffle, so they are searched for again.
        if (moves.empty() && rule->Shuffle(false)) moves = rule->FindMoves();
    }
    if (!moves.empty()) {
        const Rules::Move* best = &moves.front();
        // Only a strictly greater value replaces the best, so among 3, 5 and 5 the first 5 wins.
        for (const auto& move : moves)
            if (move.potencial > best->potencial) best = &move;
        Field::Slot* from = Field::Slot::allActive().Find(best->from);
        Field::Slot* to = Field::Slot::allActive().Find(best->to);
        // Spent before the slots are checked, so a pass uses up a move even if one of them is not
        // found.
        session->BurnMove();
        if (from && to) {
            ++swaps;
            Engine::RoutineHandle swap = StartRoutine(rule->SwapByPlayerRoutine(from, to));
            // The wait is a named local: a capturing temporary inside co_await is destroyed twice by
            // this compiler.
            auto swapping =
                Engine::WaitWhile([swap] { return Engine::World::Current().scheduler().IsRunning(swap); });
            co_await swapping;
        }
        co_return;
    }
    // No swap is possible: the moves left become points.
    for (;;) {
        // The session is fetched again after each wait, as it may have ended meanwhile. With 7
        // moves left the loop adds 70 points.
        session = SessionInfo::current();
        if (!session || !session->BurnMove()) break;
        session->AddScorePoint(kPointsPerMove);
        co_await Engine::WaitSeconds(kBurnInterval);
    }
}

}  // namespace Kestrov::Session

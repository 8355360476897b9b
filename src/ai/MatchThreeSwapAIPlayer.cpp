#include "ai/MatchThreeSwapAIPlayer.h"

#include <algorithm>

#include "ai/FieldScan.h"
#include "engine/World.h"
#include "field/ISlotContent.h"
#include "field/Slot.h"
#include "kit/Utils.h"
#include "rules/MatchThreeSwapRule.h"
#include "session/ILevelGoal.h"
#include "session/SessionInfo.h"

namespace Kestrov::AI {

bool MatchThreeSwapAIPlayer::Allowed(Kit::int2 cell) {
    const Field::Slot* slot = Field::Slot::allActive().Find(cell);
    return slot && slot->IsInteractive();
}

bool MatchThreeSwapAIPlayer::IsSuitableFor(const Session::SessionInfo& session) const {
    return dynamic_cast<const Rules::MatchThreeSwapRule*>(session.rule()) != nullptr;
}

namespace {

// Where the move's matched chips stand once the swap is made, added to `cells`.
void AddMatchedCellsAfterSwap(const Rules::Move& move, std::vector<Kit::int2>& cells) {
    for (const auto& content : move.solution.contents) {
        const Field::ISlotContent* live = content.get();
        const Field::Slot* slot = live ? live->slot.get() : nullptr;
        if (!slot || live->kind() != Field::ISlotContent::Kind::Chip) continue;
        Kit::int2 cell = slot->position;
        if (cell == move.from)
            cell = move.to;
        else if (cell == move.to)
            cell = move.from;
        cells.push_back(cell);
    }
}

std::vector<Kit::int2> MatchedCellsAfterSwap(const Rules::Move& move) {
    std::vector<Kit::int2> cells;
    cells.reserve(move.solution.contents.size());
    AddMatchedCellsAfterSwap(move, cells);
    return cells;
}

void AddOnce(std::vector<const Field::Slot*>& slots, const Field::Slot* slot) {
    if (slot && std::find(slots.begin(), slots.end(), slot) == slots.end()) slots.push_back(slot);
}

// The choice among the moves' values: the largest, and among moves worth the same the lowest on
// the field: the chips above it fall and may match again. The moves come top row first (the order
// of the field), so taking the first of equals would play at the top, where nothing falls, and
// lose to a player choosing at random.
std::optional<size_t> LowestOfTheLargest(const std::vector<Rules::Move>& moves,
                                         const std::vector<int>& values) {
    const std::optional<size_t> largest = AIPlayer::Largest(values);
    if (!largest) return largest;
    size_t chosen = *largest;
    auto low = [](const Rules::Move& move) { return std::min(move.from.y, move.to.y); };
    for (size_t i = *largest + 1; i < moves.size(); ++i)
        if (values[i] == values[*largest] && low(moves[i]) < low(moves[chosen])) chosen = i;
    return chosen;
}

// What a move is worth before the goals: the larger of its own potential (both sides of the swap;
// 1000 for a mix of two special chips) and its solution's. The solution of a mix counts nothing by
// itself, so judged by the solution alone a mix would lose to any plain match and the bombs on the
// field would never be set off.
int ValueBeforeGoals(const Rules::Move& move) { return std::max(move.potencial, move.solution.potential); }

// The goals not complete yet, in goal order, into `open`.
void GoalsStillOpen(const Session::SessionInfo& session, std::vector<const Session::ILevelGoal*>& open) {
    open.clear();
    for (const auto& reference : session.GetGoals())
        if (Session::ILevelGoal* goal = reference.get(); goal && !goal->IsComplete()) open.push_back(goal);
}

// The lists one selection works with, kept in the world from choice to choice for their room (a
// selection fills each afresh before it reads it).
struct SwapSelectionLists {
    std::vector<int> base;
    std::vector<int> before;
    std::vector<int> values;
    std::vector<std::vector<const Field::Slot*>> beside;  // Per move; the inner lists keep their room.
    std::vector<std::vector<const Field::Slot*>> broken;
    std::vector<Kit::int2> cells;
    std::vector<const Field::Slot*> around;
    std::vector<const Session::ILevelGoal*> open;
    FieldScan scan;
};

}  // namespace

std::vector<const Field::Slot*> MatchThreeSwapAIPlayer::StonesBesideMatch(const Rules::Move& move) {
    return BrokenBeside(MatchedCellsAfterSwap(move));
}

std::vector<const Field::Slot*> MatchThreeSwapAIPlayer::StonesBesideMatch(const Rules::Move& move,
                                                                          FieldScan& scan) {
    std::vector<const Field::Slot*> beside;
    scan.BrokenBeside(MatchedCellsAfterSwap(move), beside);
    return beside;
}

namespace {

// The cells Surroundings looks around, into `cells`.
void SurroundedCells(const Rules::Move& move, const std::vector<const Field::Slot*>& broken,
                     std::vector<Kit::int2>& cells) {
    cells.clear();
    AddMatchedCellsAfterSwap(move, cells);
    for (const Field::Slot* slot : broken) cells.push_back(slot->position);
}

std::vector<Kit::int2> SurroundedCells(const Rules::Move& move,
                                       const std::vector<const Field::Slot*>& broken) {
    std::vector<Kit::int2> cells;
    SurroundedCells(move, broken, cells);
    return cells;
}

}  // namespace

void MatchThreeSwapAIPlayer::Surroundings(const Rules::Move& move,
                                          const std::vector<const Field::Slot*>& broken, FieldScan& scan,
                                          std::vector<const Field::Slot*>& around) {
    scan.Around(SurroundedCells(move, broken), kReach, around);
}

std::vector<const Field::Slot*> MatchThreeSwapAIPlayer::Surroundings(
    const Rules::Move& move, const std::vector<const Field::Slot*>& broken) {
    const std::vector<Kit::int2> cells = SurroundedCells(move, broken);
    std::vector<const Field::Slot*> around;
    for (const Kit::int2& cell : cells)
        for (int dx = -kReach; dx <= kReach; ++dx)
            for (int dy = -kReach; dy <= kReach; ++dy)
                AddOnce(around, Field::Slot::allActive().Find(cell + Kit::int2{dx, dy}));
    return around;
}

namespace {

// The selection of SelectBest (with a scan of the field) or SelectBestBySlots (without): the same
// goals asked about the same slots in the same order, the slots found one way or the other.
std::optional<size_t> SelectBestMove(std::vector<Rules::Move>& moves, const Session::SessionInfo& session,
                                     bool byScan) {
    using Player = MatchThreeSwapAIPlayer;
    SwapSelectionLists& lists = Engine::World::Current().State<SwapSelectionLists>();
    FieldScan* scan = nullptr;
    if (byScan) {
        lists.scan.Read();
        scan = &lists.scan;
    }
    std::vector<int>& base = lists.base;
    std::vector<int>& before = lists.before;
    base.clear();
    before.clear();
    for (const Rules::Move& move : moves) {
        base.push_back(ValueBeforeGoals(move));
        before.push_back(move.solution.potential);
    }
    // What each move breaks: the matched chips' cells and the stones beside the match.
    auto& beside = lists.beside;
    auto& broken = lists.broken;
    if (beside.size() < moves.size()) beside.resize(moves.size());
    if (broken.size() < moves.size()) broken.resize(moves.size());
    for (size_t i = 0; i < moves.size(); ++i) {
        const Rules::Move& move = moves[i];
        if (scan) {
            lists.cells.clear();
            AddMatchedCellsAfterSwap(move, lists.cells);
            scan->BrokenBeside(lists.cells, beside[i]);
        } else {
            beside[i] = Player::StonesBesideMatch(move);
        }
        std::vector<const Field::Slot*>& cells = broken[i];
        cells.assign(beside[i].begin(), beside[i].end());
        for (const auto& content : move.solution.contents)
            if (const Field::ISlotContent* live = content.get()) AddOnce(cells, live->slot.get());
    }
    std::vector<const Session::ILevelGoal*>& open = lists.open;
    GoalsStillOpen(session, open);
    for (const Session::ILevelGoal* goal : open)
        for (size_t i = 0; i < moves.size(); ++i) {
            Rules::Move& move = moves[i];
            for (const auto& content : move.solution.contents)
                if (const Field::ISlotContent* live = content.get())
                    move.solution.potential += goal->GetAssess(live->slot.get());
            for (const Field::Slot* stone : beside[i]) move.solution.potential += goal->GetAssess(stone);
        }
    std::vector<int>& values = lists.values;
    values.clear();
    for (size_t i = 0; i < moves.size(); ++i)
        values.push_back(base[i] + moves[i].solution.potential - before[i]);
    // Targets that grow when left alone: a move that would take the last of them, or would break
    // them (or set off the falls and blasts that reach them) before there are enough, loses value.
    std::vector<const Field::Slot*>& around = lists.around;
    for (size_t i = 0; i < moves.size() && !open.empty(); ++i) {
        // The move's Surroundings, worked out once for all the goals.
        if (scan) {
            SurroundedCells(moves[i], broken[i], lists.cells);
            scan->Around(lists.cells, Player::kReach, around);
        } else {
            around = Player::Surroundings(moves[i], broken[i]);
        }
        for (const Session::ILevelGoal* goal : open) {
            if (goal->WouldStrand(broken[i])) values[i] -= Player::kStranding;
            if (const int early = goal->TakenTooEarly(around)) values[i] -= Player::kTooEarly * early;
        }
    }
    return LowestOfTheLargest(moves, values);
}

}  // namespace

std::optional<size_t> MatchThreeSwapAIPlayer::SelectBest(std::vector<Rules::Move>& moves,
                                                         const Session::SessionInfo& session) {
    return SelectBestMove(moves, session, true);
}

std::optional<size_t> MatchThreeSwapAIPlayer::SelectBestBySlots(std::vector<Rules::Move>& moves,
                                                                const Session::SessionInfo& session) {
    return SelectBestMove(moves, session, false);
}

Engine::Routine MatchThreeSwapAIPlayer::Work(Session::SessionInfo& session) {
    auto* rule = dynamic_cast<Rules::MatchThreeSwapRule*>(session.rule());
    if (!rule) co_return;
    const Selection selection = co_await ChooseSelector();
    if (selection == Selection::None) co_return;
    for (;;) {
        if (rule->GetMode() != Rules::PlayingMode::Wait || Held()) {
            // The frames until the rule waits for a move (and nothing holds the player) pass
            // without resuming this routine.
            co_await Engine::WaitFrameUntil(&MayMove, rule);
            continue;
        }
        // The list is kept from turn to turn, so its moves keep their room.
        std::vector<Rules::Move>& moves = moves_;
        rule->FindMoves(moves);
        // A tutorial may open only some cells: the player chooses among the moves it allows.
        std::erase_if(moves,
                      [](const Rules::Move& move) { return !Allowed(move.from) || !Allowed(move.to); });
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

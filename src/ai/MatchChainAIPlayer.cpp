#include "ai/MatchChainAIPlayer.h"

#include <algorithm>

#include "ai/FieldScan.h"
#include "contents/LineBlast.h"
#include "contents/LineBomb.h"
#include "contents/LockBlock.h"
#include "engine/CastCache.h"
#include "engine/World.h"
#include "field/Slot.h"
#include "rules/MatchChainRule.h"
#include "session/ILevelGoal.h"
#include "session/SessionInfo.h"

namespace Kestrov::AI {

bool MatchChainAIPlayer::IsSuitableFor(const Session::SessionInfo& session) const {
    return Engine::CastCache::Cast<const Rules::MatchChainRule>(session.rule()) != nullptr;
}

namespace {

// How many times a released slot counts for the goals: once, or for a lock once per layer the
// chain's release takes off it.
int ChainHitsOn(const Field::Slot* slot, const std::vector<Field::Slot*>& chain) {
    if (const auto* lock = Engine::CastCache::Cast<const Contents::LockBlock>(slot->GetBlock()))
        return lock->LayersTakenBy(chain);
    return 1;
}

// The cells the line bombs among `slots` reach with their blasts (each once, none of `slots`).
// With a scan, the bombs are read from it; without, from the slots.
std::vector<const Field::Slot*> ChainBlasts(const std::vector<Field::Slot*>& slots, FieldScan* scan) {
    std::vector<const Field::Slot*> reached;
    for (Field::Slot* slot : slots) {
        const Contents::LineBomb* bomb =
            scan ? scan->UnblockedLineBomb(slot)
                 : (slot->GetBlock() ? nullptr : Engine::CastCache::Cast<const Contents::LineBomb>(slot->chip()));
        if (!bomb) continue;
        for (const Field::Slot* cell :
             Contents::LineBlast::PlanGroup(slot->position, slot, bomb->directions.Sides(), bomb->offset))
            if (std::find(slots.begin(), slots.end(), cell) == slots.end() &&
                std::find(reached.begin(), reached.end(), cell) == reached.end())
                reached.push_back(cell);
    }
    return reached;
}

// The lists one selection works with, kept in the world from choice to choice for their room (a
// selection fills each afresh before it reads it).
struct ChainSelectionLists {
    std::vector<Session::ILevelGoal*> open;
    std::vector<int> values;
    std::vector<Kit::int2> cells;
    std::vector<const Field::Slot*> beside;
    FieldScan scan;
};

// The selection of SelectBest (with a scan of the field) or SelectBestBySlots (without).
std::optional<size_t> SelectBestChain(const std::vector<std::vector<Field::Slot*>>& chains,
                                      const std::vector<std::vector<Field::Slot*>>& released,
                                      const Session::SessionInfo& session, bool byScan) {
    ChainSelectionLists& lists = Engine::World::Current().State<ChainSelectionLists>();
    FieldScan* scan = nullptr;
    if (byScan) {
        lists.scan.Read();
        scan = &lists.scan;
    }
    std::vector<Session::ILevelGoal*>& open = lists.open;
    open.clear();
    for (const auto& reference : session.GetGoals())
        if (Session::ILevelGoal* goal = reference.get(); goal && !goal->IsComplete()) open.push_back(goal);
    std::vector<int>& values = lists.values;
    values.clear();
    for (size_t i = 0; i < released.size(); ++i) {
        const std::vector<Field::Slot*>& slots = released[i];
        int value = static_cast<int>(slots.size());
        // What the chain's hits break beside it (ice, stones) counts as the goals value it.
        std::vector<Kit::int2>& cells = lists.cells;
        cells.clear();
        for (const Field::Slot* slot : slots) cells.push_back(slot->position);
        std::vector<const Field::Slot*>& beside = lists.beside;
        if (scan)
            scan->BrokenBeside(cells, beside);
        else
            beside = AIPlayer::BrokenBeside(cells);
        // A line bomb in the chain blasts its lines: what they hit counts too.
        const std::vector<const Field::Slot*> blasted = ChainBlasts(slots, scan);
        value += static_cast<int>(blasted.size());
        for (Session::ILevelGoal* goal : open) {
            for (const Field::Slot* slot : blasted) value += goal->GetAssess(slot);
            for (const Field::Slot* slot : slots)
                value += goal->GetAssess(slot) * ChainHitsOn(slot, chains[i]);
            for (const Field::Slot* slot : beside) value += goal->GetAssess(slot);
        }
        values.push_back(value);
    }
    const std::optional<size_t> largest = AIPlayer::Largest(values);
    if (!largest) return largest;
    // Among chains worth the same, the lowest on the field: the chips above it fall and bring new
    // colours to the cells below (beside the locks at the bottom, say). The chains come top row
    // first, so taking the first of equals would play at the top, where nothing falls.
    auto low = [&](size_t i) {
        int y = chains[i].front()->position.y;
        for (const Field::Slot* slot : chains[i]) y = std::min(y, slot->position.y);
        return y;
    };
    size_t chosen = *largest;
    for (size_t i = *largest + 1; i < values.size(); ++i)
        if (values[i] == values[*largest] && low(i) < low(chosen)) chosen = i;
    return chosen;
}

}  // namespace

std::optional<size_t> MatchChainAIPlayer::SelectBest(const std::vector<std::vector<Field::Slot*>>& chains,
                                                     const std::vector<std::vector<Field::Slot*>>& released,
                                                     const Session::SessionInfo& session) {
    return SelectBestChain(chains, released, session, true);
}

std::optional<size_t> MatchChainAIPlayer::SelectBestBySlots(
    const std::vector<std::vector<Field::Slot*>>& chains,
    const std::vector<std::vector<Field::Slot*>>& released, const Session::SessionInfo& session) {
    return SelectBestChain(chains, released, session, false);
}

Engine::Routine MatchChainAIPlayer::Work(Session::SessionInfo& session) {
    auto* rule = Engine::CastCache::Cast<Rules::MatchChainRule>(session.rule());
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
            chosen = SelectBest(chains, released, session);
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

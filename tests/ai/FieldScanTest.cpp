// The automatic players' choices read from a scan of the field against the same choices asking the
// slots, on the boards the shipped swap and chain levels go through while they are played: the same
// move or chain chosen, the same values, and the same slot lists (what a match breaks beside it,
// what lies around it, the line bombs of a chain) for every move and chain on every board.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>

#include "BuildPaths.h"
#include "ai/AIPlayer.h"
#include "ai/FieldScan.h"
#include "ai/MatchChainAIPlayer.h"
#include "ai/MatchThreeSwapAIPlayer.h"
#include "app/PrototypeCatalogue.h"
#include "app/SimLevelList.h"
#include "app/SimScene.h"
#include "contents/LineBomb.h"
#include "dialogue/SpeechBubble.h"
#include "engine/World.h"
#include "field/Slot.h"
#include "kit/Content.h"
#include "kit/Utils.h"
#include "level/LevelDesign.h"
#include "rules/MatchChainRule.h"
#include "rules/MatchThreeSwapRule.h"
#include "session/SessionInfo.h"

using namespace Kestrov;

namespace {

using SlotList = std::vector<const Field::Slot*>;

std::string Cells(const SlotList& slots) {
    std::string text;
    for (const Field::Slot* slot : slots) text += slot->position.ToString() + " ";
    return text;
}

// The shipped levels of one rule.
std::vector<App::SimLevel> ShippedLevelsOf(const std::string& rule) {
    auto gathered = App::SimLevelList::Gather({}, std::filesystem::path(KESTROV_CONTENT_DIR) / "levels");
    std::vector<App::SimLevel> levels;
    if (gathered)
        for (const App::SimLevel& level : gathered.value())
            if (level.document.find("type=\"" + rule + "\"") != std::string::npos) levels.push_back(level);
    return levels;
}

// One shipped level started in a world of its own, run until its rule first waits for a move.
class ShippedLevel {
public:
    Engine::World world{11};
    App::SimScene scene;
    std::shared_ptr<Session::SessionInfo> session;
    // What else the rule must show before the player moves (the chain rule's stack filled).
    std::function<bool(const Rules::LevelRule&)> ready;

    // False (with a failure) when the level does not start.
    bool Start(const std::string& document) {
        auto catalogue = App::PrototypeCatalogue::LoadDefault();
        if (!catalogue.ok()) {
            ADD_FAILURE() << catalogue.error();
            return false;
        }
        if (!scene.Build(catalogue.value()).ok()) {
            ADD_FAILURE() << "the scene was not built";
            return false;
        }
        Kit::Content::Initialize();
        auto design = Level::LevelDesign::Parse(document);
        if (!design.ok()) {
            ADD_FAILURE() << design.error();
            return false;
        }
        session = std::make_shared<Session::SessionInfo>(design.value());
        session->settings.sBoostersEnable = false;
        session->boosterSelected = true;
        Session::SessionInfo::SetCurrent(session);
        Dialogues::SpeechBubble::autoAcknowledge() = true;
        if (!session->rule()) {
            ADD_FAILURE() << "no rule";
            return false;
        }
        session->rule()->Run();
        return WaitForMove();
    }
    // Runs until the rule waits for a move that nothing holds; false when it does not (the level
    // ended, and may have taken the rule with it).
    bool WaitForMove() {
        Engine::WeakRef<Rules::LevelRule> rule(session->rule());
        return world.RunUntil(
                   [&] {
                       return !rule.get() ||
                              (rule->GetMode() == Rules::PlayingMode::Wait &&
                               !Dialogues::SpeechBubble::AnyWaiting() && (!ready || ready(*rule)));
                   },
                   30) &&
               rule.get();
    }
    // Runs until the rule has left Wait (the move was taken) and waits again.
    bool WaitForNextMove() {
        Engine::WeakRef<Rules::LevelRule> rule(session->rule());
        if (!world.RunUntil([&] { return !rule.get() || rule->GetMode() != Rules::PlayingMode::Wait; }, 5) ||
            !rule.get())
            return false;
        return WaitForMove();
    }
};

// Draws below a bound: the moves of the run that are not the best one (more boards than the best
// player alone would reach) and the cell lists asked about.
class Draw {
public:
    explicit Draw(uint32_t seed) : random_(seed) {}
    uint32_t operator()(uint32_t bound) { return static_cast<uint32_t>(random_() % bound); }

private:
    std::mt19937 random_;
};

// Cell lists as the selectors ask about them: a cell and its right and top neighbours, and a few
// cells at random, some of them off the field.
std::vector<std::vector<Kit::int2>> CellListsOnTheField(Draw& next) {
    std::vector<std::vector<Kit::int2>> lists;
    for (const Field::Slot* slot : Field::Slot::allActive())
        lists.push_back({slot->position, slot->position + Kit::int2::right, slot->position + Kit::int2::up});
    const auto& slots = Field::Slot::allActive().values();
    for (int i = 0; i < 8 && !slots.empty(); ++i) {
        std::vector<Kit::int2> cells;
        for (int j = 0, n = 1 + static_cast<int>(next(6)); j < n; ++j)
            cells.push_back(slots[next(static_cast<uint32_t>(slots.size()))]->position +
                            Kit::int2{static_cast<int>(next(7)) - 3, static_cast<int>(next(7)) - 3});
        lists.push_back(cells);
    }
    return lists;
}

// The scan's lists for the cell lists against the slots' own: BrokenBeside and the cells around.
void ExpectScanListsAsTheSlots(AI::FieldScan& scan, Draw& next) {
    SlotList fromScan;
    for (const std::vector<Kit::int2>& cells : CellListsOnTheField(next)) {
        scan.BrokenBeside(cells, fromScan);
        EXPECT_EQ(Cells(fromScan), Cells(AI::AIPlayer::BrokenBeside(cells)));
        scan.Around(cells, AI::MatchThreeSwapAIPlayer::kReach, fromScan);
        SlotList around;
        for (const Kit::int2& cell : cells)
            for (int dx = -2; dx <= 2; ++dx)
                for (int dy = -2; dy <= 2; ++dy)
                    if (const Field::Slot* slot = Field::Slot::allActive().Find(cell + Kit::int2{dx, dy});
                        slot && std::find(around.begin(), around.end(), slot) == around.end())
                        around.push_back(slot);
        EXPECT_EQ(Cells(fromScan), Cells(around));
    }
}

}  // namespace

TEST(FieldScanOnShippedLevels, TheSwapPlayerChoosesAsWhenItAsksTheSlots) {
    const std::vector<App::SimLevel> levels = ShippedLevelsOf("MatchThreeSwapRule");
    ASSERT_GE(levels.size(), 20u);
    Draw next(5);
    size_t boards = 0, moves = 0, stones = 0, around = 0;
    for (const App::SimLevel& level : levels) {
        SCOPED_TRACE(level.file);
        ShippedLevel play;
        if (!play.Start(level.document)) continue;
        auto* rule = dynamic_cast<Rules::MatchThreeSwapRule*>(play.session->rule());
        ASSERT_NE(rule, nullptr);
        for (int turn = 0; turn < 6; ++turn) {
            std::vector<Rules::Move> found = rule->FindMoves();
            std::erase_if(found, [](const Rules::Move& move) {
                return !AI::MatchThreeSwapAIPlayer::Allowed(move.from) ||
                       !AI::MatchThreeSwapAIPlayer::Allowed(move.to);
            });
            if (found.empty()) break;
            ++boards;
            AI::FieldScan scan;
            ExpectScanListsAsTheSlots(scan, next);
            for (const Rules::Move& move : found) {
                const SlotList beside = AI::MatchThreeSwapAIPlayer::StonesBesideMatch(move);
                EXPECT_EQ(Cells(AI::MatchThreeSwapAIPlayer::StonesBesideMatch(move, scan)), Cells(beside));
                SlotList fromScan;
                AI::MatchThreeSwapAIPlayer::Surroundings(move, beside, scan, fromScan);
                const SlotList bySlots = AI::MatchThreeSwapAIPlayer::Surroundings(move, beside);
                EXPECT_EQ(Cells(fromScan), Cells(bySlots));
                stones += beside.size();
                around += bySlots.size();
            }
            moves += found.size();
            std::vector<Rules::Move> scanned = found;
            std::vector<Rules::Move> walked = found;
            const auto chosen = AI::MatchThreeSwapAIPlayer::SelectBest(scanned, *play.session);
            ASSERT_EQ(chosen, AI::MatchThreeSwapAIPlayer::SelectBestBySlots(walked, *play.session));
            ASSERT_TRUE(chosen.has_value());
            for (size_t i = 0; i < found.size(); ++i)
                EXPECT_EQ(scanned[i].solution.potential, walked[i].solution.potential) << "move " << i;
            // The best move mostly, now and then another, as a person might.
            const Rules::Move& move =
                next(3) == 0 ? found[next(static_cast<uint32_t>(found.size()))] : found[*chosen];
            rule->StartRoutine(rule->SwapByPlayerRoutine(Field::Slot::allActive().Find(move.from),
                                                         Field::Slot::allActive().Find(move.to)));
            if (!play.WaitForNextMove()) break;
        }
    }
    // The boards held stones beside matches and slots around them, so the lists were compared.
    EXPECT_GE(boards, 150u);
    EXPECT_GT(stones, 0u);
    EXPECT_GT(around, moves);
}

TEST(FieldScanOnShippedLevels, TheChainPlayerChoosesAsWhenItAsksTheSlots) {
    const std::vector<App::SimLevel> levels = ShippedLevelsOf("MatchChainRule");
    ASSERT_GE(levels.size(), 4u);
    Draw next(9);
    size_t boards = 0, bombs = 0;
    for (const App::SimLevel& level : levels) {
        SCOPED_TRACE(level.file);
        ShippedLevel play;
        play.ready = [](const Rules::LevelRule& rule) {
            return !static_cast<const Rules::MatchChainRule&>(rule).IsFillingStack();
        };
        if (!play.Start(level.document)) continue;
        auto* rule = dynamic_cast<Rules::MatchChainRule*>(play.session->rule());
        ASSERT_NE(rule, nullptr);
        for (int turn = 0; turn < 10; ++turn) {
            const std::vector<AI::MatchChainAIPlayer::Chain> chains = rule->FindChains();
            if (chains.empty()) break;
            ++boards;
            std::vector<std::vector<Field::Slot*>> released;
            for (const auto& chain : chains) released.push_back(rule->ReleasedBy(chain));
            AI::FieldScan scan;
            ExpectScanListsAsTheSlots(scan, next);
            for (const auto& slots : released) {
                std::vector<Kit::int2> cells;
                for (const Field::Slot* slot : slots) {
                    cells.push_back(slot->position);
                    const auto* bomb =
                        slot->GetBlock() ? nullptr : dynamic_cast<const Contents::LineBomb*>(slot->chip());
                    EXPECT_EQ(scan.UnblockedLineBomb(slot), bomb) << slot->position.ToString();
                    bombs += bomb != nullptr;
                }
                SlotList fromScan;
                scan.BrokenBeside(cells, fromScan);
                EXPECT_EQ(Cells(fromScan), Cells(AI::AIPlayer::BrokenBeside(cells)));
            }
            const auto chosen = AI::MatchChainAIPlayer::SelectBest(chains, released, *play.session);
            ASSERT_EQ(chosen, AI::MatchChainAIPlayer::SelectBestBySlots(chains, released, *play.session));
            ASSERT_TRUE(chosen.has_value());
            const auto& chain =
                next(3) == 0 ? chains[next(static_cast<uint32_t>(chains.size()))] : chains[*chosen];
            if (!rule->MakeChain(chain) || !play.WaitForNextMove()) break;
        }
    }
    EXPECT_GE(boards, 20u);
    EXPECT_GT(bombs, 0u) << "line bombs were among the chains";
}

/*
 * Checks what the different completion bonuses do with the moves left, by running the bonus stage
 * directly instead of playing up to a win. The tests build a small level that names a bonus and a
 * number of moves, run one or more stages, and then read the live bonus object and the session's
 * counters. A stage that had moves to spend answers Gravity, so the field can settle, and one with
 * nothing left to do answers YouWin. The bonus object is looked up after a stage has run.
 */
#include <gtest/gtest.h>

#include "contents/IBomb.h"
#include "contents/RegisterBombContents.h"
#include "session/AirstrikeBonus.h"
#include "session/AutoPlayBonus.h"
#include "session/BombsBonus.h"
#include "session/CollectionFlight.h"
#include "session/SessionAssistantTestWorld.h"

using namespace Kestrov;
using namespace Kestrov::SessionTests;
using GoalTests::Goal;
using GoalTests::Param;
using Rules::PlayingMode;

namespace {

// Asks for 500 chips, so the goal stays far off. The stages run because the tests start them, not
// because the level was won.
const std::string kFarGoal = Goal("CollectSimpleChip", Param("count", 500));

// Wraps the stage in a routine of its own, so that a test can start it on the rule and poll its
// handle. The playing mode the stage answers with is dropped.
Engine::Routine OneBonusStage() { co_await Session::CompleteBonus::BonusStage(); }

template <class T>
T* LiveBonus() {
    // Takes the first live object of the type, or null when there is none, which is why callers
    // assert the result before reading it.
    auto list = Kit::ILiveContent::GetAll<T>();
    return list.empty() ? nullptr : list.front();
}

TEST(CompleteBonusTest, TheAirStrikeSpendsUpToEightMovesAPassUntilNoneIsLeft) {
    struct Case {
        // `stages` has one entry more than `rockets`, because the closing YouWin stage launches
        // nothing.
        int moves;
        std::vector<PlayingMode> stages;
        std::vector<size_t> rockets;  // Rockets of each pass.
    };
    const std::vector<Case> cases = {
        {3, {PlayingMode::Gravity, PlayingMode::YouWin}, {3}},
        {20,
         {PlayingMode::Gravity, PlayingMode::Gravity, PlayingMode::Gravity, PlayingMode::YouWin},
         {8, 8, 4}},
        {0, {PlayingMode::YouWin}, {}},
    };
    for (const Case& c : cases) {
        SessionAssistantTestWorld t;
        t.Build(SwapLevel(Board(), kFarGoal, "AirstrikeBonus", c.moves));
        std::vector<size_t> rockets;
        std::vector<PlayingMode> stages;
        // Ten passes are more than the longest case needs, which is four. The limit ends the loop
        // if a bonus keeps answering Gravity, and the comparison below then fails.
        for (int pass = 0; pass < 10; ++pass) {
            auto given = t.RunBonusStages(1);
            ASSERT_EQ(given.size(), 1u);
            stages.push_back(given.front());
            if (given.front() != PlayingMode::Gravity) break;
            auto* bonus = LiveBonus<Session::AirstrikeBonus>();
            ASSERT_NE(bonus, nullptr);
            // `lastTargets` describes the latest pass, so its size is taken before the next stage
            // runs. For 20 moves the sizes are 8, 8 and 4.
            rockets.push_back(bonus->lastTargets.size());
        }
        EXPECT_EQ(stages, c.stages) << c.moves << " moves";
        EXPECT_EQ(rockets, c.rockets) << c.moves << " moves";
        EXPECT_EQ(t.session()->GetMovesCount(), 0);
        // This holds for the case with 0 moves too: the bonus object is created even when its
        // first stage wins at once.
        EXPECT_EQ(Kit::ILiveContent::Count<Session::AirstrikeBonus>(), 1)
            << "one bonus for the whole session";
        if (c.moves > 0) {
            EXPECT_GT(t.session()->GetScore(), 0) << "the impacts destroyed chips";
        }
    }
}

TEST(CompleteBonusTest, RocketsHitTheCellsFurthestUpAndRightFirst) {
    SessionAssistantTestWorld t;
    t.Build(SwapLevel(Board(), kFarGoal, "AirstrikeBonus", 6));
    t.RunBonusStages(1);
    auto* bonus = LiveBonus<Session::AirstrikeBonus>();
    ASSERT_NE(bonus, nullptr);
    ASSERT_EQ(bonus->lastTargets.size(), 6u);
    // Compares neighbours by the sum x + y, which must not grow from one launch to the next. A
    // target at (4, 3) with sum 7 may come before (2, 4) with sum 6, and equal sums may come in
    // either order.
    for (size_t i = 1; i < bonus->lastTargets.size(); ++i) {
        const Kit::int2 a = bonus->lastTargets[i - 1], b = bonus->lastTargets[i];
        EXPECT_GE(a.x + a.y, b.x + b.y) << "launch " << i;
    }
}

TEST(CompleteBonusTest, AutomaticPlayWithoutAnySwapTurnsEveryMoveIntoTenPoints) {
    SessionAssistantTestWorld t;
    // Four colours on four cells: no swap and no reshuffle can ever make a match.
    t.Build(SwapLevel({"RG", "BY"}, kFarGoal, "AutoPlayBonus", 5));
    const int score = t.session()->GetScore();
    // Time is read from the game clock, so the tenfold time scale checked below does not shorten
    // the measured span.
    const double start = t.world.clock().time();
    auto stages = t.RunBonusStages();
    EXPECT_EQ(stages, (std::vector<PlayingMode>{PlayingMode::Gravity, PlayingMode::YouWin}));
    // Five moves at ten points each give 50. They are spent within a single stage, which is why
    // one Gravity comes before the win.
    EXPECT_EQ(t.session()->GetScore() - score, 50);
    EXPECT_EQ(t.session()->GetMovesCount(), 0);
    EXPECT_FLOAT_EQ(t.world.clock().timeScale(), 10) << "the game runs ten times faster";
    const double elapsed = t.world.clock().time() - start;
    // Five moves 0.1 apart take 0.5, less a small allowance for rounding in the summed frame
    // times. The upper bound leaves room for extra frames.
    EXPECT_GE(elapsed, 0.5 - 1e-6) << "0.1 game seconds between the moves";
    EXPECT_LT(elapsed, 1.5);
}

TEST(CompleteBonusTest, AutomaticPlayPlaysTheBestSwapAndSuitsOnlyTheSwapRule) {
    SessionAssistantTestWorld t;
    t.Build(SwapLevel(Board(), kFarGoal, "AutoPlayBonus", 6));
    auto stages = t.RunBonusStages(1);
    auto* bonus = LiveBonus<Session::AutoPlayBonus>();
    ASSERT_NE(bonus, nullptr);
    // Where a swap exists, the pass makes that one swap and hands over to the cascade, instead of
    // using up the moves as on the board without matches.
    EXPECT_EQ(stages, (std::vector<PlayingMode>{PlayingMode::Gravity}));
    EXPECT_EQ(bonus->swaps, 1);
    EXPECT_LE(t.session()->GetMovesCount(), 5) << "the pass spends a move";
    EXPECT_TRUE(bonus->IsCompatibleWith(t.rule()));
    EXPECT_FALSE(bonus->IsCompatibleWith(nullptr));
    EXPECT_TRUE(bonus->SuitsRule(t.rule()));
    EXPECT_FALSE(bonus->SuitsRule(nullptr)) << "the bonus answers through its rule-exclusive interface";
}

TEST(CompleteBonusTest, ABombsBonusWithoutBombTypesIsCompleteAtOnce) {
    SessionAssistantTestWorld t;
    t.Build(SwapLevel(Board(), kFarGoal, "EmptyBombsBonus", 10));
    // There is no Gravity stage first, since nothing on the field was changed and there is nothing
    // to settle.
    EXPECT_EQ(t.RunBonusStages(), (std::vector<PlayingMode>{PlayingMode::YouWin}));
    EXPECT_EQ(t.session()->GetMovesCount(), 10) << "no move is spent";
}

TEST(CompleteBonusTest, BombsArePlacedOnePerMoveAndSetOffWithTheOnesAlreadyThere) {
    SessionAssistantTestWorld t;
    t.Build(SwapLevel(Board(), kFarGoal, "BombsBonus", 3));
    // A bomb that stood on the field before the bonus.
    ASSERT_NE(t.field->Add("TestBomb", Kit::int2{0, 0}, Level::ItemColor::Unknown), nullptr);
    auto stages = t.RunBonusStages();
    EXPECT_EQ(stages, (std::vector<PlayingMode>{PlayingMode::Gravity, PlayingMode::YouWin}));
    auto* bonus = LiveBonus<Session::BombsBonus>();
    ASSERT_NE(bonus, nullptr);
    EXPECT_EQ(bonus->placed, 3);
    // This is only a lower bound on the bombs the bonus set off. That none is left over is shown
    // by the empty `FindPowerups` below.
    EXPECT_GE(bonus->setOff, 1);
    EXPECT_TRUE(bonus->FindPowerups().empty()) << "every bomb went off, the old one too";
    EXPECT_EQ(t.session()->GetMovesCount(), 0);
}

TEST(CompleteBonusTest, BombsOfOtherKindsOnTheFieldGoOffWithThePlacedOnes) {
    SessionAssistantTestWorld t;
    // The bomb kinds must be registered before the field is asked to add them by name.
    Contents::RegisterBombContents(*t.content);
    t.Build(SwapLevel(Board(), kFarGoal, "BombsBonus", 2));
    // Bombs the bonus never places (its kind is TestBomb), standing on the field before it starts.
    for (const char* kind : {"SimpleBomb", "HorizontalBomb"})
        ASSERT_NE(t.field->Add(kind, nullptr, Level::ItemColor::Unknown), nullptr) << kind;
    EXPECT_EQ(t.RunBonusStages(), (std::vector<PlayingMode>{PlayingMode::Gravity, PlayingMode::YouWin}));
    auto* bonus = LiveBonus<Session::BombsBonus>();
    ASSERT_NE(bonus, nullptr);
    EXPECT_EQ(bonus->placed, 2);
    EXPECT_GE(bonus->setOff, 3) << "the two old bombs and at least one new one";
    // Searches the live slot contents directly rather than through the bonus, so bombs of kinds it
    // does not place are counted as well. The `exists()` test leaves out contents that are already
    // gone but still listed.
    EXPECT_EQ(Kit::ILiveContent::Count<Field::ISlotContent>([](Field::ISlotContent* c) {
                  return c->exists() && dynamic_cast<Contents::IBomb*>(c);
              }),
              0)
        << "no bomb is left on the field";
}

TEST(CompleteBonusTest, BombsFlyFromTheMovesCounterWhenThereIsOne) {
    SessionAssistantTestWorld t;
    Level::LevelParameter types("bombTypes");
    types.Text = "TestBomb";
    Level::LevelParameter effect("nodeEffect");
    effect.Text = "BombFlight";
    // Registers a second entry of the class `BombsBonus` under its own name, with a flight effect
    // added to its parameters. This has to come before `Build`, whose level refers to the bonus by
    // that name.
    Session::RegisterBonusContents(*t.content, {{"FlyingBombsBonus", "BombsBonus", {types, effect}}});
    Engine::GameObject* counter = Engine::GameObject::Create("Moves");
    counter->SetTag("MovesCounter");
    counter->SetPosition({-3, 6, 0});
    t.Build(SwapLevel(Board(), kFarGoal, "FlyingBombsBonus", 4));
    // The stage is started by hand because `RunBonusStages` would return after the flights are
    // over. Here the test can stop after a few frames and look.
    Engine::RoutineHandle handle = t.rule()->StartRoutine(OneBonusStage());
    t.world.RunFrames(4);
    // Counted while the stage is still running and checked after it, because the flights are gone
    // by the time it ends.
    const int flightsSeen = Kit::ILiveContent::Count<Session::CollectionFlight>();
    ASSERT_TRUE(t.world.RunUntil([&] { return !t.world.scheduler().IsRunning(handle); }, 30));
    EXPECT_GE(flightsSeen, 1) << "the bombs were on their way";
    auto* bonus = LiveBonus<Session::BombsBonus>();
    ASSERT_NE(bonus, nullptr);
    EXPECT_EQ(bonus->placed, 4);
    EXPECT_TRUE(bonus->FindPowerups().empty());
}

TEST(CompleteBonusTest, ABombsPassWithoutAPlainChipSpendsTheRemainingMoves) {
    SessionAssistantTestWorld t;
    std::string stones;
    for (int x = 0; x < 3; ++x) stones += GoalTests::Cell(x, 0, GoalTests::Chip("StoneChip"));
    std::string document = SwapLevel({"RRR"}, kFarGoal, "BombsBonus", 6);
    // The 7 is the length of `<slots>`, so `from` points just behind the opening tag. The
    // replacement swaps the three plain chips for stones and keeps both tags.
    const size_t from = document.find("<slots>") + 7, to = document.find("</slots>");
    document.replace(from, to - from, stones);
    t.Build(document);
    // With stones alone there is no chip to turn into a bomb. The stage still has to use up the
    // six moves, so that the next one finds none and wins.
    EXPECT_EQ(t.RunBonusStages(), (std::vector<PlayingMode>{PlayingMode::Gravity, PlayingMode::YouWin}));
    EXPECT_EQ(t.session()->GetMovesCount(), 0);
}

}  // namespace

/*
 * Plays level files from the content folder from start to finish and checks that the attempt is
 * booked once, with the page matching its result. The suite runs one case per level file: it loads
 * the file, compares goals and bonus with the expected ones, lets a greedy player make the swaps
 * and then runs the attempt to its end. Both a win and a loss are accepted, so the cases do not
 * depend on how hard a level is.
 */
#include "BuildPaths.h"
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Resources.h"
#include "session/SessionAssistantTestWorld.h"
#include "session/TimerGoal.h"

using namespace Kestrov;
using namespace Kestrov::SessionTests;
using Rules::PlayingMode;

namespace {

std::string ShippedLevel(const std::string& file) {
    auto text = Engine::Resources::ReadFile(std::string(KESTROV_CONTENT_DIR) + "/levels/" + file);
    // EXPECT is used because gtest's ASSERT macros need a function returning void. A missing file
    // is reported by name, and the empty text then goes on to the caller.
    EXPECT_TRUE(text.has_value()) << file;
    return text.value_or("");
}

// Plays the move the swap rule values most until the attempt ends (or `moves` were played).
void PlayToTheEnd(SessionAssistantTestWorld& t, int moves = 60) {
    for (int move = 0; move < moves && t.rule(); ++move) {
        auto* rule = dynamic_cast<Rules::MatchThreeSwapRule*>(t.rule());
        ASSERT_NE(rule, nullptr);
        auto found = rule->FindMoves();
        ASSERT_FALSE(found.empty()) << Field::FieldPicture::Draw();
        // On equal values `max_element` returns the first move found, so the choice follows the
        // order `FindMoves` gives.
        auto best = std::max_element(found.begin(), found.end(),
                                     [](const auto& a, const auto& b) { return a.potencial < b.potencial; });
        // The step between the two cells decides the side: from (3, 2) to (2, 2) it is (-1, 0),
        // hence `Left`.
        const Kit::int2 d = best->to - best->from;
        rule->SwapByPlayer(Field::Slot::HasSlot(best->from), d.x > 0   ? Kit::Side::Right
                                                             : d.x < 0 ? Kit::Side::Left
                                                             : d.y > 0 ? Kit::Side::Top
                                                                       : Kit::Side::Bottom);
        // The chips glide for a while; the move is decided when they stop.
        t.world.RunFrames(2);
        ASSERT_TRUE(t.world.RunUntil([&] { return !t.rule() || !rule->swaping; }, 5));
        ASSERT_TRUE(t.WaitForPlayer(120));
    }
}

// `number` goes into the generated test name and nowhere else. The statistics are looked up by the
// level the session itself reports.
struct LevelCase {
    const char* file;
    int number;
    std::vector<std::string> goals;  // Goal prototypes the attempt plays with.
    const char* bonus;
};

class ShippedGoalLevel : public ::testing::TestWithParam<LevelCase> {};

TEST_P(ShippedGoalLevel, StartsWithItsGoalsAndBonusAndIsBookedWhenPlayedOut) {
    const LevelCase& c = GetParam();
    SessionAssistantTestWorld t;
    t.Start(ShippedLevel(c.file));
    std::vector<std::string> goals;
    // Null entries are skipped. The names are then compared as a list, so the order of the goals
    // in the level counts as well.
    for (auto& goal : t.session()->GetGoals())
        if (goal.get()) goals.push_back(Session::ILevelGoal::PrototypeName(goal.get()));
    EXPECT_EQ(goals, c.goals) << c.file;
    EXPECT_EQ(t.session()->design().bonus, c.bonus);
    // The design holds the bonus as a plain name, so a misspelt one would pass the comparison
    // above and is caught by this lookup.
    EXPECT_NE(Kit::Content::GetPrototype<Session::CompleteBonus>(c.bonus), nullptr)
        << "the named bonus is registered";
    EXPECT_FALSE(t.session()->IsCompleteTarget()) << c.file;
    t.rule()->movesOfferCount = 0;  // No extra moves: running out of moves loses at once.

    PlayToTheEnd(t);
    ASSERT_TRUE(t.RunToEnd()) << c.file;
    const auto& statistic = t.Statistic(t.session()->level());
    EXPECT_EQ(statistic.totalCount, 1);
    // Together with the total of 1, this means the attempt was booked either as won or as lost,
    // not as both and not as neither.
    EXPECT_EQ(statistic.successedCount + statistic.failedCount, 1);
    EXPECT_EQ(t.pages->GetCurrentPage(), statistic.successedCount ? "YouWin" : "YouLose");
}

INSTANTIATE_TEST_SUITE_P(
    Levels, ShippedGoalLevel,
    ::testing::Values(LevelCase{"041.xml", 410, {"CollectSimpleChip"}, "AirstrikeBonus"},
                      LevelCase{"042.xml", 420, {"ColorCollectionGoal"}, "BombsBonus"},
                      LevelCase{"043.xml", 430, {"StarsGoal"}, "AutoPlayBonus"},
                      LevelCase{"044.xml", 440, {"CollectSimpleChip", "TimerGoal"}, "AirstrikeBonus"},
                      LevelCase{"045.xml", 450, {"ColorCollectionGoal", "TimerGoal"}, "BombsBonus"}),
    [](const auto& info) { return std::string("Level") + std::to_string(info.param.number); });

}  // namespace

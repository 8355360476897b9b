#include <gtest/gtest.h>

#include <algorithm>

#include "ai/AIPlayer.h"
#include "ai/MatchClickAIPlayer.h"
#include "ai/MatchThreeSwapAIPlayer.h"
#include "app/PrototypeCatalogue.h"
#include "app/SimQuestionAnswerer.h"
#include "app/SimScene.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "field/ISlotContent.h"
#include "field/Slot.h"
#include "kit/Content.h"
#include "level/LevelAssistant.h"
#include "level/LevelDesign.h"
#include "meta/Question.h"
#include "rules/MatchThreeSwapRule.h"
#include "session/ILevelGoal.h"
#include "session/SessionInfo.h"

using namespace Kestrov;

namespace {

// A goal that values only the cells of column 0 (100 each), complete when told so.
class ColumnGoal : public Session::ILevelGoal {
    KESTROV_COMPONENT(ColumnGoal)
public:
    bool complete = false;
    bool IsComplete() override { return complete; }
    std::vector<Session::TargetCounter*> GetCurrentCounters(Session::SessionInfo&) override { return {}; }
    std::vector<Session::TargetCounter*> GetPreviewCounters(ILevelGoal*, const Level::LevelDesign&,
                                                            const Level::LevelGoalInfo&,
                                                            PreviewType) override {
        return {};
    }
    void ShowValue(Session::TargetCounter*) override {}
    int GetAssess(const Field::Slot* slot) const override { return slot && slot->position.x == 0 ? 100 : 0; }
    void Serialize(pugi::xml_node) const override {}
    void Deserialize(pugi::xml_node, Level::LevelGoalInfo&) const override {}
    std::string_view TypeName() const override { return "ColumnGoal"; }
};

// A 5 x 5 field with fixed colours, top row first, with generators on the top row; 'L' is a lava
// chip, 'S' a stone. The goal's parameters go inside its element.
std::string PictureLevel(const std::vector<std::string>& rows, const std::string& goal,
                         const std::string& goalParameters = "") {
    const std::string letters = "RGBYPO";
    std::string slots;
    const int height = static_cast<int>(rows.size());
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < static_cast<int>(rows[static_cast<size_t>(row)].size()); ++x) {
            const char letter = rows[static_cast<size_t>(row)][static_cast<size_t>(x)];
            const int color = static_cast<int>(letters.find(letter));
            const std::string chip =
                letter == 'L'   ? "<c name=\"LavaChip\" type=\"0\"/>"
                : letter == 'S' ? "<c name=\"StoneChip\" type=\"0\"/>"
                                : "<c name=\"SimpleChip\" type=\"0\"><p name=\"color\" value=\"0\" color=\"" +
                                      std::to_string(color) + "\"/></c>";
            slots += "<slot position=\"(" + std::to_string(x) + ", " + std::to_string(height - 1 - row) +
                     ")\">" + chip + (row == 0 ? "<c name=\"Generator\" type=\"2\"/>" : "") + "</slot>";
        }
    return "<level type=\"MatchThreeSwapRule\" bonus=\"\" number=\"1\" deep=\"0\" deepHeight=\"12\" "
           "color=\"4\" "
           "r_colors=\"0\" size=\"(" +
           std::to_string(rows[0].size()) + ", " + std::to_string(height) +
           ")\" star1=\"10\" star2=\"20\" star3=\"30\" moves=\"20\" path=\"\"><parameters/><goals><goal "
           "type=\"" +
           goal + "\">" + goalParameters + "</goal></goals><extensions/><slots>" + slots + "</slots></level>";
}

const std::vector<std::string> kField = {
    "RGBYR",  //
    "GRYBG",  //
    "BYRGY",  //
    "RBGRB",  //
    "GRBYG",  //
};

class AIPlayerWorld : public testing::Test {
protected:
    Engine::World world{5};
    App::SimScene scene;
    std::shared_ptr<Session::SessionInfo> session;
    Rules::MatchThreeSwapRule* rule = nullptr;

    void SetUp() override {
        auto catalogue =
            App::PrototypeCatalogue::LoadFile(Engine::Resources::DefaultRoot() / "prototypes.xml");
        ASSERT_TRUE(catalogue.ok()) << catalogue.error();
        ASSERT_TRUE(scene.Build(catalogue.value()).ok());
        scene.content->CreatePrototype("ColumnGoal", "Goals")->AddComponent<ColumnGoal>();
        Kit::Content::Initialize();
    }
    // Starts the level and runs until the rule first waits for the player.
    void Start(const std::string& document) {
        auto design = Level::LevelDesign::Parse(document);
        ASSERT_TRUE(design.ok()) << design.error();
        session = std::make_shared<Session::SessionInfo>(design.value());
        session->settings.sBoostersEnable = false;
        Session::SessionInfo::SetCurrent(session);
        rule = dynamic_cast<Rules::MatchThreeSwapRule*>(session->rule());
        ASSERT_NE(rule, nullptr);
        rule->Run();
        ASSERT_TRUE(world.RunUntil([&] { return rule->GetMode() == Rules::PlayingMode::Wait; }, 30));
    }
    ColumnGoal* Goal() const {
        auto goals = Kit::ILiveContent::GetAll<ColumnGoal>();
        return goals.empty() ? nullptr : goals.front();
    }
};

TEST(AIPlayerLargest, TakesTheFirstElementThatBeatsAllBeforeIt) {
    EXPECT_EQ(AI::AIPlayer::Largest({}), std::nullopt);
    EXPECT_EQ(AI::AIPlayer::Largest({4}), 0u);
    EXPECT_EQ(AI::AIPlayer::Largest({3, 5, 5, 1}), 1u);  // A tie goes to the earlier one.
    EXPECT_EQ(AI::AIPlayer::Largest({2, 2, 2}), 0u);
    EXPECT_EQ(AI::AIPlayer::Largest({-3, -1, -2}), 1u);
    EXPECT_EQ(AI::AIPlayer::Largest({1, 2, 3}), 2u);
}

TEST_F(AIPlayerWorld, TheRegistryHoldsOnePlayerPerClassAndTheSwapRuleGetsTheSwapPlayer) {
    const auto& players = AI::AIPlayer::players();
    ASSERT_EQ(players.size(), 3u);
    EXPECT_EQ(&players, &AI::AIPlayer::players());
    Start(PictureLevel(kField, "ColumnGoal"));
    auto player = AI::AIPlayer::Create(*session);
    ASSERT_NE(player, nullptr);
    EXPECT_NE(dynamic_cast<AI::MatchThreeSwapAIPlayer*>(player.get()), nullptr);
    EXPECT_NE(player.get(), players[1].get());  // A new instance, not the registry's.
    // A session without a rule suits no player.
    Session::SessionInfo empty;
    EXPECT_EQ(AI::AIPlayer::Create(empty), nullptr);
}

TEST_F(AIPlayerWorld, TheCataloguesTestRunAttachesThePlayerWhenTheLevelStarts) {
    AI::AIPlayer::InstallCatalogueHook();
    world.preferences().SetInt(Level::LevelAssistant::kTestLevelAIKey, 1);
    Level::LevelAssistant::RunAI();
    EXPECT_FALSE(world.preferences().HasKey(Level::LevelAssistant::kTestLevelAIKey));
    Start(PictureLevel(kField, "ColumnGoal"));
    // The player asked its question, was answered "best" and plays.
    ASSERT_TRUE(world.RunUntil([&] { return session->swapEvent >= 2; }, 10));
    EXPECT_EQ(Meta::Question::main()->title, "AI");
}

// The move the best player must take for these values: the largest, and among equals the lowest on the
// field (then the first listed).
size_t BestOf(const std::vector<Rules::Move>& moves, const std::vector<int>& values) {
    size_t chosen = 0;
    auto low = [&](size_t i) { return std::min(moves[i].from.y, moves[i].to.y); };
    for (size_t i = 1; i < values.size(); ++i)
        if (values[i] > values[chosen] || (values[i] == values[chosen] && low(i) < low(chosen))) chosen = i;
    return chosen;
}

TEST_F(AIPlayerWorld, TheBestMoveAddsTheOpenGoalsAssessmentsOfTheMatchedCells) {
    Start(PictureLevel(kField, "ColumnGoal"));
    std::vector<Rules::Move> moves = rule->FindMoves();
    ASSERT_GE(moves.size(), 2u);
    std::vector<int> expected, values;
    for (const auto& move : moves) {
        int assessed = 0;
        for (const auto& content : move.solution.contents)
            if (content.get() && content->slot.get()) assessed += content->slot->position.x == 0 ? 100 : 0;
        expected.push_back(move.solution.potential + assessed);
        values.push_back(std::max(move.potencial, move.solution.potential) + assessed);
    }
    std::vector<Rules::Move> scored = moves;
    const auto chosen = AI::MatchThreeSwapAIPlayer::SelectBest(scored, *session);
    ASSERT_TRUE(chosen.has_value());
    for (size_t i = 0; i < scored.size(); ++i) EXPECT_EQ(scored[i].solution.potential, expected[i]) << i;
    EXPECT_EQ(*chosen, BestOf(moves, values));
    bool touchesColumnZero = false;
    for (const auto& content : scored[*chosen].solution.contents)
        touchesColumnZero |= content.get() && content->slot->position.x == 0;
    EXPECT_TRUE(touchesColumnZero);

    // With every goal complete the moves' own worth decides.
    Goal()->complete = true;
    std::vector<Rules::Move> plain = moves;
    std::vector<int> potentials, own;
    for (const auto& move : moves) {
        potentials.push_back(move.solution.potential);
        own.push_back(std::max(move.potencial, move.solution.potential));
    }
    EXPECT_EQ(AI::MatchThreeSwapAIPlayer::SelectBest(plain, *session), BestOf(moves, own));
    for (size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(plain[i].solution.potential, potentials[i]);
}

// Judged by its solution alone a mix of two special chips is worth nothing, and ties went to the top
// of the field where nothing falls: that "best" player lost to the random one on most levels.
TEST_F(AIPlayerWorld, TheBestMoveSetsOffABombMixAndPlaysLowAmongEquals) {
    Start(PictureLevel(kField, "ColumnGoal"));
    Goal()->complete = true;
    std::vector<Rules::Move> moves = rule->FindMoves();
    ASSERT_GE(moves.size(), 2u);
    // Equal plain matches: the lowest is taken.
    int lowest = 1 << 20, top = -1;
    std::vector<int> worth;
    for (const auto& move : moves) worth.push_back(std::max(move.potencial, move.solution.potential));
    const int most = *std::max_element(worth.begin(), worth.end());
    for (size_t i = 0; i < moves.size(); ++i)
        if (worth[i] == most) {
            lowest = std::min(lowest, std::min(moves[i].from.y, moves[i].to.y));
            top = std::max(top, std::min(moves[i].from.y, moves[i].to.y));
        }
    std::vector<Rules::Move> copy = moves;
    const auto plain = AI::MatchThreeSwapAIPlayer::SelectBest(copy, *session);
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(std::min(moves[*plain].from.y, moves[*plain].to.y), lowest) << "the best moves span rows " << lowest
                                                                           << " to " << top;
    // A mix move, as the rule lists it (worth 1000, its solution the two chips), beats every match.
    Rules::Move mix = moves.back();
    mix.potencial = 1000;
    mix.solution = Rules::Solution{};
    moves.push_back(mix);
    EXPECT_EQ(AI::MatchThreeSwapAIPlayer::SelectBest(moves, *session), moves.size() - 1);
}

// kField with its bottom-left chip a lava chip (or a stone): some moves match beside it, others far away.
const std::vector<std::string> kLavaField = {
    "RGBYR",  //
    "GRYBG",  //
    "BYRGY",  //
    "RBGRB",  //
    "LRBYG",  //
};

std::string CountParameter(int count) {
    return "<param name=\"count\" value=\"" + std::to_string(count) + "\" color=\"100\"/>";
}

bool Beside(const Rules::Move& move, Kit::int2 cell) {
    for (const Field::Slot* slot : AI::MatchThreeSwapAIPlayer::StonesBesideMatch(move))
        if (slot->position == cell) return true;
    return false;
}

// A stone goal counts the stones a match breaks beside it; a goal of lava that is still short of lava
// on the field holds back from breaking (or reaching) it and never takes the last one, since lava
// grows only while none breaks and a field without lava can no longer complete the goal.
struct StoneCase {
    const char* goal;
    char content;
    int count;
    bool takesTheStone;  // The chosen move breaks the cell at (0, 0).
    bool strands;        // Breaking it would leave the goal without targets.
};

class AIPlayerStoneWorld : public AIPlayerWorld, public testing::WithParamInterface<StoneCase> {};

TEST_P(AIPlayerStoneWorld, TheBestMoveCountsStonesBesideTheMatchAndLetsTooLittleLavaGrow) {
    {
        const StoneCase& c = GetParam();
        std::vector<std::string> rows = kLavaField;
        rows[4][0] = c.content;
        Start(PictureLevel(rows, c.goal, CountParameter(c.count)));
        std::vector<Rules::Move> moves = rule->FindMoves();
        size_t near = 0, far = 0;
        for (const auto& move : moves) (Beside(move, {0, 0}) ? near : far) += 1;
        ASSERT_GT(near, 0u);
        ASSERT_GT(far, 0u);
        const std::vector<Rules::Move> before = moves;
        const auto chosen = AI::MatchThreeSwapAIPlayer::SelectBest(moves, *session);
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(Beside(moves[*chosen], {0, 0}), c.takesTheStone);
        // A move beside the corner is worth the goal's assessment of the corner besides its matched cells'.
        const Session::ILevelGoal* goal = session->GetGoals().front().get();
        const Field::Slot* corner = Field::Slot::HasSlot(0, 0);
        ASSERT_GT(goal->GetAssess(corner), 10);
        for (size_t i = 0; i < moves.size(); ++i) {
            int matched = 0;
            for (const auto& content : before[i].solution.contents)
                matched += goal->GetAssess(content->slot.get());
            EXPECT_EQ(moves[i].solution.potential - before[i].solution.potential - matched,
                      Beside(before[i], {0, 0}) ? goal->GetAssess(corner) : 0)
                << i;
        }
        if (!c.takesTheStone) {
            // Nor does the move come within reach of the lava.
            for (const Field::Slot* slot : AI::MatchThreeSwapAIPlayer::Surroundings(moves[*chosen], {}))
                EXPECT_NE(slot->position, Kit::int2(0, 0));
        }
        EXPECT_EQ(goal->WouldStrand({corner}), c.strands);
        EXPECT_EQ(goal->TakenTooEarly({corner}), c.strands ? 1 : 0);
        EXPECT_FALSE(goal->WouldStrand({Field::Slot::HasSlot(2, 2)}));  // No target there.
    }
}

INSTANTIATE_TEST_SUITE_P(Goals, AIPlayerStoneWorld,
                         testing::Values(
                             // Stones do not grow: break them as they come.
                             StoneCase{"CollectStoneChip", 'S', 5, true, false},
                             // Enough lava on the field: take it.
                             StoneCase{"CollectLavaChip", 'L', 1, true, false},
                             // Too little: let it grow first.
                             StoneCase{"CollectLavaChip", 'L', 3, false, true}));

TEST_F(AIPlayerWorld, ThePlayerAsksHowToChooseThenSwapsOncePerSecondWhileTheRuleWaits) {
    Start(PictureLevel(kField, "ColumnGoal"));
    auto player = AI::AIPlayer::Create(*session);
    std::vector<double> times;
    player->onMove = [&](Kit::int2, Kit::int2) { times.push_back(world.clock().time()); };
    Meta::Question* question = Meta::Question::main();
    ASSERT_NE(question, nullptr);
    ASSERT_TRUE(AI::AIPlayer::Start(std::move(player), *session));
    EXPECT_EQ(question->title, "AI");
    EXPECT_EQ(question->descritpion, "How to select the move?");
    EXPECT_EQ(question->answerButtons[0].label, "Best of avaliale");
    EXPECT_EQ(question->answerButtons[1].label, "Randomly");
    EXPECT_FALSE(question->answerButtons[2].visible);
    world.RunUntil([&] { return times.size() >= 3 || !session->rule(); }, 30);
    ASSERT_GE(times.size(), 3u);
    EXPECT_GE(session->swapEvent, 2);
    for (size_t i = 1; i < times.size(); ++i) EXPECT_GE(times[i] - times[i - 1], 1.0 - 1e-6);
}

TEST_F(AIPlayerWorld, AnAnswerThatIsNeitherChoiceEndsThePlayerWithoutAMove) {
    scene.answerer->SetEnabled(false);
    Start(PictureLevel(kField, "ColumnGoal"));
    auto player = AI::AIPlayer::Create(*session);
    int moves = 0;
    player->onMove = [&](Kit::int2, Kit::int2) { ++moves; };
    ASSERT_TRUE(AI::AIPlayer::Start(std::move(player), *session));
    Meta::Question* question = Meta::Question::main();
    ASSERT_TRUE(question->Wait());
    world.RunFrames(30);
    EXPECT_EQ(moves, 0);  // No move before the answer.
    question->Result = 2;
    question->wainting = false;
    world.RunFrames(300);
    EXPECT_EQ(moves, 0);
    EXPECT_EQ(session->swapEvent, 0);
}

TEST_F(AIPlayerWorld, TheRandomPlayerTakesTheMoveItsRandomSourcePicks) {
    scene.answerer->aiAnswer = 1;
    Start(PictureLevel(kField, "ColumnGoal"));
    const std::vector<Rules::Move> moves = rule->FindMoves();
    ASSERT_GE(moves.size(), 2u);
    auto player = AI::AIPlayer::Create(*session);
    std::vector<int> counts;
    player->randomIndex = [&](int count) {
        counts.push_back(count);
        return count - 1;
    };
    std::vector<std::pair<Kit::int2, Kit::int2>> made;
    player->onMove = [&](Kit::int2 from, Kit::int2 to) { made.emplace_back(from, to); };
    ASSERT_TRUE(AI::AIPlayer::Start(std::move(player), *session));
    world.RunUntil([&] { return !made.empty(); }, 10);
    ASSERT_EQ(made.size(), 1u);
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_EQ(counts[0], static_cast<int>(moves.size()));
    EXPECT_EQ(made[0].first, moves.back().from);
    EXPECT_EQ(made[0].second, moves.back().to);
}

TEST_F(AIPlayerWorld, TheClickPlayersBestGroupIsTheFirstWithTheLargestValue) {
    Start(PictureLevel(kField, "ColumnGoal"));
    auto at = [](int x, int y) { return Field::Slot::HasSlot(x, y); };
    const std::vector<AI::MatchClickAIPlayer::Group> groups = {
        {at(1, 1), at(2, 1)},  // 0
        {at(0, 1), at(1, 1)},  // 100
        {at(0, 2), at(3, 3)},  // 100, listed later
    };
    EXPECT_EQ(AI::MatchClickAIPlayer::SelectBest(groups, *session), 1u);
    EXPECT_EQ(AI::MatchClickAIPlayer::SelectBest({}, *session), std::nullopt);
    Goal()->complete = true;  // No open goal: every value is 0 and the first group is taken.
    EXPECT_EQ(AI::MatchClickAIPlayer::SelectBest(groups, *session), 0u);
    // A session of the swap rule is not one for the click player.
    EXPECT_FALSE(AI::MatchClickAIPlayer().IsSuitableFor(*session));
}

}  // namespace

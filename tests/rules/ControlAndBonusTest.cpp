/*
 * Checks player input, score bonuses and chip mixes on small picture levels. Input is fed through
 * the pointer, mostly by Drag, and then frames run until the rule waits for the player again. Most
 * tests judge the result by the move count and by the picture of the field, which stay as they
 * were when input is refused. They share one level in which dragging the chip at (2, 2) to the
 * right is a valid swap, so a refusal there is due to the condition under test and not to a
 * useless move.
 */
#include <gtest/gtest.h>

#include "rules/IChipMix.h"
#include "rules/RuleTestWorld.h"

using namespace Kestrov;
using namespace Kestrov::RuleTests;
using Kit::int2;
using Kit::Side;
using Rules::PlayingMode;

namespace {

// A mix that lasts a few frames and remembers the two chips it was given.
class TestMix : public Rules::IChipMix {
    KESTROV_COMPONENT(TestMix)
public:
    std::string first, second;
    bool active = false;
    // Either chip may be null and is then logged as an empty name. The order of the names is kept,
    // because a test checks which chip came first.
    void Prepare(Field::IChip* a, Field::IChip* b) override {
        first = a ? a->gameObject()->name() : "";
        second = b ? b->gameObject()->name() : "";
        prepared().push_back(first + "+" + second);
    }
    void Activate() override {
        active = true;
        StartRoutine(Run());
    }
    // The list lives in the state of the current world and not in the mix, since the mix has
    // already been killed when the test reads it.
    static std::vector<std::string>& prepared() {
        struct Log {
            std::vector<std::string> entries;
        };
        return Engine::World::Current().State<Log>().entries;
    }

private:
    // Lasting 0.2 s gives the rule something to wait for. Kill ends the mix, and without it the
    // mix would still be found among the live contents afterwards.
    Engine::Routine Run() {
        co_await Engine::WaitSeconds(0.2);
        Kill();
    }
};

}  // namespace

TEST(ControlAssistant, ClickModeHandsTheSlotUnderANewPressToOnClick) {
    RuleTestWorld t;
    t.Start(PictureLevel({"GBGYB", "RRGRB", "BGYBG", "YBGGY"}, 20));
    std::vector<int2> clicked;
    t.control->currentMode = Rules::ControlAssistant::ControlMode::Click;
    t.control->onClick = [&](Field::Slot* slot) {
        // The handler may be given no slot, so only presses that hit one are recorded.
        if (slot) clicked.push_back(slot->position);
    };
    const std::string picture = t.Picture();
    t.Drag({2, 2}, Side::Right);  // In Click mode a drag swaps nothing.
    t.world.RunFrames(20);
    EXPECT_EQ(clicked, std::vector<int2>{int2(2, 2)});
    EXPECT_EQ(t.Picture(), picture);
    t.world.input().SetPointerOverInterface(true);
    t.Drag({1, 1}, Side::Right);
    EXPECT_EQ(clicked.size(), 1u) << "a press over the interface is not a click";
    t.world.input().SetPointerOverInterface(false);
    // In Autopilot mode the same gesture must neither click nor swap, so the count stays at 1.
    t.control->currentMode = Rules::ControlAssistant::ControlMode::Autopilot;
    t.Drag({1, 1}, Side::Right);
    EXPECT_EQ(clicked.size(), 1u);
    EXPECT_EQ(t.Picture(), picture);
}

TEST(ControlAssistant, InputCountsOnlyAfterControlWasPossibleForAMoment) {
    RuleTestWorld t;
    t.Start(PictureLevel({"GBGYB", "RRGRB", "BGYBG", "YBGGY"}, 20));
    t.world.clock().SetTimeScale(0);  // Paused: no control.
    t.world.RunFrames(5);
    t.world.clock().SetTimeScale(1);
    t.Drag({2, 2}, Side::Right);  // Within 0.2 s of the pause ending.
    // These frames carry out anything the early drag might have started, and let control become
    // possible again.
    t.world.RunFrames(30);
    EXPECT_EQ(t.session->GetMovesCount(), 20);
    // The same drag now spends a move, 20 to 19, which shows that only its timing made the first
    // one fail.
    t.Drag({2, 2}, Side::Right);
    t.WaitForPlayer();
    EXPECT_EQ(t.session->GetMovesCount(), 19);
}

TEST(Feedback, AScoreBonusCountsEveryTimeButShowsOnlyWhenTheCaptionIsFree) {
    RuleTestWorld t;
    t.Build(PictureLevel({"RG", "BY"}, 5, "", false));
    t.rule->scoreBonus = {Rules::ScoreBonus{"Mix", 7, "MixSound", "Mix!"}};
    Session::Feedback::Play("Mix");
    Session::Feedback::Play("Mix");
    Session::Feedback::Play("Unknown");
    // Two plays of 7 points give 14, and the unknown name adds nothing. The second play scores
    // although the caption is still taken by the first, and it makes no second sound.
    EXPECT_EQ(t.session->GetScore(), 14);
    EXPECT_EQ(t.feedback->shown, 1);
    EXPECT_EQ(t.feedback->label, "Mix!\n<size=60%>+7</size>");
    EXPECT_EQ(t.presentation->sounds, std::vector<std::string>{"MixSound"});
    // Enough frames for the first caption to end, so the next play can show again.
    t.world.RunFrames(70);
    Session::Feedback::Play("Mix");
    EXPECT_EQ(t.feedback->shown, 2);
}

TEST(MatchThreeSwapRule, AListedPairMergesIntoAMixInEitherOrderAndSpendsAMove) {
    RuleTestWorld t;
    t.content->CreatePrototype("TestMix", "Mixes")->AddComponent<TestMix>();
    Kit::Content::Initialize();
    t.Start(PictureLevel({"GBGYB", "RRGRB", "BGYBG", "YBGGY"}, 20),
            [](Session::SessionInfo&, Rules::MatchThreeSwapRule& rule) {
                // The pair is listed with the bomb first, while the drag below brings the plain
                // chip first.
                rule.bombMixes = {Rules::BombMix{{"TestBomb", "SimpleChip"}, "TestMix"}};
            });
    // Put a bomb stand-in in (3, 3), next to a plain chip.
    t.field->Add("TestBomb", Field::Slot::HasSlot(3, 3), Level::ItemColor::Red);
    t.world.RunFrames(5);
    auto moves = t.rule->FindMoves();
    // A potencial of 1000 is what tells the mix from the ordinary matches among the moves found.
    const auto mix =
        std::find_if(moves.begin(), moves.end(), [](const Rules::Move& m) { return m.potencial == 1000; });
    ASSERT_NE(mix, moves.end());
    EXPECT_EQ(mix->solution.contents.size(), 2u);
    // Kept for comparison: a mix has to advance the match date as well as spend a move.
    const int date = t.session->matchDate;
    t.Drag({2, 3}, Side::Right);  // The plain chip onto the bomb: the pair in the other order.
    t.WaitForPlayer();
    ASSERT_EQ(TestMix::prepared().size(), 1u);
    EXPECT_EQ(TestMix::prepared()[0], "SimpleChip+TestBomb");
    EXPECT_EQ(t.session->GetMovesCount(), 19);
    EXPECT_GT(t.session->matchDate, date);
    EXPECT_TRUE(Kit::ILiveContent::GetAll<TestMix>().empty()) << "the rule waited for the mix to end";
}

TEST(MatchThreeSwapRule, ManyMatchesInOneMoveEarnTheMegamatchBonusAtTheNextWait) {
    struct Case {
        int tricksBefore;
        const char* caption;
    };
    for (const Case& c : {Case{9, "Mega!"}, Case{5, "Multi!"}, Case{0, ""}}) {
        RuleTestWorld t;
        t.Start(PictureLevel({"GBGYB", "RRGRB", "BGYBG", "YBGGY"}, 20),
                [](Session::SessionInfo&, Rules::MatchThreeSwapRule& rule) {
                    rule.scoreBonus = {Rules::ScoreBonus{"Megamatch", 50, "", "Mega!"},
                                       Rules::ScoreBonus{"Multimatch", 20, "", "Multi!"}};
                });
        // One swap makes too few matches by itself, so the counter is set beforehand. Starting
        // from 9 the move earns Megamatch, from 5 only Multimatch, and from 0 nothing.
        t.rule->matchTrick = c.tricksBefore;
        t.Drag({2, 2}, Side::Right);
        t.WaitForPlayer();
        // The caption is the part of the label before the line break. With no bonus the label is
        // empty, find returns npos, and substr yields the expected empty text.
        const std::string caption = t.feedback->label.substr(0, t.feedback->label.find('\n'));
        EXPECT_EQ(caption, c.caption) << c.tricksBefore;
        EXPECT_EQ(t.rule->matchTrick, 0) << "read and cleared at the Wait";
    }
}

TEST(MatchThreeSwapRule, APressBesideTheFieldCannotSwapAnEarlierPressedChip) {
    RuleTestWorld t;
    t.Start(PictureLevel({"GBGYB", "RRGRB", "BGYBG", "YBGGY"}, 20));
    const std::string picture = t.Picture();
    auto& input = t.world.input();
    input.PointerDown(t.CellCenter({2, 2}));  // Pressed and released without dragging.
    t.world.Frame();
    input.PointerUp(t.CellCenter({2, 2}));
    t.world.Frame();
    const Engine::Vector2 outside{-5, -5};
    input.PointerDown(outside);
    t.world.Frame();
    // Moves a full slot to the right, the very gesture that would swap the chip at (2, 2) if its
    // earlier press were still remembered.
    input.PointerMove(outside + Engine::Vector2{t.project->slot_offset, 0});
    t.world.RunFrames(30);
    input.PointerUp(outside);
    t.world.RunFrames(5);
    EXPECT_EQ(t.Picture(), picture);
    EXPECT_EQ(t.session->GetMovesCount(), 20);
}

TEST(MatchThreeSwapRule, WithSwapsOnlyInWaitADragDuringGravityIsRefused) {
    RuleTestWorld t;
    t.Start(PictureLevel({"GBGYB", "RRGRB", "BGYBG", "YBGGY"}, 20),
            [](Session::SessionInfo&, Rules::MatchThreeSwapRule& rule) { rule.swapOnlyInWaitMode = true; });
    t.Drag({2, 2}, Side::Right);
    ASSERT_TRUE(t.world.RunUntil([&] { return t.Mode() == PlayingMode::Gravity; }, 10));
    // Read during gravity, when the first drag has already been paid for, so any further change
    // would come from the second swap.
    const int moves = t.session->GetMovesCount();
    // Calls the rule directly, so the refusal has to come from the rule and not from the input
    // control.
    t.rule->SwapByPlayer(Field::Slot::HasSlot(0, 0), Side::Right);
    EXPECT_FALSE(t.rule->swaping);
    t.WaitForPlayer();
    EXPECT_EQ(t.session->GetMovesCount(), moves);
}

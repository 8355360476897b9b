// Tutorial dialogues through a real session of the play scene: the script runs in order with its
// shared pieces made at its start and removed at its end, saving is off while it runs, settings
// hold from the level's creation and again as steps, limited cells refuse the player's swaps, the
// wait for the next move, the bombs dropped one by one, the pointing hand's rounds and the
// characters' poses.

#include <algorithm>
#include <map>
#include <vector>

#include "DialogueTestScene.h"
#include "dialogue/ActionCharacter.h"
#include "dialogue/ActionHighlightSlots.h"
#include "dialogue/ActionSettings.h"
#include "dialogue/ActionWaitNextMove.h"
#include "dialogue/Character.h"
#include "dialogue/DialogueHelper.h"
#include "dialogue/SlotHighlight.h"
#include "dialogue/SlotRenderer.h"
#include "engine/GameObject.h"
#include "field/IChip.h"
#include "level/Project.h"

namespace Kestrov::Dialogues::Testing {
namespace {

using Kit::int2;
using Kit::Side;

TEST_F(DialogueSceneTest, TheScriptRunsInOrderWithSavingOffAndItsPiecesGoneAfterwards) {
    // The raw strings use the delimiter x because a slots value ends in )" which would close a
    // plain R"( literal too early.
    Start(R"x(<ActionSettings sBooster="0" hints="0" keyPath="test"/>)x"
          R"x(<ActionDelay>0.5</ActionDelay>)x"
          R"x(<ActionSay text="one"/>)x"
          R"x(<ActionLimitInteraction slots="(0, 3);(1, 3)"/>)x"
          R"x(<ActionSay text="two"/>)x");
    bool boosterMenu = false;
    // Start returns as soon as the dialogue exists, before its half second of delay has passed, so
    // the clock is read here and not after the first speech.
    const double started = world.clock().time();
    ASSERT_TRUE(world.RunUntil(
        [&] {
            // The page is looked at on each poll and remembered, since a menu that opened and
            // closed again before the first speech would be missed by a single look at the end.
            boosterMenu = boosterMenu || scene->CurrentPage() == "BoostersMenu";
            return Waiting() == "one";
        },
        10));
    EXPECT_GE(world.clock().time() - started, 0.5) << "the delay ran before the first speech";
    EXPECT_FALSE(boosterMenu) << "the booster menu was switched off from the level's creation";
    EXPECT_FALSE(session().settings.allowsToSave) << "no resume record while the tutorial runs";
    EXPECT_FALSE(session().settings.showHints);
    EXPECT_EQ(ActionSettings::KeyPath(), "test");
    // The limit has three states: no value means the field is not limited, an empty list means no
    // cell takes input, and a filled list opens just those cells. That is why has_value() and
    // empty() are checked apart.
    ASSERT_TRUE(Field::Slot::interactive().has_value()) << "the dialogue's start closes the field";
    EXPECT_TRUE(Field::Slot::interactive()->empty());

    Tap();
    ASSERT_TRUE(RunUntilSpeech("two"));
    // The limit stands before this speech in the script, so it must already hold when the text
    // shows.
    EXPECT_EQ(*Field::Slot::interactive(), (std::vector<int2>{{0, 3}, {1, 3}}));
    Tap();
    // The tap on the last speech ends the script. The checks below wait for the Dialogue object to
    // be gone, because the cleanup belongs to its end and not to the last step.
    ASSERT_TRUE(world.RunUntil([this] { return !DialogueRuns(); }, 5));
    EXPECT_EQ(ActionSay::bubble(), nullptr) << "the bubble went with the dialogue";
    EXPECT_FALSE(Field::Slot::interactive().has_value()) << "the limit went with the dialogue";
    EXPECT_TRUE(session().settings.allowsToSave) << "saving is back on";
    // The settings element names no rollback, and the default is on, so the hints it switched off
    // return with the dialogue's end.
    EXPECT_TRUE(session().settings.showHints) << "rolled back";
    EXPECT_TRUE(ActionSettings::KeyPath().empty());
}

TEST_F(DialogueSceneTest, SettingsHoldFromTheLevelsCreationAndAgainAsSteps) {
    // Both are applied at creation (the second last; the first test shows the booster menu kept
    // away by it), then each again as its step.
    Start(R"x(<ActionSettings sBooster="0" hints="0" rollback="0" keyPath="first"/>)x"
          R"x(<ActionSay text="after the first"/>)x"
          R"x(<ActionSettings sBooster="0" hints="1" mBooster="0" rollback="0" keyPath="second"/>)x"
          R"x(<ActionSay text="after the second"/>)x");
    ASSERT_TRUE(RunUntilSpeech("after the first"));
    // The values tell the two rounds apart. After creation the second element's hints on and
    // mBooster off are in force; the first element's own step then sets hints off and, through its
    // absent mBooster, that flag back on. Without that step both checks would find the opposite.
    EXPECT_FALSE(session().settings.showHints);
    EXPECT_TRUE(session().settings.mBoostersEnable) << "the first's step applied its options again";
    EXPECT_EQ(ActionSettings::KeyPath(), "first");
    Tap();
    ASSERT_TRUE(RunUntilSpeech("after the second"));
    EXPECT_TRUE(session().settings.showHints);
    EXPECT_FALSE(session().settings.mBoostersEnable);
    EXPECT_EQ(ActionSettings::KeyPath(), "second");
    Tap();
    ASSERT_TRUE(world.RunUntil([this] { return !DialogueRuns(); }, 5));
    // Both elements carry rollback 0, so the second one's values outlive the dialogue.
    EXPECT_FALSE(session().settings.mBoostersEnable) << "without rollback what was switched off stays off";
    EXPECT_FALSE(session().settings.sBoostersEnable);
}

TEST_F(DialogueSceneTest, OnlyTheOpenedCellsTakeASwapAndTheNextMoveIsAwaitedUntilTheFieldSettles) {
    Start(R"x(<ActionSettings sBooster="0"/>)x"
          R"x(<ActionSay text="look"/>)x"
          R"x(<ActionLimitInteraction slots="(0, 3);(1, 3)"/>)x"
          R"x(<ActionWaitNextMove/>)x"
          R"x(<ActionSay text="done"/>)x");
    ASSERT_TRUE(RunUntilSpeech("look"));
    // The speech can be up while the field is still getting ready. Waiting until a move is
    // possible makes sure that the refusal below comes from the limit and not from a busy rule.
    ASSERT_TRUE(RunUntilPlayable());
    EXPECT_FALSE(Swap({0, 3}, Side::Right)) << "no cell takes input before the limit opens some";
    Tap();
    // Both parts of the condition are needed: the optional must hold a list, and that list must no
    // longer be the empty one set at the dialogue's start.
    ASSERT_TRUE(world.RunUntil([] { return Field::Slot::interactive() && !Field::Slot::interactive()->empty(); }, 3));
    // This swap would bring a 0 to the foot of column 1, under the two at y = 1 and y = 2, and
    // make a match of three. So only the limit can be what refuses it.
    EXPECT_FALSE(Swap({0, 0}, Side::Right)) << "a match elsewhere is refused";
    // A refused swap must not count as the awaited move; the dialogue still stands at its waiting
    // step.
    EXPECT_EQ(Waiting(), "");
    EXPECT_TRUE(Swap({0, 3}, Side::Right)) << "the opened cells' match is taken";
    // The dialogue goes on only once the chips have fallen and the rule waits again.
    bool settledBeforeSpeech = false;
    ASSERT_TRUE(world.RunUntil(
        [&] {
            // The speech is tested before the mode, so the flag is set only on a poll where "done"
            // is not up yet. The other way round, a frame in which both came together would pass
            // as settled first.
            if (Waiting() == "done") return true;
            settledBeforeSpeech = settledBeforeSpeech || session().GetMode() == Rules::PlayingMode::Wait;
            return false;
        },
        10));
    EXPECT_TRUE(settledBeforeSpeech);
    EXPECT_EQ(session().GetMode(), Rules::PlayingMode::Wait);
}

TEST_F(DialogueSceneTest, WaitingForTheMoveOnlyGoesOnATenthOfASecondAfterIt) {
    Start(R"x(<ActionSettings sBooster="0"/>)x"
          R"x(<ActionLimitInteraction slots="(0, 3);(1, 3)"/>)x"
          R"x(<ActionWaitNextMove skip="1"/>)x"
          R"x(<ActionSay text="moved"/>)x");
    ASSERT_TRUE(RunUntilPlayable());
    const int before = session().GetMovesCount();
    // The rule is called directly because Swap() runs the world on until the swap is over. The
    // moment at which the move count changes would then be past, and the time measured from it too
    // short.
    rule().SwapByPlayer(Field::Slot::all().Find({0, 3}), Side::Right);
    ASSERT_TRUE(world.RunUntil([&] { return session().GetMovesCount() != before; }, 3));
    const double moved = world.clock().time();
    ASSERT_TRUE(RunUntilSpeech("moved", 3));
    // The margin of 0.04 s is a little over two frames of a sixtieth of a second, as both ends of
    // the span are seen only at a poll.
    EXPECT_NEAR(world.clock().time() - moved, ActionWaitNextMove::kSettleSeconds, 0.04);
    EXPECT_NE(session().GetMode(), Rules::PlayingMode::Wait) << "the field has not settled yet";
}

TEST_F(DialogueSceneTest, BombsLandOnEachListedCellAFifthOfASecondApart) {
    // The field is 5 x 5, so (9, 9) names no slot. It stands between two good cells to show that
    // it is passed over without ending the list.
    Start(R"x(<ActionSettings sBooster="0"/>)x"
          R"x(<ActionAddBomb prefab="SimpleBomb" slots="(0, 0);(9, 9);(2, 0);(4, 0)"/>)x"
          R"x(<ActionSay text="bombs"/>)x");
    std::map<int, double> landed;  // Column -> game time.
    const auto isBomb = [](int2 cell) {
        Field::Slot* slot = Field::Slot::all().Find(cell);
        // Both lookups may come back null: a cell outside the field has no slot, and a slot can be
        // without a chip.
        Field::IChip* chip = slot ? slot->chip() : nullptr;
        return chip && chip->gameObject()->name().find("SimpleBomb") != std::string::npos;
    };
    ASSERT_TRUE(world.RunUntil(
        [&] {
            for (int x : {0, 2, 4})
                if (!landed.contains(x) && isBomb({x, 0})) landed[x] = world.clock().time();
            return Waiting() == "bombs";
        },
        10));
    ASSERT_EQ(landed.size(), 3u) << "a bomb on every cell the field has; (9, 9) is skipped";
    // If the skipped cell took its turn in the timing, this gap would be 0.4 s.
    EXPECT_NEAR(landed[2] - landed[0], 0.2, 0.02) << "the missing cell costs no wait";
    EXPECT_NEAR(landed[4] - landed[2], 0.2, 0.02);
}

// The hand's cells: A (0, 0), B (2, 0), C (2, 2), shown in that order.
struct HandCase {
    const char* looping;
    std::string visits;  // The cells it reaches, in order.
    bool jumps;          // Whether it ever moves faster than its speed (back to A at once).
};

class HandLoopTest : public DialogueSceneTest, public ::testing::WithParamInterface<HandCase> {};

TEST_P(HandLoopTest, TheHandTravelsItsCellsAndComesBackByItsLoopingMode) {
    const HandCase& c = GetParam();
    Start(std::string(R"x(<ActionSettings sBooster="0"/><ActionHelper slots="(0, 0);(2, 0);(2, 2)" looping=")x") +
          c.looping + R"x(" autohide="0"/><ActionSay text="watch"/>)x");
    // This speech is never tapped, so the dialogue stays at it and the hand goes on with its
    // rounds while it is being watched.
    ASSERT_TRUE(RunUntilSpeech("watch"));
    std::vector<DialogueHelper*> hands = Kit::ILiveContent::GetAll<DialogueHelper>();
    ASSERT_EQ(hands.size(), 1u);
    DialogueHelper* hand = hands.front();
    const std::pair<char, int2> cells[] = {{'A', {0, 0}}, {'B', {2, 0}}, {'C', {2, 2}}};
    std::string visits;
    bool jumped = false;
    Engine::Vector3 last = hand->gameObject()->position();
    const float cell = Level::Project::main()->slot_offset;
    world.RunUntil(
        [&] {
            const Engine::Vector3 at = hand->gameObject()->position();
            const float step = std::hypot(at.x - last.x, at.y - last.y);
            // One frame at normal speed covers kSpeed / 60, and half as much again is allowed
            // before a step counts as a jump. Steps before the first cell is reached are left out,
            // so that the hand's first placing does not count.
            if (!visits.empty() && step > DialogueHelper::kSpeed / 60.0f * 1.5f) jumped = true;
            last = at;
            for (const auto& [letter, position] : cells) {
                const Engine::Vector3 centre = Field::Slot::all().Find(position)->gameObject()->position();
                // The hand has reached a cell when it is within 2% of a cell's width from the
                // centre. A letter equal to the last one is not added, so a hand seen near one
                // centre on several frames counts as one visit.
                if (std::hypot(at.x - centre.x, at.y - centre.y) < cell * 0.02f &&
                    (visits.empty() || visits.back() != letter))
                    visits += letter;
            }
            // The watch stops at the expected number of visits. If the hand is stuck it stops
            // after 12 s, and the comparison below then shows how far it came.
            return visits.size() >= c.visits.size();
        },
        12);
    EXPECT_EQ(visits, c.visits);
    EXPECT_EQ(jumped, c.jumps);
}

// Loop and Circle give the same letters, and only the jumps flag tells them apart: from C the one
// is at A at once, the other walks the diagonal. The ping-pong round needs eight letters to show
// the turn at C as well as the one at A.
INSTANTIATE_TEST_SUITE_P(LoopingModes, HandLoopTest,
                         ::testing::Values(HandCase{"0", "ABCABCA", true},      // Loop: jumps back to A.
                                           HandCase{"1", "ABCBABCB", false},    // PingPong: walks back.
                                           HandCase{"2", "ABCABCA", false}));   // Circle: straight back to A.

TEST_F(DialogueSceneTest, ShowingTheHandAgainKeepsOneHandAndAutohideEndsItWithTheNextMove) {
    Start(R"x(<ActionSettings sBooster="0"/>)x"
          R"x(<ActionLimitInteraction slots="(0, 3);(1, 3)"/>)x"
          R"x(<ActionHelper slots="(0, 3)"/>)x"
          R"x(<ActionHelper slots="(0, 3);(1, 3)" looping="1"/>)x"
          R"x(<ActionHighlightSlots slots="(0, 3);(1, 3)"/>)x"
          R"x(<ActionWaitNextMove/>)x"
          R"x(<ActionSay text="done"/>)x");
    ASSERT_TRUE(RunUntilPlayable());
    // No speech holds the script before the wait for the move, so these frames let the steps in
    // front of it run and the hand and outline appear.
    world.RunFrames(30);
    // Two helper steps have run by now. The second must take over the hand of the first, and the
    // cells checked below are those of the second.
    ASSERT_EQ(Kit::ILiveContent::GetAll<DialogueHelper>().size(), 1u);
    DialogueHelper* hand = Kit::ILiveContent::GetAll<DialogueHelper>().front();
    EXPECT_TRUE(hand->pictureShown());
    EXPECT_EQ(hand->slots, (std::vector<int2>{{0, 3}, {1, 3}}));
    ASSERT_NE(ActionHighlightSlots::highlight(), nullptr);
    EXPECT_TRUE(ActionHighlightSlots::highlight()->IsShown());
    // Two cells side by side have 4 + 4 edges, and the edge they share drops out on both sides,
    // which leaves 6.
    EXPECT_EQ(ActionHighlightSlots::highlight()->renderer->edgeCount(), 6u) << "one outline round two cells";
    ASSERT_TRUE(Swap({0, 3}, Side::Right));
    world.RunFrames(30);
    // The pointer taken before the move is still used here: autohide hides the hand and stops its
    // animation but keeps the object.
    EXPECT_FALSE(hand->pictureShown()) << "the move hid the hand";
    EXPECT_FALSE(hand->animating());
    EXPECT_FALSE(ActionHighlightSlots::highlight()->IsShown()) << "and the outline";
    ASSERT_TRUE(RunUntilSpeech("done"));
}

TEST_F(DialogueSceneTest, ACharacterChangesPoseInPlaceAndAnotherOneTakesTheCornerAfterItHides) {
    Start(R"x(<ActionSettings sBooster="0"/>)x"
          R"x(<ActionCharacter prefab="Kes" pose="Wave"/>)x"
          R"x(<ActionSay text="wave"/>)x"
          R"x(<ActionCharacter prefab="Kes" pose="Point"/>)x"
          R"x(<ActionSay text="point"/>)x"
          R"x(<ActionCharacter prefab="Kes" pose="nothing"/>)x"
          R"x(<ActionSay text="no pose"/>)x"
          R"x(<ActionCharacter type="1"/>)x"
          R"x(<ActionSay text="gone"/>)x");
    // Gives the object names of the poses that are switched on, so one comparison shows both that
    // the right pose is active and that no other is.
    auto activePoses = [](Character* c) {
        std::vector<std::string> names;
        for (auto& pose : c->poses)
            if (pose->gameObject()->activeSelf()) names.push_back(pose->gameObject()->name());
        return names;
    };
    ASSERT_TRUE(RunUntilSpeech("wave"));
    Character* kes = ActionCharacter::Current(Corner::Left);
    ASSERT_NE(kes, nullptr);
    EXPECT_TRUE(kes->gameObject()->activeSelf());
    EXPECT_EQ(activePoses(kes), std::vector<std::string>{"Wave"});
    EXPECT_TRUE(ActionSay::bubble()->arrow->activeSelf()) << "the arrow points at the speaker";
    Tap();
    ASSERT_TRUE(RunUntilSpeech("point"));
    // The pointers are compared, because a new copy of the same prefab would look alike but would
    // not be a change of pose in place.
    EXPECT_EQ(ActionCharacter::Current(Corner::Left), kes) << "the same character, only its pose changed";
    EXPECT_EQ(activePoses(kes), std::vector<std::string>{"Point"});
    Tap();
    ASSERT_TRUE(RunUntilSpeech("no pose"));
    EXPECT_TRUE(activePoses(kes).empty()) << "a pose name no pose has hides them all";
    EXPECT_FALSE(ActionSay::bubble()->arrow->activeSelf()) << "and the arrow";
    Tap();
    ASSERT_TRUE(RunUntilSpeech("gone"));
    EXPECT_EQ(ActionCharacter::Current(Corner::Left), nullptr);
    // Hiding frees the corner, so Current gives null, but the object lives on inactive until the
    // dialogue ends. That is why kes may still be read here, and not after the wait below.
    EXPECT_FALSE(kes->gameObject()->activeSelf());
    Tap();
    ASSERT_TRUE(world.RunUntil([this] { return !DialogueRuns(); }, 5));
    EXPECT_TRUE(Kit::ILiveContent::GetAll<Character>().empty()) << "the dialogue's end removed the character";
}

TEST_F(DialogueSceneTest, ADialogueKilledHalfWayRemovesItsPiecesAndTurnsSavingBackOn) {
    // The script sets up an outline, a limit and a bubble, so that each has something to remove
    // when the end does not come through the last step.
    Start(R"x(<ActionSettings sBooster="0"/><ActionHighlightSlots slots="(1, 1)"/><ActionLimitInteraction slots="(1, 1)"/>)x"
          R"x(<ActionSay text="never tapped"/>)x");
    ASSERT_TRUE(RunUntilSpeech("never tapped"));
    Kit::ILiveContent::GetAll<Dialogue>().front()->Kill();
    // The pieces are looked for two frames after the kill, not in the same moment.
    world.RunFrames(2);
    EXPECT_EQ(ActionSay::bubble(), nullptr);
    EXPECT_EQ(ActionHighlightSlots::highlight(), nullptr);
    EXPECT_FALSE(Field::Slot::interactive().has_value());
    EXPECT_TRUE(session().settings.allowsToSave);
}

}  // namespace
}  // namespace Kestrov::Dialogues::Testing

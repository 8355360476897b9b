/*
 * Checks the counters shown by the two target panels. The play panel follows the running goals,
 * while the preview shows the selected design, everything done or the live state, depending on its
 * type. Both tests load the same small board and goals and compare the counters as a list of
 * texts, so their order is checked too. `OnShow` builds the counters, and it has to be called
 * again after the preview's type changes.
 */
#include <gtest/gtest.h>

#include "session/ColorCollectionGoal.h"
#include "session/GoalTestWorld.h"
#include "session/SessionInfo.h"
#include "session/TargetPanel.h"
#include "session/TargetPanelPreview.h"

using namespace Kestrov;
using namespace Kestrov::GoalTests;
using Session::ILevelGoal;
using Session::TargetCounter;

namespace {

// The board holds two stones, at (1, 0) and (0, 1), and two chips each of colours 0 and 1.
std::string Slots() {
    return Cell(0, 0, Chip("SimpleChip", 0)) + Cell(1, 0, Chip("StoneChip")) +
           Cell(2, 0, Chip("SimpleChip", 1)) + Cell(0, 1, Chip("StoneChip")) +
           Cell(1, 1, Chip("SimpleChip", 1)) + Cell(2, 1, Chip("SimpleChip", 0));
}

// Three goals make four counters, because the colour goal has one per colour. The stone goal names
// no count and so asks for the two stones on the board, and 75 seconds read as 1:15.
std::string Goals() {
    return Goal("CollectStoneChip") +
           Goal("ColorCollectionGoal", Param("count", 2) + Param("count_0", 3) + Param("count_1", 1)) +
           Goal("TimerGoal", Param("timer", 75));
}

// Reduces each counter to one string, with "done" standing for a completed one whatever text it
// still holds.
std::vector<std::string> Texts(const std::vector<TargetCounter*>& counters) {
    std::vector<std::string> result;
    for (auto* c : counters) result.push_back(c->complete ? "done" : c->counter);
    return result;
}

TEST(GoalPanelTest, ThePlayPanelShowsOneCounterPerItemAndFollowsTheGoals) {
    GoalTestWorld t;
    t.LoadWithGoals(GoalDocument(3, 2, Goals(), Slots()));
    auto* panel = Engine::GameObject::Create("TargetPanel")->AddComponent<Session::TargetPanel>();
    panel->OnShow();
    EXPECT_EQ(Texts(panel->Counters()), (std::vector<std::string>{"2", "3", "1", "1:15"}));
    for (auto* c : panel->Counters()) {
        EXPECT_EQ(c->gameObject()->localPosition, Engine::Vector3{});
        EXPECT_NE(c->mode.get(), nullptr);
    }

    t.DestroyChipAt(2, 0);  // The only green chip... of two: one remains in (1, 1).
    EXPECT_EQ(Texts(panel->Counters()), (std::vector<std::string>{"2", "3", "done", "1:15"}));
    t.DestroyChipAt(1, 0);
    EXPECT_EQ(Texts(panel->Counters())[0], "1") << "every stone: the live ones are counted";

    panel->OnShow();  // Shown again: rebuilt, not doubled.
    // A frame passes before counting, so that the removal of the old counters can take effect.
    t.world.RunFrames(1);
    EXPECT_EQ(panel->Counters().size(), 4u);
}

TEST(GoalPanelTest, ThePreviewShowsWhatTheSelectedDesignAsksOrEverythingDone) {
    GoalTestWorld t;
    // The mask gives the played colour for each design colour: 0 is played as 2 and 1 as 0.
    t.LoadWithGoals(GoalDocument(3, 2, Goals(), Slots(), "mask=\"2,0,1,3\""));
    // The preview is not handed a session. It reads this shared selection, which must be set
    // before `OnShow`.
    Level::LevelDesign::selected() = std::make_shared<Level::LevelDesign>(t.session->design());

    auto* preview = Engine::GameObject::Create("Preview")->AddComponent<Session::TargetPanelPreview>();
    preview->OnShow();
    auto counters = preview->Counters();
    ASSERT_EQ(counters.size(), 4u);
    EXPECT_EQ(Texts(counters), (std::vector<std::string>{"2", "3", "1", "1:15"}))
        << "the stones are counted on the design's cells";
    auto* firstColour = counters[1]->gameObject()->GetComponent<Session::TargetCounterColor>();
    ASSERT_NE(firstColour, nullptr);
    EXPECT_EQ(firstColour->color, Level::ItemColor::Blue) << "the design's red is played as blue";

    preview->type = ILevelGoal::PreviewType::Complete;
    preview->OnShow();
    t.world.RunFrames(1);
    EXPECT_EQ(Texts(preview->Counters()), (std::vector<std::string>{"done", "done", "done", "done"}));

    // Removes one of the two stones, so the live preview starts with 1 where the design's preview
    // had 2.
    t.DestroyChipAt(0, 1);
    preview->type = ILevelGoal::PreviewType::Current;
    preview->OnShow();
    t.world.RunFrames(1);
    // The live colours come in the order of the colours in play: red (the design's green), then blue.
    EXPECT_EQ(Texts(preview->Counters()), (std::vector<std::string>{"1", "1", "3", "1:15"}));
}

}  // namespace

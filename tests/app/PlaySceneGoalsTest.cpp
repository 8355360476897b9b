// The goal panels of the play scene built from the shipped content: the level popup previews what a
// level asks for, the field page shows one counter per counted item with its picture and number, and
// the numbers count down as moves collect what the goals ask for.

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "app/PlayScene.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"
#include "engine/World.h"
#include "field/Slot.h"
#include "field/SlotMap.h"
#include "level/ItemColorUtils.h"
#include "level/LevelAssistant.h"
#include "level/LevelDesign.h"
#include "profile/ProfileTestWorld.h"
#include "rules/MatchThreeSwapRule.h"
#include "session/CollectionGoal.h"
#include "session/ColorCollectionGoal.h"
#include "session/ILevelGoal.h"
#include "session/SessionInfo.h"
#include "session/TargetCounter.h"
#include "session/TargetPanel.h"
#include "session/TargetPanelPreview.h"
#include "ui/CPanel.h"
#include "ui/UIActions.h"

using namespace Kestrov;
using Rules::PlayingMode;
using Session::TargetCounter;

namespace {

// What one counter shows: its picture and its number ("done" once ticked).
struct Shown {
    std::string picture;
    std::string value;
    // Picture first, then the value compared as text, so "12" sorts before "9". That is enough for
    // lining up two lists whose order may differ, not for ranking the numbers.
    bool operator<(const Shown& other) const {
        return std::tie(picture, value) < std::tie(other.picture, other.value);
    }
    bool operator==(const Shown&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Shown& s) { return out << s.picture << " " << s.value; }

// Gives one entry per counter, in the order received. A missing picture, label or tick becomes a
// readable text instead of a null access, so a wrongly wired panel shows up as a plain mismatch in
// the comparison.
std::vector<Shown> ShownBy(const std::vector<TargetCounter*>& counters) {
    std::vector<Shown> result;
    for (TargetCounter* c : counters) {
        Shown s;
        s.picture = c->picture.get() ? c->picture->image : "(none)";
        if (c->complete) {
            s.value = c->check.get() && c->check->activeSelf() ? "done" : "done without a tick";
        } else {
            s.value = c->label.get() ? c->label->text : "(no label)";
        }
        result.push_back(s);
    }
    return result;
}

// A completed counter counts as 0 without its label being read. Use it for plain counts only:
// std::stoi stops at the first non-digit, so a timer text such as "1:30" would give 1.
int NumberOf(const TargetCounter* c) { return c->complete ? 0 : std::stoi(c->label->text); }

class PlaySceneGoalsTest : public ::testing::Test {
protected:
    void SetUp() override {
        {
            // The time source is replaced before the scene is built, with this world made current
            // for just that step.
            Engine::WorldScope scope(world);
            Profile::TrueTime::SetTimeSource(std::make_shared<Profile::Testing::FakeTimeSource>());
        }
        auto built = App::PlayScene::Build(world);
        ASSERT_TRUE(built) << built.error();
        scene = std::move(built).value();
        world.RunFrames(40);
        ASSERT_TRUE(scene->levelsLoaded());
    }
    // Walks down from the interface one child name at a time. Once a name is not found the result
    // stays null through the rest of the path, so callers test only the final pointer.
    Engine::GameObject* Find(std::initializer_list<const char*> path) const {
        Engine::GameObject* object = scene->interface();
        for (const char* name : path) object = object ? object->FindChild(name) : nullptr;
        return object;
    }
    Session::TargetPanel* Panel() const {
        auto* object = Find({"Field", "Top", "TargetPanel", "Counters"});
        return object ? object->GetComponent<Session::TargetPanel>() : nullptr;
    }
    Session::TargetPanelPreview* Preview() const {
        auto* object = Find({"LevelSelectedPopup", "Box", "Goals", "Counters"});
        return object ? object->GetComponent<Session::TargetPanelPreview>() : nullptr;
    }
    // Waits, up to the limit of 120, for the page animations to end. Running out is not reported
    // here; StartLevel checks the page it reached afterwards.
    void Settle() {
        world.RunUntil([] { return UI::CPanel::uiAnimation() == 0; }, 120);
    }
    // The first catalogue level whose goals are exactly these kinds, 0 when none.
    int LevelWithGoals(const std::vector<std::string>& types) const {
        auto* catalogue = Level::LevelAssistant::main();
        for (int n = 1; n <= scene->levelCount(); ++n) {
            auto design = catalogue->GetDesign(n);
            if (!design) continue;
            // A design that is already loaded is copied into the result and another is loaded on
            // the spot, so both are read the same way below. One that fails to load is passed
            // over.
            auto full = design->IsLoaded() ? Engine::Result<Level::LevelDesign>(*design) : design->Load();
            if (!full) continue;
            std::vector<std::string> kinds;
            for (const auto& goal : full.value().goals) kinds.push_back(goal.type);
            // Order and repeats count as well: a level listing the same two kinds the other way
            // round does not match. Callers can therefore index the goals by the position they
            // asked for.
            if (kinds == types) return n;
        }
        return 0;
    }
    // Opens the level's popup, then plays it until the player may move.
    void StartLevel(int number) {
        Settle();
        scene->SelectLevel(number);
        Settle();
        ASSERT_EQ(scene->CurrentPage(), "LevelSelectedPopup");
        // The preview is read while the popup is still the current page, before "play" leaves it,
        // so that tests can compare it later with the panel in the field.
        popup = ShownBy(Preview()->Counters());
        UI::UIActions::Run("play");
        // Either page ends the wait, and the start action below is run in both cases.
        auto atBoosters = [this] {
            return scene->CurrentPage() == "BoostersMenu" || scene->CurrentPage() == "Field";
        };
        ASSERT_TRUE(world.RunUntil(atBoosters, 600));
        Settle();
        UI::UIActions::Run("boosters:start");
        ASSERT_TRUE(WaitForPlayer()) << "page " << scene->CurrentPage();
    }
    // Returns false when the limit runs out. The session is fetched anew at each check because
    // there may be none yet, and a level whose rule is not MatchThreeSwapRule never counts as
    // ready.
    bool WaitForPlayer() {
        auto ready = [this] {
            Session::SessionInfo* session = Session::SessionInfo::current();
            auto* rule = session ? dynamic_cast<Rules::MatchThreeSwapRule*>(session->rule()) : nullptr;
            return session && rule && session->GetMode() == PlayingMode::Wait && !rule->swaping &&
                   scene->CurrentPage() == "Field" && UI::CPanel::uiAnimation() == 0;
        };
        return world.RunUntil(ready, 3000);
    }
    // Swaps the rule's best move and waits until the field is quiet again.
    void PlayBestMove() {
        auto* rule = dynamic_cast<Rules::MatchThreeSwapRule*>(Session::SessionInfo::current()->rule());
        ASSERT_NE(rule, nullptr);
        auto moves = rule->FindMoves();
        ASSERT_FALSE(moves.empty());
        // Among moves of equal potencial the first one found is taken.
        auto best = std::max_element(moves.begin(), moves.end(),
                                     [](const auto& a, const auto& b) { return a.potencial < b.potencial; });
        // Only the sign of d.x is looked at, so the move has to lead right or up. From (2, 3) to
        // (3, 3) d is (1, 0) and gives Right; from (2, 3) to (2, 4) it is (0, 1) and gives Top.
        const Kit::int2 d = best->to - best->from;
        const int movesBefore = Session::SessionInfo::current()->GetMovesCount();
        rule->SwapByPlayer(Field::Slot::all().Find(best->from), d.x > 0 ? Kit::Side::Right : Kit::Side::Top);
        // The count is compared only once the field is quiet again; exactly one move must have
        // been spent.
        ASSERT_TRUE(WaitForPlayer());
        ASSERT_EQ(Session::SessionInfo::current()->GetMovesCount(), movesBefore - 1) << "the swap was a move";
    }

    // Declared before the scene, so it is destroyed after the scene that was built in it.
    Engine::World world{7};
    std::optional<App::PlayScene> scene;
    std::vector<Shown> popup;  // What the level popup showed before the level started.
};

TEST_F(PlaySceneGoalsTest, ChipCollectionShowsThePlainChipsPictureAndCountsDownAfterAMove) {
    StartLevel(3);  // Level 1 opens with its tutorial, which keeps the field closed.
    const auto& design = Session::SessionInfo::current()->design();
    const int asked = Session::ILevelGoal::IntParameter(design.goals.at(0), "count");
    // With nothing asked for, the counter could not go down and the check after the move would
    // mean nothing.
    ASSERT_GT(asked, 0);
    const std::vector<Shown> expected{{"ChipAny", std::to_string(asked)}};
    EXPECT_EQ(popup, expected) << "the popup previews the goal";
    ASSERT_NE(Panel(), nullptr);
    EXPECT_EQ(ShownBy(Panel()->Counters()), expected);

    PlayBestMove();
    // The counters are fetched again after the move rather than kept from before it.
    auto counters = Panel()->Counters();
    ASSERT_EQ(counters.size(), 1u) << "the panel was not rebuilt twice over";
    auto* goal = dynamic_cast<Session::CollectionGoal*>(counters[0]->mode.get());
    ASSERT_NE(goal, nullptr);
    EXPECT_LT(NumberOf(counters[0]), asked) << "a match collected chips";
    // The label must agree with what the goal itself still counts, not merely have gone down.
    EXPECT_EQ(NumberOf(counters[0]), goal->Remaining());
}

TEST_F(PlaySceneGoalsTest, ColourCollectionShowsAChipOfEachColourWithItsNumberAsThePopupPreviewed) {
    const int level = LevelWithGoals({"ColorCollectionGoal"});
    ASSERT_GT(level, 0) << "the shipped levels include a colour collection";
    StartLevel(level);
    auto* goal = dynamic_cast<Session::ColorCollectionGoal*>(Session::TargetPanel::SessionGoals().at(0));
    ASSERT_NE(goal, nullptr);
    // Every colour asked for, in the colours the session plays them in, with the design's numbers.
    std::vector<Shown> expected;
    const auto& info = goal->info;
    std::vector<int> asked;
    // "count" is the number of colours, and count_0, count_1 and so on hold the amount for each.
    for (int i = 0; i < Session::ILevelGoal::IntParameter(info, "count"); ++i)
        asked.push_back(Session::ILevelGoal::IntParameter(info, "count_" + std::to_string(i)));
    // The expected entries follow the iteration order of colorTarget, and the panel must show its
    // counters in that same order.
    for (const auto& [color, left] : goal->colorTarget)
        expected.push_back({"Chip" + std::string(Level::ItemColorUtils::Name(color)), std::to_string(left)});
    std::vector<int> shownNumbers;
    for (const auto& s : expected) shownNumbers.push_back(std::stoi(s.value));
    std::sort(asked.begin(), asked.end());
    std::sort(shownNumbers.begin(), shownNumbers.end());
    // Only the amounts are compared, both sides sorted, as the design's list carries no colours
    // here: 20 and 15 asked match 15 and 20 shown.
    EXPECT_EQ(shownNumbers, asked) << "nothing is collected before the first move";

    ASSERT_NE(Panel(), nullptr);
    std::vector<Shown> panel = ShownBy(Panel()->Counters());
    EXPECT_EQ(panel, expected);
    // The popup may list the colours in another order, so both lists are sorted before comparing.
    // This comes after the check of the panel's own order, which sorting would destroy.
    std::sort(panel.begin(), panel.end());
    std::sort(popup.begin(), popup.end());
    EXPECT_EQ(popup, panel) << "the popup showed the same colours as the level then plays";

    // Matches of a colour that is not asked for count nothing: play until one does.
    auto total = [this] {
        int sum = 0;
        for (TargetCounter* c : Panel()->Counters()) sum += NumberOf(c);
        return sum;
    };
    const int before = total();
    // Stops at the first move that lowers the total. If six moves collect nothing wanted, the
    // check below fails.
    for (int move = 0; move < 6 && total() == before; ++move) PlayBestMove();
    EXPECT_LT(total(), before);
    for (TargetCounter* c : Panel()->Counters()) {
        auto* colored = dynamic_cast<Session::TargetCounterColor*>(c);
        ASSERT_NE(colored, nullptr);
        // A match can take more chips than were left, so the remainder is cut off at zero: -2
        // compares as 0, which is also what NumberOf gives for a completed counter.
        EXPECT_EQ(NumberOf(c), std::max(0, goal->colorTarget.at(colored->color)));
    }
}

TEST_F(PlaySceneGoalsTest, ATimedLevelShowsTheTimerBesideTheCollection) {
    const int level = LevelWithGoals({"CollectSimpleChip", "TimerGoal"});
    ASSERT_GT(level, 0) << "the shipped levels include a timed one";
    StartLevel(level);
    const auto& design = Session::SessionInfo::current()->design();
    const int chips = Session::ILevelGoal::IntParameter(design.goals.at(0), "count");
    const int seconds = Session::ILevelGoal::IntParameter(design.goals.at(1), "timer");
    // Minutes without padding and seconds with two digits: 125 seconds become "2:05" and 60 become
    // "1:00".
    const std::string timer =
        std::to_string(seconds / 60) + ":" + (seconds % 60 < 10 ? "0" : "") + std::to_string(seconds % 60);
    EXPECT_EQ(popup, (std::vector<Shown>{{"ChipAny", std::to_string(chips)}, {"Timer", timer}}));
    auto counters = Panel()->Counters();
    ASSERT_EQ(counters.size(), 2u);
    EXPECT_EQ(ShownBy(counters)[0], (Shown{"ChipAny", std::to_string(chips)}));
    // Only the picture is compared here. Frames have run since the level began, so the text may no
    // longer be the full time that the popup showed.
    EXPECT_EQ(ShownBy(counters)[1].picture, "Timer");
    // Two counters side by side, centred on the panel.
    EXPECT_LT(counters[0]->gameObject()->localPosition.x, 0);
    // Equal distances on opposite sides of the panel's origin, which together with the check above
    // puts the chip counter on the left.
    EXPECT_FLOAT_EQ(counters[0]->gameObject()->localPosition.x, -counters[1]->gameObject()->localPosition.x);
}

}  // namespace

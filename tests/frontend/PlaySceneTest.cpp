// The play scene built from the shipped interface data, driven headless through the same pointer
// path the window uses.

#include <gtest/gtest.h>

#include <sstream>

#include "app/PlayScene.h"
#include "app/PlayScript.h"
#include "engine/DrawList.h"
#include "engine/Screen.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"
#include "engine/World.h"
#include "profile/CurrentUser.h"
#include "profile/ItemCounter.h"
#include "profile/ItemID.h"
#include "profile/ItemMask.h"
#include "profile/ProfileTestWorld.h"
#include "session/TargetCounter.h"
#include "ui/Button.h"
#include "ui/CPanel.h"
#include "ui/UIAssistant.h"

using namespace Kestrov;

namespace {

// Runs the play scene without a window: the fixture gives each test its own world, builds the
// scene in it and lets 40 frames pass. Most tests then feed Run short scripts of clicks, waits and
// page checks, where an empty string means that no step failed. After that they look at the
// interface objects, the player's profile or the clock directly. The remaining tests press the
// pointer themselves, build a draw list or only parse script text. Positions are screen pixels
// with y growing downward.
class PlaySceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        {
            // Trusted time from a source of the test's own: the scene never asks the network.
            Engine::WorldScope scope(world);
            // Set before the scene is built, so that anything that asks for the time during
            // building already gets the fake source.
            Profile::TrueTime::SetTimeSource(std::make_shared<Profile::Testing::FakeTimeSource>());
        }
        auto built = App::PlayScene::Build(world);
        // A fatal failure here ends SetUp, and gtest then skips the test body, so no test touches
        // an empty scene.
        ASSERT_TRUE(built) << built.error();
        scene = std::move(built).value();
        world.RunFrames(40);
    }
    // Runs a script's commands to its end (at most `frames` frames).
    std::string Run(const std::string& text, int frames = 400) {
        auto script = App::PlayScript::Parse(text, "test script");
        EXPECT_TRUE(script) << script.error();
        // ASSERT cannot be used in a function that returns a value, so this return keeps the loop
        // from dereferencing a script that failed to parse.
        if (!script) return "bad script";
        for (int i = 0; i < frames && !script->finished(); ++i) {
            // The script advances before the frame runs, so input from this step is there for the
            // frame that follows. The page is read again on each pass, which lets expect-page see
            // changes made by earlier frames.
            auto step = script->Advance(scene->CurrentPage());
            if (!step.failure.empty()) return step.failure;
            world.Frame();
        }
        return "";
    }
    bool Active(const std::string& panel) const {
        auto* object = scene->interface()->FindChild(panel);
        // A panel that is not found reads as inactive, so a misspelt name would satisfy an
        // EXPECT_FALSE.
        return object && object->activeSelf();
    }

    // Declared before the scene because members are destroyed in reverse order: the scene goes
    // first, while its world still exists.
    Engine::World world{11};
    std::optional<App::PlayScene> scene;
};

TEST_F(PlaySceneTest, StartsOnTheLaunchMenu) {
    EXPECT_EQ(scene->CurrentPage(), "LaunchMenu");
    EXPECT_TRUE(Active("LaunchMenu"));
    EXPECT_FALSE(Active("LevelList"));
}

// The centre of the screen is (270, 480), and 480 + 0.8 * 60 = 528 gives the click's y.
TEST_F(PlaySceneTest, PlayOpensTheLevelListAndTheBackKeyReturns) {
    // The Play button sits 0.8 units below the centre: 60 pixels per unit on 540 x 960.
    EXPECT_EQ(Run("click 270 528\nwait 40\nexpect-page LevelList\n"), "");
    EXPECT_TRUE(Active("LevelList"));
    EXPECT_FALSE(Active("LaunchMenu"));
    EXPECT_EQ(Run("back\nwait 40\nexpect-page LaunchMenu\n"), "");
    EXPECT_TRUE(Active("LaunchMenu"));
    EXPECT_FALSE(Active("LevelList"));
}

TEST_F(PlaySceneTest, ALevelButtonOpensItsPopupAndPlayShowsTheFieldPage) {
    EXPECT_EQ(Run("click 270 528\nwait 40\n"), "");
    // Level 1's button on the map, wherever the map's data puts it.
    std::istringstream at(App::PlayScene::ReportMapLevel(1));
    int x = 0, y = 0;
    std::string kind;
    // The report is text of the form "x y kind"; if it holds anything else the extraction fails
    // and the report itself is printed.
    ASSERT_TRUE(at >> x >> y >> kind) << App::PlayScene::ReportMapLevel(1);
    EXPECT_EQ(kind, "LevelButtonCurrent");
    EXPECT_EQ(Run("click " + std::to_string(x) + " " + std::to_string(y) +
                  "\nwait 30\nexpect-page LevelSelectedPopup\n"),
              "");
    // Play starts the level: level 1's tutorial switches the booster menu off, so the field shows.
    EXPECT_EQ(
        Run("click 270 612\nwait 120\nexpect-page Field\n"),
        "");
    EXPECT_TRUE(Active("Field"));
    EXPECT_FALSE(Active("LevelList"));
    // Level 1 asks for plain chips: one counter with their picture and the number left.
    auto* goals = scene->interface()
                      ->FindChild("Field")
                      ->FindChild("Top")
                      ->FindChild("TargetPanel")
                      ->FindChild("Counters");
    ASSERT_NE(goals, nullptr);
    auto* counter = goals->GetComponentInChildren<Session::TargetCounter>();
    ASSERT_NE(counter, nullptr);
    ASSERT_NE(counter->picture.get(), nullptr);
    EXPECT_EQ(counter->picture->image, "ChipAny");
    ASSERT_NE(counter->label.get(), nullptr);
    // Any digit will do, so the level's goal can be changed in its data without breaking this
    // test.
    EXPECT_NE(counter->label->text.find_first_of("0123456789"), std::string::npos) << counter->label->text;
    EXPECT_EQ(Run("click 492 918\nwait 30\nexpect-page Pause\n"), "") << "the pause button";
    // The clock stands still during the pause, but Run steps the world by frame count, so the next
    // script can still press the back key.
    EXPECT_EQ(world.clock().timeScale(), 0);
    EXPECT_EQ(Run("back\nwait 30\nexpect-page Field\n"), "") << "the back key continues";
    EXPECT_EQ(world.clock().timeScale(), 1);
}

TEST_F(PlaySceneTest, TheMapsBottomBarShowsThePlayersCoinsLivesAndSpinsFromTheProfile) {
    EXPECT_EQ(Run("click 270 528\nwait 40\n"), "");
    auto* footer = scene->interface()->FindChild("LevelList")->FindChild("Footer");
    ASSERT_NE(footer, nullptr);
    Profile::CurrentUser* user = Profile::CurrentUser::main();
    ASSERT_NE(user, nullptr);
    // The first-start inventory has coins and lives: what the bar shows is the profile's count.
    const std::pair<const char*, Profile::ItemID> counts[] = {
        {"Coins", Profile::ItemID::coin}, {"Lives", Profile::ItemID::life}, {"Spins", Profile::ItemID::spin}};
    for (auto [name, item] : counts) {
        auto* label = footer->FindChild(name)->GetComponent<Engine::TextLabel>();
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->text, std::to_string(user->GetItem(item))) << name;
    }
    // Keeps the loop above from passing merely because both the labels and the profile are zero.
    EXPECT_GT(user->GetItem(Profile::ItemID::coin), 0);
    // A change of the profile shows at once.
    (*user)[Profile::ItemID::spin] += 2;
    // The line above writes straight to the profile, so the counters are told to read it again
    // before the label is compared.
    Profile::ItemCounter::RefreshAll();
    world.RunFrames(2);
    EXPECT_EQ(footer->FindChild("Spins")->GetComponent<Engine::TextLabel>()->text,
              std::to_string(user->GetItem(Profile::ItemID::spin)));
}

TEST_F(PlaySceneTest, AnItemMaskLocksAndUnlocksAnInterfaceButton) {
    // The store button of the map's bottom bar, locked while the player has fewer than 3 spins.
    EXPECT_EQ(Run("click 270 528\nwait 40\n"), "");
    Engine::GameObject* store =
        scene->interface()->FindChild("LevelList")->FindChild("Footer")->FindChild("Store");
    ASSERT_NE(store, nullptr);
    auto* button = store->GetComponent<UI::Button>();
    auto* sprite = store->GetComponent<Engine::Sprite>();
    // Taken before the mask exists, as the reference for both the dimmed and the restored colour.
    const Engine::Color tint = sprite->tint;
    Profile::CurrentUser* user = Profile::CurrentUser::main();
    (*user)[Profile::ItemID::spin] = 0;
    // The mask sits on the footer, not on the button it governs; the button is reached through the
    // targets list.
    auto* mask = store->parent()->AddComponent<Profile::ItemMask>();
    // The condition reads spins >= 3: with 0 spins it fails and the button is locked, with exactly
    // 3 it holds and the button is free again.
    mask->A.source = Profile::ComparisonSource::Item;
    mask->A.compareItemID = Profile::ItemID::spin;
    mask->B.value = 3;
    mask->mustBe = Profile::ComparisonOperator::EqualGreater;
    mask->action = Profile::ComparisonAction::LockButton;
    mask->targets.emplace_back(store);
    Profile::ItemCounter::RefreshAll();
    EXPECT_FALSE(button->interactable);
    EXPECT_LT(sprite->tint.r, tint.r) << "a locked button is dimmed";
    EXPECT_TRUE(store->activeSelf()) << "locked, not hidden";
    button->Click();
    // The refused click must leave no trace: after unlocking, one more click brings the count to
    // 1, not 2.
    EXPECT_EQ(button->clickCount(), 0);
    (*user)[Profile::ItemID::spin] = 3;
    Profile::ItemCounter::RefreshAll();
    EXPECT_TRUE(button->interactable);
    EXPECT_FLOAT_EQ(sprite->tint.r, tint.r);
    button->Click();
    EXPECT_EQ(button->clickCount(), 1);
}

TEST_F(PlaySceneTest, APressOnAButtonCountsAsOverTheInterface) {
    Engine::Screen::PointerDown({270, 528});
    // Asked before another frame runs, so the press itself must have settled the answer.
    EXPECT_TRUE(world.input().pointerOverInterface());
    Engine::Screen::PointerUp({270, 528});
    world.Frame();
    // The press and release made a click on Play; these frames give the level map time to replace
    // the launch menu.
    world.RunFrames(40);
    Engine::Screen::PointerDown({5, 300});  // Bare ground of the level map.
    EXPECT_FALSE(world.input().pointerOverInterface());
}

TEST_F(PlaySceneTest, TheLaunchMenuDrawsItsTextsAndSprites) {
    Engine::DrawList list;
    // The list is built from the world and a size alone, so what would be drawn can be checked
    // without a window.
    list.Build(world, Engine::Screen::current().size());
    EXPECT_GT(list.Count(Engine::DrawCommand::Kind::Sprite), 8u);
    bool title = false;
    for (auto& command : list.commands)
        if (command.kind == Engine::DrawCommand::Kind::Text && command.text == "Kestrov") title = true;
    EXPECT_TRUE(title) << "the localized title is drawn";
}

TEST_F(PlaySceneTest, ABadScriptLineIsReportedWithItsNumber) {
    auto script = App::PlayScript::Parse("wait 3\nclick 10\n", "input.txt");
    ASSERT_FALSE(script);
    EXPECT_EQ(script.error(), "input.txt:2: click needs X Y in pixels");
    // A screenshot name that climbs through parent folders is refused at parsing, before any step
    // could write a file.
    EXPECT_FALSE(App::PlayScript::Parse("screenshot ../../etc/x.bmp\n", "input.txt"));
}

}  // namespace

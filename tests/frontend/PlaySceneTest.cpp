// The play scene built from the shipped interface data, driven headless through the same pointer
// path the window uses.

#include <gtest/gtest.h>

#include "app/PlayScene.h"
#include "app/PlayScript.h"
#include "engine/DrawList.h"
#include "engine/Screen.h"
#include "engine/TextLabel.h"
#include "engine/World.h"
#include "profile/ProfileTestWorld.h"
#include "session/TargetCounter.h"
#include "ui/CPanel.h"
#include "ui/ScrollView.h"
#include "ui/UIAssistant.h"

using namespace Kestrov;

namespace {

class PlaySceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        {
            // Trusted time from a source of the test's own: the scene never asks the network.
            Engine::WorldScope scope(world);
            Profile::TrueTime::SetTimeSource(std::make_shared<Profile::Testing::FakeTimeSource>());
        }
        auto built = App::PlayScene::Build(world);
        ASSERT_TRUE(built) << built.error();
        scene = std::move(built).value();
        world.RunFrames(40);
    }
    // Runs a script's commands to its end (at most `frames` frames).
    std::string Run(const std::string& text, int frames = 400) {
        auto script = App::PlayScript::Parse(text, "test script");
        EXPECT_TRUE(script) << script.error();
        if (!script) return "bad script";
        for (int i = 0; i < frames && !script->finished(); ++i) {
            auto step = script->Advance(scene->CurrentPage());
            if (!step.failure.empty()) return step.failure;
            world.Frame();
        }
        return "";
    }
    bool Active(const std::string& panel) const {
        auto* object = scene->interface()->FindChild(panel);
        return object && object->activeSelf();
    }

    Engine::World world{11};
    std::optional<App::PlayScene> scene;
};

TEST_F(PlaySceneTest, StartsOnTheLaunchMenu) {
    EXPECT_EQ(scene->CurrentPage(), "LaunchMenu");
    EXPECT_TRUE(Active("LaunchMenu"));
    EXPECT_FALSE(Active("LevelList"));
}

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
    EXPECT_EQ(Run("click 270 528\nwait 40\nclick 90 234\nwait 30\nexpect-page LevelSelectedPopup\n"), "");
    // Play starts the level: its booster menu first, whose Start (at the same place) shows the field.
    EXPECT_EQ(Run("click 270 612\nwait 120\nexpect-page BoostersMenu\nclick 270 612\nwait 60\nexpect-page Field\n"),
              "");
    EXPECT_TRUE(Active("Field"));
    EXPECT_FALSE(Active("LevelList"));
    // Level 1 asks for plain chips: one counter with their picture and the number left.
    auto* goals =
        scene->interface()->FindChild("Field")->FindChild("Top")->FindChild("TargetPanel")->FindChild("Counters");
    ASSERT_NE(goals, nullptr);
    auto* counter = goals->GetComponentInChildren<Session::TargetCounter>();
    ASSERT_NE(counter, nullptr);
    ASSERT_NE(counter->picture.get(), nullptr);
    EXPECT_EQ(counter->picture->image, "ChipAny");
    ASSERT_NE(counter->label.get(), nullptr);
    EXPECT_NE(counter->label->text.find_first_of("0123456789"), std::string::npos) << counter->label->text;
    EXPECT_EQ(Run("click 492 918\nwait 30\nexpect-page Pause\n"), "") << "the pause button";
    EXPECT_EQ(world.clock().timeScale(), 0);
    EXPECT_EQ(Run("back\nwait 30\nexpect-page Field\n"), "") << "the back key continues";
    EXPECT_EQ(world.clock().timeScale(), 1);
}

TEST_F(PlaySceneTest, TheLevelListShowsThePlayersLivesFromTheProfile) {
    EXPECT_EQ(Run("click 270 528\nwait 40\n"), "");
    auto* footer =
        scene->interface()->FindChild("LevelList")->FindChild("Footer")->GetComponent<Engine::TextLabel>();
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(footer->text.rfind("Lives: ", 0), 0u) << footer->text;
    EXPECT_NE(footer->text, "Lives: ...") << "the profile is read";
    EXPECT_NE(footer->text.find_first_of("0123456789"), std::string::npos) << footer->text;
}

TEST_F(PlaySceneTest, DraggingTheLevelListScrollsItInsteadOfClicking) {
    EXPECT_EQ(Run("click 270 528\nwait 40\n"), "");
    auto* grid =
        scene->interface()->FindChild("LevelList")->FindChild("Grid")->GetComponent<UI::ScrollView>();
    ASSERT_NE(grid, nullptr);
    ASSERT_GT(grid->maxOffset(), 0) << "more rows than the view holds";
    EXPECT_EQ(Run("press 90 600\nwait 1\nmove 90 580\nwait 1\nmove 90 570\nwait 1\nrelease 90 570\nwait 5\n"),
              "");
    EXPECT_NEAR(grid->offset(), std::min(30.0f / 60, grid->maxOffset()), 0.01f)
        << "dragged 30 pixels up: half a unit";
    // Dragged up far enough (5 units a drag) to pass the last row however many levels there are.
    for (int drag = 0; drag * 5.0f < grid->maxOffset() + 5; ++drag)
        EXPECT_EQ(Run("press 90 600\nwait 1\nmove 90 300\nwait 1\nrelease 90 300\nwait 5\n"), "");
    EXPECT_FLOAT_EQ(grid->offset(), grid->maxOffset()) << "no farther than the last row";
    EXPECT_EQ(scene->CurrentPage(), "LevelList") << "no level was selected";
    // One wheel step scrolls one unit; a step more than the list is long must stop at the top.
    const int steps = static_cast<int>(grid->maxOffset()) + 2;
    EXPECT_EQ(Run("wheel " + std::to_string(steps) + "\nwait 2\n"), "");
    EXPECT_EQ(grid->offset(), 0) << "the wheel scrolls back to the top, and no further";
}

TEST_F(PlaySceneTest, APressOnAButtonCountsAsOverTheInterface) {
    Engine::Screen::PointerDown({270, 528});
    EXPECT_TRUE(world.input().pointerOverInterface());
    Engine::Screen::PointerUp({270, 528});
    world.Frame();
    world.RunFrames(40);
    Engine::Screen::PointerDown({5, 300});  // Bare background of the level list.
    EXPECT_FALSE(world.input().pointerOverInterface());
}

TEST_F(PlaySceneTest, TheLaunchMenuDrawsItsTextsAndSprites) {
    Engine::DrawList list;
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
    EXPECT_FALSE(App::PlayScript::Parse("screenshot ../../etc/x.bmp\n", "input.txt"));
}

}  // namespace

/*
 * Checks that content clips are played by key, waited for, completed, stopped and held by a paused
 * game. The fixture gives one object a half-second clip and a key without a clip. Tests start a
 * clip, run frames, then read the playing state, the object's scale or the time at which a waiting
 * routine resumed.
 */
#include <gtest/gtest.h>

#include "engine/AnimationPlayer.h"
#include "engine/World.h"
#include "ui/ContentAnimator.h"
#include "ui/UISceneReader.h"

using namespace Kestrov;

namespace {

class ContentAnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        chip = Engine::GameObject::Create("Chip");
        chip->SetActive(false);
        animator = chip->AddComponent<UI::ContentAnimator>();
        animator->clips.push_back(
            {"Destroying", UI::UISceneReader::Preset("pop-out", "ChipDestroy", 0.5f).value()});
        // A key may exist without a clip; playing it must do nothing and waiting for it must end
        // at once.
        animator->clips.push_back({"Landing", std::nullopt});
        chip->SetActive(true);
    }
    Engine::World world{9};
    Engine::GameObject* chip = nullptr;
    UI::ContentAnimator* animator = nullptr;
};

// A routine that plays a clip and waits for it, recording when it resumed.
Engine::Routine PlayAndRecord(UI::ContentAnimator* animator, const std::string& key, double* resumedAt) {
    // PlayAndWait() starts the clip and returns a condition that stays true while it plays. The
    // routine writes through resumedAt later, so that variable must outlive it.
    co_await Engine::WaitWhile(animator->PlayAndWait(key));
    *resumedAt = Engine::World::Current().clock().time();
}

TEST_F(ContentAnimatorTest, ARoutineWaitsForTheClipToEnd) {
    double resumed = -1;
    // This second animator merely hosts the routine; the clip plays on the first one.
    auto* holder = chip->AddComponent<UI::ContentAnimator>();
    holder->StartRoutine(PlayAndRecord(animator, "Destroying", &resumed));
    EXPECT_TRUE(animator->IsPlaying("Destroying"));
    // 20 frames are about 0.33 s, short of the clip's 0.5 s; 40 frames are about 0.67 s, past its
    // end.
    world.RunFrames(20);
    EXPECT_LT(resumed, 0);
    world.RunFrames(20);
    EXPECT_NEAR(resumed, 0.5, 0.04);
    EXPECT_FALSE(animator->IsPlaying());
}

TEST_F(ContentAnimatorTest, KeysWithoutAClipAreIgnoredByEveryOperation) {
    EXPECT_FALSE(animator->PlayAndWait("Landing")());
    animator->Play("Landing");
    animator->Complete("Landing");
    EXPECT_FALSE(animator->IsPlaying("Landing"));
    EXPECT_EQ(animator->GetClipNames(), std::vector<std::string>{"Destroying"});
}

TEST_F(ContentAnimatorTest, IgnoringTheTimeScaleKeepsClipsRunningInAPausedGame) {
    world.clock().SetTimeScale(0);
    animator->Play("Destroying");
    world.RunFrames(40);
    EXPECT_TRUE(animator->IsPlaying()) << "a paused game holds the clip";
    animator->ignoreTimeScale = true;
    world.RunFrames(40);
    EXPECT_FALSE(animator->IsPlaying());
    EXPECT_FLOAT_EQ(chip->localScale.x, 0.8f);
}

TEST_F(ContentAnimatorTest, StopClearsTheCurrentClipAndCompleteJumpsToTheEnd) {
    animator->Play("Destroying");
    animator->Complete("Destroying");
    EXPECT_FLOAT_EQ(chip->localScale.x, 0.8f);
    animator->Play("Destroying");
    animator->Stop("Destroying");
    EXPECT_TRUE(animator->current_clip.empty());
    EXPECT_FALSE(animator->IsPlaying());
}

TEST_F(ContentAnimatorTest, TheWaitEndsWhenTheContentIsDestroyed) {
    auto wait = animator->PlayAndWait("Destroying");
    EXPECT_TRUE(wait());
    Engine::GameObject::Destroy(chip);
    // The condition is called again after its animator is gone, so it must notice the loss and not
    // keep a routine waiting.
    world.Frame();
    EXPECT_FALSE(wait());
}

}  // namespace

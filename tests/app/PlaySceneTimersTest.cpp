// The play scene's live values of the profile: the "LifeTimer", "DailySpinTimer" and
// "RewardedSpinTimer" words and the reference values, read from the current profile and trusted
// time as the labels read them.

#include <gtest/gtest.h>

#include "app/PlayScene.h"
#include "engine/TextLabel.h"
#include "profile/DailySpinTask.h"
#include "profile/LifeSystemTask.h"
#include "profile/ProfileTestWorld.h"
#include "profile/RewardedSpinTask.h"
#include "ui/CPanel.h"
#include "ui/DinaLabel.h"
#include "ui/Reference.h"
#include "ui/UIAssistant.h"

using namespace Kestrov;
using namespace Kestrov::Profile;
using namespace Kestrov::Profile::Testing;

namespace {

std::string Word(const std::string& name) { return UI::DinaLabel::words().at(name)(); }

struct LifeTimerCase {
    const char* name;
    int lives;  // Of 5.
    bool timeKnown;
    float unlimitedHours;  // 0: none.
    double waitSeconds;    // Real time run before reading.
    std::string expected;
    int timeIsKnown;             // The "TimeIsKnown" reference value.
    int unlimitedLifesSpan;      // The "UnlimitedLifesSpan" reference value.
    bool staleNextLife = false;  // A due time of the next life left over in the past.
};

class LifeTimerWordTest : public ProfileTestWorld, public ::testing::WithParamInterface<LifeTimerCase> {};

TEST_P(LifeTimerWordTest, ShowsTheTimeOfTheNextLifeOrOfUnlimitedLivesOrNothing) {
    const LifeTimerCase& c = GetParam();
    StartProfile();
    User().inventory[ItemID::life] = c.lives;
    User().inventory[ItemID::lifeslot] = 5;
    StartTime(c.timeKnown ? std::optional<DateTime>(DateTime::FromDate(2024, 3, 1, 10, 0, 0)) : std::nullopt);
    App::PlayScene::ConnectProfileSources();
    if (c.unlimitedHours > 0) User().lifeSystem->SetUnlimitedLives(c.unlimitedHours);
    if (c.staleNextLife) User().lifeSystem->nextLifeTime = Now() - Minutes(10);
    if (c.waitSeconds > 0) RunSeconds(c.waitSeconds);
    EXPECT_EQ(Word("LifeTimer"), c.expected);
    EXPECT_EQ(UI::Reference::Get("TimeIsKnown"), c.timeIsKnown);
    EXPECT_EQ(UI::Reference::Get("UnlimitedLifesSpan"), c.unlimitedLifesSpan);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LifeTimerWordTest,
    ::testing::Values(
        // Full lives give nothing to wait for, even with the time known.
        LifeTimerCase{"FullLivesShowNothing", 5, true, 0, 0, "...", 1, 0},
        // Not the full refill time the life task's own text would give.
        LifeTimerCase{"FullLivesWithAStaleDueTimeShowNothing", 5, true, 0, 0, "...", 1, 0, true},
        // Below the maximum the next life is one refill time (30 minutes) away, and the time runs.
        LifeTimerCase{"BelowTheMaximumTheNextLifeIsAtOneRefill", 3, true, 0, 0, "00:30:00", 1, 0},
        LifeTimerCase{"TheTimeToTheNextLifeRunsDown", 3, true, 0, 75, "00:28:45", 1, 0},
        LifeTimerCase{"WithoutTrustedTimeNothingIsShown", 3, false, 0, 0, "...", 0, 0},
        // Unlimited lives fill the lives, and the word shows the time until they end.
        LifeTimerCase{"UnlimitedLivesShowTheirEnd", 2, true, 2, 30, "01:59:30", 1, 1},
        LifeTimerCase{"LongUnlimitedPeriodsCountHoursPast99", 5, true, 120, 0, "120:00:00", 1, 120}),
    [](const auto& info) { return std::string(info.param.name); });

class SpinTimerWordTest : public ProfileTestWorld {};

TEST_F(SpinTimerWordTest, TheDailySpinIsDueAtEightLocalAndTheRewardedOneFourHoursAfterAnEarnedSpin) {
    deviceZone = Hours(2);
    StartProfile();
    App::PlayScene::ConnectProfileSources();
    EXPECT_EQ(Word("DailySpinTimer"), "...") << "before the time is known";
    EXPECT_EQ(Word("RewardedSpinTimer"), "...");
    // 10:00 universal is 12:00 local: the next free spin is at 08:00 local tomorrow, 20 hours on.
    StartTime(DateTime::FromDate(2024, 3, 1, 10, 0, 0));
    EXPECT_EQ(Word("DailySpinTimer"), "20:00:00");
    EXPECT_EQ(Word("RewardedSpinTimer"), "...") << "no waiting period runs";
    User().rewardedSpin->Reward();
    EXPECT_EQ(Word("RewardedSpinTimer"), "04:00:00");
    RunSeconds(90);
    EXPECT_EQ(Word("RewardedSpinTimer"), "03:58:30");
    EXPECT_EQ(Word("DailySpinTimer"), "19:58:30");
}

// The level list's footer beside the lives count: "Full", or the time to the next life.
class LivesDisplayTest : public ProfileTestWorld {
protected:
    void SetUp() override {
        timeSource->answer = DateTime::FromDate(2024, 3, 1, 10, 0, 0);
        auto built = App::PlayScene::Build(world);
        ASSERT_TRUE(built) << built.error();
        scene = std::move(built).value();
        world.RunFrames(40);
    }
    Engine::GameObject* Footer(const char* name) const {
        return scene->interface()->FindChild("LevelList")->FindChild("Footer")->FindChild(name);
    }
    void ShowLevelList() {
        world.RunUntil([] { return UI::CPanel::uiAnimation() == 0; }, 120);
        UI::UIAssistant::main()->ShowPage("LevelList", true);
        world.RunFrames(2);
    }
    std::optional<App::PlayScene> scene;
};

TEST_F(LivesDisplayTest, FullLivesSayFullAndALostLifeShowsTheTimeToTheNextOne) {
    ASSERT_NE(Footer("Full"), nullptr);
    ASSERT_NE(Footer("NextLife"), nullptr);
    ShowLevelList();
    EXPECT_TRUE(Footer("Full")->activeInHierarchy());
    EXPECT_FALSE(Footer("NextLife")->activeInHierarchy());
    EXPECT_EQ(Footer("Full")->GetComponent<Engine::TextLabel>()->text, "Full");

    UI::UIAssistant::main()->ShowPage("LaunchMenu", true);
    User().lifeSystem->BurnLife();
    RunSeconds(62);
    ShowLevelList();
    EXPECT_FALSE(Footer("Full")->activeInHierarchy());
    ASSERT_TRUE(Footer("NextLife")->activeInHierarchy());
    // The next life is due a refill time (30 minutes) after the task noticed the loss, within the
    // first seconds; a minute has passed since.
    const std::string text = Footer("NextLife")->GetComponent<Engine::TextLabel>()->text;
    EXPECT_EQ(text.rfind("+1 in 00:28:", 0), 0u) << text;
}

}  // namespace

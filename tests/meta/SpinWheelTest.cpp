// The spin wheel: the weighted draw, the reward table document, and spins of the wheel on its page
// in the play scene (headless, the fixed 1/60 s clock).

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/PlayScene.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/TextLabel.h"
#include "engine/World.h"
#include "meta/SpinWheel.h"
#include "meta/SpinWheelAssistant.h"
#include "meta/SpinWhellItem.h"
#include "profile/CurrentUser.h"
#include "profile/ItemCounter.h"
#include "profile/ProfileTestWorld.h"
#include "profile/RecordingAnalyticsService.h"
#include "profile/RewardedSpinTask.h"
#include "profile/UserUtils.h"
#include "ui/Button.h"
#include "ui/UIAssistant.h"

namespace Kestrov::Meta {
namespace {

using Profile::ItemID;
using Reward = SpinWheelAssistant::Reward;

std::vector<Reward> Weights(std::initializer_list<float> weights) {
    std::vector<Reward> rewards;
    for (float w : weights) {
        Reward r;
        r.index = static_cast<int>(rewards.size());
        r.weight = w;
        rewards.push_back(r);
    }
    return rewards;
}

TEST(SpinWheelDrawTest, TheValueWalksTheWeightsInOrder) {
    const auto table = Weights({1, 1, 2});
    const std::pair<float, int> cases[] = {{0, 0},     {0.5f, 0}, {1, 0}, {1.01f, 1}, {2, 1},
                                           {2.01f, 2}, {3.5f, 2}, {4, 2}, {4.01f, -1}};
    for (auto [r, drawn] : cases) EXPECT_EQ(SpinWheelAssistant::Draw(table, r), drawn) << r;
    // A first reward of weight 0 is drawn only by exactly 0.
    const auto zeroFirst = Weights({0, 3});
    EXPECT_EQ(SpinWheelAssistant::Draw(zeroFirst, 0), 0);
    EXPECT_EQ(SpinWheelAssistant::Draw(zeroFirst, 1e-6f), 1);
    EXPECT_EQ(SpinWheelAssistant::Draw({}, 0), -1);
}

TEST(SpinWheelDrawTest, FlyingIconsFollowTheCount) {
    const std::pair<int, int> cases[] = {{1, 1},  {3, 3},   {5, 5},    {6, 5},
                                         {50, 5}, {100, 5}, {101, 10}, {150, 10}};
    for (auto [count, icons] : cases) EXPECT_EQ(SpinWheelAssistant::FlyingIcons(count), icons) << count;
}

TEST(SpinWheelDrawTest, TheShippedTableReadsAndAWrongRewardIsAnErrorNamingIt) {
    Engine::Resources resources;
    auto text = resources.LoadText(SpinWheelAssistant::rewardsResource);
    ASSERT_TRUE(text);
    auto shipped = SpinWheelAssistant::ParseRewards(*text, "wheel");
    ASSERT_TRUE(shipped) << shipped.error();
    EXPECT_EQ(shipped->size(), static_cast<size_t>(SpinWheelAssistant::itemCount));
    EXPECT_GT(SpinWheelAssistant::TotalWeight(shipped.value()), 0);
    struct Case {
        const char* body;
        const char* mentions;
    };
    const Case cases[] = {
        {"<reward item=\"coin\"/><reward item=\"gems\"/>", "reward 2: \"gems\" is not an item"},
        {"<reward item=\"coin\" count=\"0\"/>", "count \"0\" is not a whole number of at least 1"},
        {"<reward item=\"coin\" weight=\"-1\"/>", "weight \"-1\" is not a number of at least 0"},
        {"<reward item=\"coin\" weight=\"lots\"/>", "weight \"lots\""},
        {"<reward item=\"coin\" type=\"Epic\"/>", "type \"Epic\" is not Regular, Rare or Unique"},
        {"<prize item=\"coin\"/>", "\"prize\" is not a reward"},
    };
    for (const Case& c : cases) {
        auto parsed = SpinWheelAssistant::ParseRewards(std::string("<wheel>") + c.body + "</wheel>", "w.xml");
        ASSERT_FALSE(parsed) << c.body;
        EXPECT_NE(parsed.error().find("w.xml: "), std::string::npos) << parsed.error();
        EXPECT_NE(parsed.error().find(c.mentions), std::string::npos) << parsed.error();
    }
    std::string thirteen = "<wheel>";
    for (int i = 0; i < 13; ++i) thirteen += "<reward item=\"coin\"/>";
    EXPECT_FALSE(SpinWheelAssistant::ParseRewards(thirteen + "</wheel>", "w.xml"));
}

class SpinWheelDrawsTest : public Profile::Testing::ProfileTestWorld {};

TEST_F(SpinWheelDrawsTest, DrawsFollowTheWeightsAndEachIsCreditedAndSaved) {
    StartProfile();
    auto* assistant = Engine::GameObject::Create("Wheel")->AddComponent<SpinWheelAssistant>();
    // Four items with weights 1, 2, 3, 4 (each a different item, to see what is credited).
    const ItemID items[] = {ItemID::paint, ItemID::glove, ItemID::firework, ItemID::tornado};
    for (int i = 0; i < 4; ++i) {
        Reward r;
        r.index = i;
        r.item = items[i];
        r.count = 2;
        r.weight = static_cast<float>(i + 1);
        assistant->rewards.push_back(r);
    }
    int before[4];
    for (int i = 0; i < 4; ++i) before[i] = User().GetItem(items[i]);
    constexpr int kDraws = 20000;
    int counts[4] = {};
    for (int n = 0; n < kDraws; ++n) {
        const Reward* reward = assistant->EmitReward();
        ASSERT_NE(reward, nullptr);
        ++counts[reward->index];
    }
    // Chi-square with 3 degrees of freedom: 16.27 is exceeded by chance once in 1,000 seeds.
    double chi = 0;
    for (int i = 0; i < 4; ++i) {
        const double expected = kDraws * (i + 1) / 10.0;
        chi += (counts[i] - expected) * (counts[i] - expected) / expected;
    }
    EXPECT_LT(chi, 16.27) << counts[0] << " " << counts[1] << " " << counts[2] << " " << counts[3];
    // Every draw was credited and the profile saved with it.
    const auto stored = Profile::UserUtils::ReadProfileFromDevice();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(User().GetItem(items[i]), before[i] + 2 * counts[i]) << i;
        EXPECT_EQ(stored->GetItem(items[i]), before[i] + 2 * counts[i]) << i;
    }
    // Nothing to draw: no prize.
    for (auto& r : assistant->rewards) r.weight = 0;
    EXPECT_EQ(assistant->EmitReward(), nullptr);
    assistant->rewards.clear();
    EXPECT_EQ(assistant->EmitReward(), nullptr);
}

class SpinWheelPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        {
            Engine::WorldScope scope(world);
            Profile::TrueTime::SetTimeSource(std::make_shared<Profile::Testing::FakeTimeSource>());
            Profile::ProfileServices::Current().analytics = analytics;
        }
        auto built = App::PlayScene::Build(world);
        ASSERT_TRUE(built) << built.error();
        scene = std::move(built).value();
        world.RunFrames(40);
        scope.emplace(world);
        UI::UIAssistant::main()->ShowPage("LevelList", true);
        world.RunFrames(2);
        UI::UIAssistant::main()->ShowPage("SpinWheel", true);
        world.RunFrames(2);
        ASSERT_EQ(scene->CurrentPage(), "SpinWheel");
        wheel = scene->interface()->GetComponentInChildren<SpinWheel>();
        ASSERT_NE(wheel, nullptr);
    }
    Profile::CurrentUser& User() { return *Profile::CurrentUser::main(); }
    // Frames until the wheel stops (at most a minute of frames).
    int RunSpin() {
        int frames = 0;
        while (wheel->spinnig && frames < 3600) {
            world.Frame();
            ++frames;
        }
        return frames;
    }

    Engine::World world{5};
    std::optional<Engine::WorldScope> scope;
    std::shared_ptr<Profile::RecordingAnalyticsService> analytics =
        std::make_shared<Profile::RecordingAnalyticsService>();
    std::optional<App::PlayScene> scene;
    SpinWheel* wheel = nullptr;
};

TEST_F(SpinWheelPageTest, TheWheelHasASegmentPerRewardEachTurnedToItsPlace) {
    const auto& rewards = SpinWheelAssistant::main()->rewards;
    ASSERT_EQ(wheel->items.size(), rewards.size());
    for (size_t i = 0; i < rewards.size(); ++i) {
        EXPECT_EQ(wheel->items[i]->reward.item, rewards[i].item);
        EXPECT_EQ(wheel->items[i]->gameObject()->name(), "Item#" + std::to_string(i));
        EXPECT_FLOAT_EQ(wheel->items[i]->gameObject()->localRotation, 30.0f * static_cast<float>(i));
    }
}

TEST_F(SpinWheelPageTest, ASpinCreditsThePrizeAtOnceAndStopsOnItsSegment) {
    for (int spin = 0; spin < 6; ++spin) {
        SCOPED_TRACE(spin);
        User()[ItemID::spin] = 1;
        std::map<ItemID, int> before;
        for (ItemID item : Profile::allItemIDs) before[item] = User().GetItem(item);
        wheel->Spin();
        wheel->Spin();  // A second press while it turns does nothing.
        ASSERT_TRUE(wheel->spinnig);
        const int drawn = wheel->drawnIndex();
        ASSERT_GE(drawn, 0);
        const Reward reward = SpinWheelAssistant::main()->rewards[static_cast<size_t>(drawn)];
        // Credited and stored before the wheel has moved.
        const auto stored = Profile::UserUtils::ReadProfileFromDevice();
        const int spinsAfter = before[ItemID::spin] - 1 + (reward.item == ItemID::spin ? reward.count : 0);
        EXPECT_EQ(User().GetItem(ItemID::spin), spinsAfter);
        EXPECT_EQ(stored->GetItem(reward.item), User().GetItem(reward.item));
        if (reward.item != ItemID::spin) {
            EXPECT_EQ(User().GetItem(reward.item), before[reward.item] + reward.count);
        }
        // Speeds up to 500 degrees a second, holds it, slows down.
        float top = 0;
        bool sawFull = false, sawSlowing = false;
        int frames = 0;
        while (wheel->spinnig && frames++ < 3600) {
            world.Frame();
            top = std::max(top, wheel->velocity());
            sawFull |= wheel->phase() == SpinWheel::Phase::FullSpeed;
            sawSlowing |= wheel->phase() == SpinWheel::Phase::Decelerating;
        }
        EXPECT_FALSE(wheel->spinnig) << "the wheel stopped";
        EXPECT_FLOAT_EQ(top, SpinWheel::spinningMaxVelocity);
        EXPECT_TRUE(sawFull && sawSlowing);
        // Accelerating (1 s) and full speed (2 s) take 180 frames; slowing down a few seconds more.
        EXPECT_GT(frames, 240);
        EXPECT_LT(frames, 1200);
        EXPECT_EQ(wheel->SegmentAtPointer(), drawn) << "the pointer shows the credited prize";
        EXPECT_EQ(User().GetItem(ItemID::spin), spinsAfter) << "one spin spent, for one draw";
    }
    int pressed = 0;
    for (const auto& event : analytics->events)
        if (event.name == "Spin Wheel Pressed" && event.keys == std::vector<std::string>{"Success:True"})
            ++pressed;
    EXPECT_EQ(pressed, 6);
}

TEST_F(SpinWheelPageTest, WithoutASpinThePressShowsTheNoticeAndChangesNothing) {
    User()[ItemID::spin] = 0;
    const int coins = User().GetItem(ItemID::coin);
    const float angle = wheel->angle();
    Engine::GameObject* notice = wheel->notEnoughSpins.get();
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->activeSelf());
    wheel->Spin();
    EXPECT_FALSE(wheel->spinnig);
    EXPECT_TRUE(notice->activeSelf());
    world.RunFrames(120);
    EXPECT_FALSE(notice->activeSelf()) << "the notice goes after a moment";
    EXPECT_EQ(wheel->angle(), angle);
    EXPECT_EQ(User().GetItem(ItemID::spin), 0);
    EXPECT_EQ(User().GetItem(ItemID::coin), coins);
    ASSERT_FALSE(analytics->events.empty());
    bool failed = false;
    for (const auto& event : analytics->events)
        failed |=
            event.name == "Spin Wheel Pressed" && event.keys == std::vector<std::string>{"Success:False"};
    EXPECT_TRUE(failed);
}

TEST_F(SpinWheelPageTest, LeavingDuringASpinStopsTheWheelButKeepsThePrize) {
    User()[ItemID::spin] = 1;
    wheel->Spin();
    const Reward reward = SpinWheelAssistant::main()->rewards[static_cast<size_t>(wheel->drawnIndex())];
    const int count = User().GetItem(reward.item);
    world.RunFrames(30);
    UI::UIAssistant::main()->ShowPage("LevelList", true);
    world.RunFrames(5);
    EXPECT_FALSE(wheel->spinnig);
    EXPECT_EQ(User().GetItem(reward.item), count);
    EXPECT_EQ(Profile::UserUtils::ReadProfileFromDevice()->GetItem(reward.item), count);
    // Back on the page the next spin starts normally.
    UI::UIAssistant::main()->ShowPage("SpinWheel", true);
    world.RunFrames(2);
    User()[ItemID::spin] = 1;
    wheel->Spin();
    EXPECT_TRUE(wheel->spinnig);
    RunSpin();
    EXPECT_EQ(wheel->SegmentAtPointer(), wheel->drawnIndex());
}

TEST_F(SpinWheelPageTest, TheAdSpinButtonIsUnavailableWithoutAds) {
    Engine::GameObject* ad = wheel->rewardedSpinButton.get();
    ASSERT_NE(ad, nullptr);
    Profile::ItemCounter::RefreshAll();
    // Shown while the profile's ad spin is available; pressable only with a ready ad (none in this build).
    const auto& task = User().rewardedSpin;
    EXPECT_EQ(ad->activeSelf(), task && task->IsAvailable());
    EXPECT_FALSE(ad->GetComponent<UI::Button>()->interactable);
    auto ads = std::make_shared<Profile::Testing::FakeRewardedAds>();
    Profile::ProfileServices::Current().rewardedAds = ads;
    Profile::ItemCounter::RefreshAll();
    EXPECT_TRUE(ad->GetComponent<UI::Button>()->interactable);
    ads->ready = 0;
    Profile::ItemCounter::RefreshAll();
    EXPECT_FALSE(ad->GetComponent<UI::Button>()->interactable);
    Profile::ProfileServices::Current().rewardedAds = nullptr;
}

TEST_F(SpinWheelPageTest, TheSurprisePrizeComesForAnAdAndShowsOnItsPage) {
    UI::UIAssistant::main()->ShowPage("LevelList", true);
    world.RunFrames(2);
    auto* surprise = scene->interface()
                         ->FindChild("LevelList")
                         ->FindChild("Header")
                         ->FindChild("Surprise")
                         ->GetComponent<UI::Button>();
    ASSERT_NE(surprise, nullptr);
    EXPECT_FALSE(surprise->interactable) << "no ads in this build";
    surprise->Click();
    world.RunFrames(2);
    EXPECT_EQ(scene->CurrentPage(), "LevelList");
    // With a ready ad the prize comes with its reward.
    auto ads = std::make_shared<Profile::Testing::FakeRewardedAds>();
    Profile::ProfileServices::Current().rewardedAds = ads;
    Profile::ItemCounter::RefreshAll();
    ASSERT_TRUE(surprise->interactable);
    std::map<ItemID, int> before;
    for (ItemID item : Profile::allItemIDs) before[item] = User().GetItem(item);
    surprise->Click();
    world.RunFrames(20);
    EXPECT_EQ(ads->shown, 1);
    EXPECT_EQ(scene->CurrentPage(), "PigInAPoke");
    int changed = 0;
    ItemID won = ItemID::coin;
    for (ItemID item : Profile::allItemIDs)
        if (User().GetItem(item) != before[item]) ++changed, won = item;
    ASSERT_EQ(changed, 1) << "one prize";
    const int count = User().GetItem(won) - before[won];
    auto* description = scene->interface()
                            ->FindChild("PigInAPoke")
                            ->FindChild("Description")
                            ->GetComponent<Engine::TextLabel>();
    EXPECT_EQ(description->text, Profile::ProfileServices::Localize("id/" + Profile::ItemIDName(won)) +
                                     " (x" + std::to_string(count) + ")");
    EXPECT_NE(description->text.find(" (x"), std::string::npos);
    EXPECT_EQ(description->text.find("id/"), std::string::npos) << "the item's name, not its key";
    Profile::ProfileServices::Current().rewardedAds = nullptr;
}

}  // namespace
}  // namespace Kestrov::Meta

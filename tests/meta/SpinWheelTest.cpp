// The spin wheel: the weighted draw, the reward table document, and spins of the wheel on its page
// in the play scene (headless, the fixed 1/60 s clock).

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "app/PlayScene.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"
#include "engine/World.h"
#include "meta/SpinWheel.h"
#include "meta/SpinWheelAssistant.h"
#include "meta/SpinWheelDot.h"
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

// Builds a table for Draw from weights alone; each index is the reward's position, read from the
// size before it is appended.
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

// Draw returns the first reward whose running total reaches the value. Weights 1, 1, 2 give totals
// 1, 2, 4, so 1 still draws index 0, 1.01 draws index 1, and 4.01 lies beyond the total and gives
// -1, as an empty table does.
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

// Up to five items each get an icon, from there to 100 the number stays at five, and above 100 it
// is ten.
TEST(SpinWheelDrawTest, FlyingIconsFollowTheCount) {
    const std::pair<int, int> cases[] = {{1, 1},  {3, 3},   {5, 5},    {6, 5},
                                         {50, 5}, {100, 5}, {101, 10}, {150, 10}};
    for (auto [count, icons] : cases) EXPECT_EQ(SpinWheelAssistant::FlyingIcons(count), icons) << count;
}

TEST(SpinWheelDrawTest, TheShippedTableReadsAndAWrongRewardIsAnErrorNamingIt) {
    Engine::Resources resources;
    auto text = resources.LoadText(SpinWheelAssistant::rewardsResource);
    ASSERT_TRUE(text);
    // The second argument is the document's name, which is put in front of error messages.
    auto shipped = SpinWheelAssistant::ParseRewards(*text, "wheel");
    ASSERT_TRUE(shipped) << shipped.error();
    EXPECT_EQ(shipped->size(), static_cast<size_t>(SpinWheelAssistant::itemCount));
    EXPECT_GT(SpinWheelAssistant::TotalWeight(shipped.value()), 0);
    struct Case {
        const char* body;
        const char* mentions;
    };
    // Each body breaks one rule, and the message must quote the offending value. Rewards are
    // counted from 1 in messages, so the second one is "reward 2".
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
    // Segments stand 30 degrees apart, so twelve fill the circle and a thirteenth reward is
    // refused.
    std::string thirteen = "<wheel>";
    for (int i = 0; i < 13; ++i) thirteen += "<reward item=\"coin\"/>";
    EXPECT_FALSE(SpinWheelAssistant::ParseRewards(thirteen + "</wheel>", "w.xml"));
}

// Gives these tests a suite name of their own; StartProfile and User come from the base fixture.
class SpinWheelDrawsTest : public Profile::Testing::ProfileTestWorld {};

TEST_F(SpinWheelDrawsTest, DrawsFollowTheWeightsAndEachIsCreditedAndSaved) {
    StartProfile();
    auto* assistant = Engine::GameObject::Create("Wheel")->AddComponent<SpinWheelAssistant>();
    // Four items with weights 1, 2, 3, 4 (each a different item, to see what is credited).
    const ItemID items[] = {ItemID::paint, ItemID::glove, ItemID::firework, ItemID::tornado};
    for (int i = 0; i < 4; ++i) {
        Reward r;
        // The index must match the position in items, because the tallies below are kept by
        // reward->index and then compared item by item.
        r.index = i;
        r.item = items[i];
        r.count = 2;
        r.weight = static_cast<float>(i + 1);
        assistant->rewards.push_back(r);
    }
    // The starting profile may already own some of these items, so credits are checked as a
    // difference from this count.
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
        // The weights add up to 10, so 20,000 draws should give about 2,000, 4,000, 6,000 and
        // 8,000.
        const double expected = kDraws * (i + 1) / 10.0;
        chi += (counts[i] - expected) * (counts[i] - expected) / expected;
    }
    EXPECT_LT(chi, 16.27) << counts[0] << " " << counts[1] << " " << counts[2] << " " << counts[3];
    // Every draw was credited and the profile saved with it.
    const auto stored = Profile::UserUtils::ReadProfileFromDevice();
    for (int i = 0; i < 4; ++i) {
        // Each draw credits two items, so 2,000 draws of the first reward add 4,000 to its count.
        // The stored copy must agree, which shows that the last draw was saved as well.
        EXPECT_EQ(User().GetItem(items[i]), before[i] + 2 * counts[i]) << i;
        EXPECT_EQ(stored->GetItem(items[i]), before[i] + 2 * counts[i]) << i;
    }
    // Nothing to draw: no prize.
    for (auto& r : assistant->rewards) r.weight = 0;
    EXPECT_EQ(assistant->EmitReward(), nullptr);
    assistant->rewards.clear();
    EXPECT_EQ(assistant->EmitReward(), nullptr);
}

// Opens the wheel's page in a complete play scene, so that the tests press the same wheel the page
// holds. The fixture drives time by hand, and nothing moves between calls that run frames.
class SpinWheelPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        {
            // The time source and the recorder are installed before the scene is built, so the
            // scene starts with them. This scope ends with the block; the member of the same name
            // takes over further down.
            Engine::WorldScope scope(world);
            Profile::TrueTime::SetTimeSource(std::make_shared<Profile::Testing::FakeTimeSource>());
            Profile::ProfileServices::Current().analytics = analytics;
        }
        auto built = App::PlayScene::Build(world);
        ASSERT_TRUE(built) << built.error();
        scene = std::move(built).value();
        world.RunFrames(40);
        // Keeps the world current for the rest of the test, so that the main() lookups here and in
        // the test bodies find this scene's objects.
        scope.emplace(world);
        UI::UIAssistant::main()->ShowPage("LevelList", true);
        world.RunFrames(2);
        UI::UIAssistant::main()->ShowPage("SpinWheel", true);
        world.RunFrames(2);
        ASSERT_EQ(scene->CurrentPage(), "SpinWheel");
        // The scene owns the wheel; this pointer is only good while the scene lives.
        wheel = scene->interface()->GetComponentInChildren<SpinWheel>();
        ASSERT_NE(wheel, nullptr);
    }
    Profile::CurrentUser& User() { return *Profile::CurrentUser::main(); }
    // Frames until the wheel stops (at most a minute of frames).
    int RunSpin() {
        int frames = 0;
        // The limit of 3,600 frames lets a wheel that fails to stop end in a failed check rather
        // than a hung test.
        while (wheel->spinnig && frames < 3600) {
            world.Frame();
            ++frames;
        }
        return frames;
    }

    // Declared first and therefore destroyed last, after the scene and the scope that refer to it.
    Engine::World world{5};
    std::optional<Engine::WorldScope> scope;
    std::shared_ptr<Profile::RecordingAnalyticsService> analytics =
        std::make_shared<Profile::RecordingAnalyticsService>();
    std::optional<App::PlayScene> scene;
    SpinWheel* wheel = nullptr;
};

// Segment i shows reward i and is turned by 30 degrees times i, so segment 3 sits at 90 degrees.
// The later tests rely on this match when they compare the pointer's segment with the drawn index.
TEST_F(SpinWheelPageTest, TheWheelHasASegmentPerRewardEachTurnedToItsPlace) {
    const auto& rewards = SpinWheelAssistant::main()->rewards;
    ASSERT_EQ(wheel->items.size(), rewards.size());
    for (size_t i = 0; i < rewards.size(); ++i) {
        EXPECT_EQ(wheel->items[i]->reward.item, rewards[i].item);
        EXPECT_EQ(wheel->items[i]->gameObject()->name(), "Item#" + std::to_string(i));
        EXPECT_FLOAT_EQ(wheel->items[i]->gameObject()->localRotation, 30.0f * static_cast<float>(i));
    }
}

// The prize is settled at the press and the turning only presents it. Each pass checks the credit
// and the saved profile first, then runs the wheel to its end and checks that it points at the
// same reward.
TEST_F(SpinWheelPageTest, ASpinCreditsThePrizeAtOnceAndStopsOnItsSegment) {
    for (int spin = 0; spin < 6; ++spin) {
        SCOPED_TRACE(spin);
        // Exactly one spin is granted, and the snapshot below is taken after that, so it includes
        // the spin about to be spent.
        User()[ItemID::spin] = 1;
        std::map<ItemID, int> before;
        for (ItemID item : Profile::allItemIDs) before[item] = User().GetItem(item);
        wheel->Spin();
        wheel->Spin();  // A second press while it turns does nothing.
        ASSERT_TRUE(wheel->spinnig);
        const int drawn = wheel->drawnIndex();
        // A negative index would turn into a huge one in the cast below, so the test stops here if
        // nothing was drawn.
        ASSERT_GE(drawn, 0);
        const Reward reward = SpinWheelAssistant::main()->rewards[static_cast<size_t>(drawn)];
        // Credited and stored before the wheel has moved.
        const auto stored = Profile::UserUtils::ReadProfileFromDevice();
        // One spin is spent, and a prize of spins is added on top: starting with 1 and winning 3
        // leaves 1 - 1 + 3 = 3.
        const int spinsAfter = before[ItemID::spin] - 1 + (reward.item == ItemID::spin ? reward.count : 0);
        EXPECT_EQ(User().GetItem(ItemID::spin), spinsAfter);
        EXPECT_EQ(stored->GetItem(reward.item), User().GetItem(reward.item));
        // Spins are left out because their count also reflects the one spent, which the line above
        // already accounts for.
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
        // The highest speed must equal the maximum, so the wheel both reaches it and does not
        // overshoot.
        EXPECT_FLOAT_EQ(top, SpinWheel::spinningMaxVelocity);
        EXPECT_TRUE(sawFull && sawSlowing);
        // Accelerating (1 s) and full speed (2 s) take 180 frames; slowing down a few seconds more.
        EXPECT_GT(frames, 240);
        EXPECT_LT(frames, 1200);
        EXPECT_EQ(wheel->SegmentAtPointer(), drawn) << "the pointer shows the credited prize";
        EXPECT_EQ(User().GetItem(ItemID::spin), spinsAfter) << "one spin spent, for one draw";
    }
    // Twelve presses were made, but the six during a turn must not be recorded as successful.
    int pressed = 0;
    for (const auto& event : analytics->events)
        if (event.name == "Spin Wheel Pressed" && event.keys == std::vector<std::string>{"Success:True"})
            ++pressed;
    EXPECT_EQ(pressed, 6);
}

// A refused press must leave the wheel's angle, the spins and the coins as they were; only the
// notice and an analytics event tell of it.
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
    // Two seconds of frames are enough for the notice to have gone.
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

// Leaving the page cancels the motion, not the prize. The credit must stay as it was, neither
// withdrawn nor given a second time.
TEST_F(SpinWheelPageTest, LeavingDuringASpinStopsTheWheelButKeepsThePrize) {
    User()[ItemID::spin] = 1;
    wheel->Spin();
    const Reward reward = SpinWheelAssistant::main()->rewards[static_cast<size_t>(wheel->drawnIndex())];
    // Read after the press, so the prize is already in this count.
    const int count = User().GetItem(reward.item);
    // Half a second in, the wheel is still within its one second of speeding up.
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
    // The spin that was cut short must not disturb this one: the pointer again ends on the newly
    // drawn segment.
    EXPECT_EQ(wheel->SegmentAtPointer(), wheel->drawnIndex());
}

// Visibility and pressability are separate: the profile's task decides whether the button shows,
// the ad service whether it can be pressed.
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
    // The button takes up a changed ad service at a refresh, so each change here is followed by
    // one.
    Profile::ItemCounter::RefreshAll();
    EXPECT_TRUE(ad->GetComponent<UI::Button>()->interactable);
    ads->ready = 0;
    Profile::ItemCounter::RefreshAll();
    EXPECT_FALSE(ad->GetComponent<UI::Button>()->interactable);
    Profile::ProfileServices::Current().rewardedAds = nullptr;
}

// Runs the surprise prize twice, first without an ad service, where the click does nothing, then
// with a fake one, where the ad, the credit and the prize page follow from a single click.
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
    // Clicking a button that is not interactable must have no effect, so the page stays the same.
    surprise->Click();
    world.RunFrames(2);
    EXPECT_EQ(scene->CurrentPage(), "LevelList");
    // With a ready ad the prize comes with its reward.
    auto ads = std::make_shared<Profile::Testing::FakeRewardedAds>();
    Profile::ProfileServices::Current().rewardedAds = ads;
    Profile::ItemCounter::RefreshAll();
    ASSERT_TRUE(surprise->interactable);
    std::map<ItemID, int> before;
    // The prize is random, so every item is counted beforehand and the winner is found by
    // comparing.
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
    // The comparison above would also hold if Localize gave back the bare key on both sides, so
    // the key's prefix is ruled out separately.
    EXPECT_EQ(description->text.find("id/"), std::string::npos) << "the item's name, not its key";
    Profile::ProfileServices::Current().rewardedAds = nullptr;
}

// Hue is shifted as a fraction of the circle and wraps, while saturation and brightness are added
// and clamped. For (0.5, 0.25, 0.25) a brightness shift of 0.4 raises the largest channel to 0.9,
// and the unchanged saturation of 0.5 puts the others at 0.45.
TEST(SpinWheelLookTest, HueSaturationAndBrightnessShiftsTurnAndClamp) {
    struct Case {
        Engine::Color from;
        float hue, saturation, brightness;
        Engine::Color to;
    };
    const Case cases[] = {
        {{1, 0, 0}, 0, 0, 0, {1, 0, 0}},  // Unshifted colours come back as they were.
        {{0.2f, 0.4f, 0.6f}, 0, 0, 0, {0.2f, 0.4f, 0.6f}},
        {{1, 0, 0}, 1.0f / 3, 0, 0, {0, 1, 0}},  // A third of the circle: red to green.
        {{0, 0, 1}, 0.5f, 0, 0, {1, 1, 0}},      // Blue's opposite.
        {{1, 0, 0}, -0.5f, 0, 0, {0, 1, 1}},     // Backwards round the circle wraps.
        {{0.5f, 0.25f, 0.25f}, 0, 0, 0.4f, {0.9f, 0.45f, 0.45f}},
        {{0.8f, 0.4f, 0.4f}, 0, 0, 0.6f, {1, 0.5f, 0.5f}},   // Brightness stops at 1.
        {{0.8f, 0.4f, 0.4f}, 0, -1, 0, {0.8f, 0.8f, 0.8f}},  // No saturation: gray.
        {{1, 0.5f, 0.5f}, 0, 0.7f, 0, {1, 0, 0}},            // Saturation stops at 1.
    };
    for (const Case& c : cases) {
        const Engine::Color got = c.from.ShiftedHsv(c.hue, c.saturation, c.brightness);
        // The conversion to hue, saturation and brightness and back rounds, so the channels are
        // compared with a tolerance; alpha takes no part in it and must match exactly.
        EXPECT_NEAR(got.r, c.to.r, 1e-4) << c.hue << " " << c.saturation << " " << c.brightness;
        EXPECT_NEAR(got.g, c.to.g, 1e-4) << c.hue << " " << c.saturation << " " << c.brightness;
        EXPECT_NEAR(got.b, c.to.b, 1e-4) << c.hue << " " << c.saturation << " " << c.brightness;
        EXPECT_EQ(got.a, c.from.a);
    }
}

TEST(SpinWheelLookTest, TheLightPatternsLightTheirDots) {
    using Pattern = SpinWheelDot::Pattern;
    // The angle is a fraction of a full turn, clockwise from the top, so 0.25 means 90 degrees. A
    // sweepStart of -1 means that no sweep has begun.
    struct Case {
        Pattern pattern;
        double time;
        float angle;
        int index;
        double sweepStart;
        bool lit;
    };
    const Case cases[] = {
        {Pattern::Running, 0, 0, 0, -1, true},         // The running light starts at the top,
        {Pattern::Running, 0, 0.1f, 1, -1, true},      // 36 degrees on: still within 40,
        {Pattern::Running, 0, 0.125f, 1, -1, false},   // 45 degrees on: not,
        {Pattern::Running, 0.25, 0.25f, 2, -1, true},  // and a quarter second later it is at 90 degrees,
        {Pattern::Running, 0.25, 0.95f, 9, -1, false},
        {Pattern::Running, 0.0, 0.95f, 9, -1, true},  // measured both ways round.
        {Pattern::Halves, 2.2, 0, 0, -1, true},       // Rounded seconds and index of one parity.
        {Pattern::Halves, 2.2, 0.1f, 1, -1, false},
        {Pattern::Halves, 2.6, 0.1f, 1, -1, true},
        {Pattern::TwoRunning, 0.25, 0.3f, 3, -1, true},   // 18 degrees from the forward light (30),
        {Pattern::TwoRunning, 0.25, 0.7f, 7, -1, false},  // 18 degrees from the backward one (15),
        {Pattern::TwoRunning, 0.25, 0.72f, 7, -1, true},  // 10.8 degrees from it.
        {Pattern::Sweep, 4.5, 0.4f, 4, 4, true},          // Half the second gone: the first half lit.
        {Pattern::Sweep, 4.5, 0.6f, 6, 4, false},
        {Pattern::Sweep, 4.5, 0.1f, 1, -1, false},  // Waiting for the start of a second.
        {Pattern::Blink, 8.1, 0.3f, 3, -1, true},   // 16.2 rounds to 16, even.
        {Pattern::Blink, 8.5, 0.3f, 3, -1, false},  // 17, odd, for every dot.
        {Pattern::Blink, 8.5, 0.9f, 14, -1, false},
    };
    // Lit takes everything it needs as arguments, so each pattern is tested at chosen moments
    // without a world or a wheel.
    for (const Case& c : cases)
        EXPECT_EQ(SpinWheelDot::Lit(c.pattern, c.time, c.angle, c.index, c.sweepStart), c.lit)
            << static_cast<int>(c.pattern) << " at " << c.time << " angle " << c.angle;
}

// Both text colours are derived from the slice's own tint, so a change of slice colour carries
// over to the count and its outline.
TEST_F(SpinWheelPageTest, EachSegmentsCountIsColouredFromItsSlice) {
    ASSERT_FALSE(wheel->items.empty());
    for (const auto& item : wheel->items) {
        const Engine::Color slice =
            item->gameObject()->FindChild("Slice")->GetComponent<Engine::Sprite>()->tint;
        const auto* count = item->gameObject()->FindChild("Count")->GetComponent<Engine::TextLabel>();
        EXPECT_EQ(slice, item->Background());
        EXPECT_EQ(count->color, slice.ShiftedHsv(0.05f, -0.4f, 0.4f)) << item->gameObject()->name();
        EXPECT_EQ(count->outline, slice.ShiftedHsv(-0.05f, 0.2f, -0.3f)) << item->gameObject()->name();
    }
    // On the shipped even slices (#FFC929) the count is a pale yellow over a brown outline.
    const Engine::Color even = wheel->items[0]->evenColor;
    const Engine::Color text = SpinWhellItem::CounterColor(even),
                        outline = SpinWhellItem::CounterOutline(even);
    // Taking 0.4 off the saturation lifts the weakest channel: blue goes from about 0.16 to about
    // 0.56.
    EXPECT_GT(text.b, even.b + 0.2f) << "paler";
    // The outline's channels add up to about 1.01, against about 1.95 for the slice.
    EXPECT_LT(outline.r + outline.g + outline.b, even.r + even.g + even.b - 0.5f) << "darker";
}

// A press squeezes the button to a depth that depends on whether a spin was available, and then
// lets it grow back. The scale is followed frame by frame to find the deepest point and the time
// taken.
TEST_F(SpinWheelPageTest, TheSpinButtonGivesWayWhenPressedAndComesBack) {
    struct Case {
        int spins;
        float deepest;
        // At these speeds a dip of 0.2 would take 4 frames down and 20 back.
        int framesBack;  // About: down at 3 a second, back at 0.6 (a spin) or 3 (none).
    };
    for (const Case c : {Case{1, SpinWheel::pressedScale, 25}, Case{0, SpinWheel::refusedScale, 3}}) {
        SCOPED_TRACE(c.spins);
        User()[ItemID::spin] = c.spins;
        Engine::GameObject* button = wheel->spinButton.get();
        ASSERT_NE(button, nullptr);
        wheel->Spin();
        float deepest = 1;
        int frames = 0;
        // A frame runs before the scale is tested, so a scale still at 1 right after the press
        // does not end the loop at once.
        do {
            world.Frame();
            deepest = std::min(deepest, wheel->buttonScale());
            EXPECT_FLOAT_EQ(button->localScale.x, wheel->buttonScale());
        } while (wheel->buttonScale() < 1 && ++frames < 600);
        EXPECT_FLOAT_EQ(deepest, c.deepest);
        EXPECT_NEAR(frames, c.framesBack, 2);
        // Only the width gives way; the height stays at 1.
        EXPECT_FLOAT_EQ(button->localScale.y, 1);
        // Lets a started spin finish, since a press during a turn is ignored and would spoil the
        // next case. Without a spin this returns at once.
        RunSpin();
    }
}

// First checks where the dots stand, then follows the patterns over eleven seconds, comparing each
// dot's picture with its state and the number of lit dots with what the pattern allows.
TEST_F(SpinWheelPageTest, SixteenLightsRunRoundTheRimThroughTheirFivePatterns) {
    const auto& dots = SpinWheelDot::all();
    ASSERT_EQ(dots.size(), 16u);
    ASSERT_NE(SpinWheelDot::controller(), nullptr);
    std::set<int> indices;
    for (const auto& dot : dots) {
        // A set drops duplicates, so sixteen entries at the end prove that no two dots share an
        // index.
        indices.insert(dot->index);
        EXPECT_FLOAT_EQ(dot->angle, static_cast<float>(dot->index) / 16);
        const Engine::Vector3 at = dot->gameObject()->localPosition;
        EXPECT_NEAR(std::hypot(at.x, at.y), dot->radius, 1e-3);
        // Sine gives x because the angle starts at the top: dot 4 has angle 0.25, a quarter turn,
        // and lies at x = radius.
        const float turn = dot->angle * 2 * 3.14159265f;
        EXPECT_NEAR(at.x, dot->radius * std::sin(turn), 1e-3) << "clockwise from the top";
    }
    EXPECT_EQ(indices.size(), 16u);
    // Ten seconds of frames: the five patterns two seconds each, then the first again; each frame
    // shows what its pattern says (the sweep's own timing aside).
    std::vector<SpinWheelDot::Pattern> seen;
    // Eleven seconds cover the ten of a full cycle and reach into the repeated first pattern.
    for (int frame = 0; frame < 11 * 60; ++frame) {
        world.Frame();
        const auto pattern = SpinWheelDot::pattern();
        // A pattern is noted only when it differs from the last one, which turns 660 frames into a
        // short list of changes.
        if (seen.empty() || seen.back() != pattern) seen.push_back(pattern);
        int lit = 0;
        for (const auto& dot : dots) {
            lit += dot->state;
            const auto* picture = dot->GetComponent<Engine::Sprite>();
            EXPECT_EQ(picture->image, dot->state ? dot->litSprite : dot->unlitSprite);
        }
        if (pattern == SpinWheelDot::Pattern::Running) {
            // The 40-degree window holds three or four of the dots 22.5 degrees apart.
            EXPECT_GE(lit, 3) << frame;
            EXPECT_LE(lit, 4) << frame;
        }
        if (pattern == SpinWheelDot::Pattern::Halves) {
            // Every second index has the matching parity, which is eight of the sixteen.
            EXPECT_EQ(lit, 8) << frame;
        }
        if (pattern == SpinWheelDot::Pattern::Blink) {
            // Blink ignores the index, so the dots are lit all together or not at all.
            EXPECT_TRUE(lit == 0 || lit == 16) << frame;
        }
    }
    using P = SpinWheelDot::Pattern;
    EXPECT_EQ(seen, (std::vector<P>{P::Running, P::Halves, P::TwoRunning, P::Sweep, P::Blink, P::Running}));
}

}  // namespace
}  // namespace Kestrov::Meta

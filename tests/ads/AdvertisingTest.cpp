/*
 * Exercises the ad dispatcher from configuration text to shown ads and granted rewards, with a
 * fake client in place of the networks and a virtual clock. Apart from the tests of units and
 * configuration rows, they build an AdsWorld, ask for ads through the dispatcher or a page event,
 * and count what the client was told to show. To check a reward they finish the view on the client
 * and then run frames, so that the result has time to come back.
 */
#include <gtest/gtest.h>

#include <map>

#include "FakeAdClient.h"
#include "ads/AdColonyIntegration.h"
#include "ads/AdMobIntegration.h"
#include "ads/AdPlatform.h"
#include "ads/Advertising.h"
#include "ads/ChartboostIntegration.h"
#include "profile/ProfileAssistant.h"
#include "profile/CurrentUser.h"
#include "profile/ProfileServices.h"
#include "profile/RecordingAnalyticsService.h"
#include "ui/UIAssistant.h"

namespace Kestrov::Ads::Testing {
namespace {

using Profile::ItemID;

// Every network serves both kinds unless a test configures otherwise.
const char* kAllNetworks = R"([
  {"typeName": "Kestrov.Ads.AdMobIntegration", "json": {"typeMask": 3}},
  {"typeName": "Kestrov.Ads.AdColonyIntegration", "json": {"typeMask": 3}},
  {"typeName": "Kestrov.Ads.ChartboostIntegration", "json": {"typeMask": 3}}
])";

// A world with a profile, the dispatcher over the three networks and a fake network client, on a
// virtual clock of one-second frames.
struct AdsWorld {
    // Members are built in this order: the world has to exist before the scope makes it current,
    // and the constructor body relies on that current world. Destruction runs in reverse, so the
    // scope ends before the world does.
    Engine::World world{1234};
    Engine::WorldScope scope{world};
    std::shared_ptr<FakeAdClient> client = std::make_shared<FakeAdClient>();
    std::shared_ptr<Profile::RecordingAnalyticsService> analytics =
        std::make_shared<Profile::RecordingAnalyticsService>();
    Advertising* ads = nullptr;

    explicit AdsWorld(const char* configuration = kAllNetworks, bool failLoads = false) {
        auto& services = Profile::ProfileServices::Current();
        services.analytics = analytics;
        services.deviceIdentifier = [] { return std::string("test-device"); };
        services.deviceUtcNow = [] { return Profile::DateTime::FromDate(2024, 3, 1, 9, 0, 0); };
        services.deviceZone = [] { return Profile::TimeSpan{0}; };
        Engine::GameObject::Create("Profile")->AddComponent<Profile::ProfileAssistant>();
        client->failLoads = failLoads;
        auto rows = Advertising::ReadParameters(configuration);
        EXPECT_TRUE(rows.ok()) << (rows.ok() ? "" : rows.error());
        auto* object = Engine::GameObject::Create("Ads");
        // Kept inactive until parameters and client are set, because activation is what starts the
        // component; started earlier, it would go without them.
        object->SetActive(false);
        ads = object->AddComponent<Advertising>();
        if (rows.ok()) ads->parameters = rows.value();
        ads->client = client;
        object->SetActive(true);
        Run(3);  // Start; the first update asks for ads; the next frame they load.
    }
    Profile::CurrentUser& User() { return *Profile::CurrentUser::main(); }
    void CompleteLevel(int level) {
        User().UpdateLevelStatistic(level, [](Profile::User::LevelStatistic& s) { s.bestScore = 100; });
    }
    // Turns seconds into frames of one second each, rounded to the nearest whole: 170 gives 170
    // frames, 2.5 gives 3.
    void Run(double seconds) {
        world.clock().UseFixedStep(1);
        world.RunFrames(static_cast<int>(seconds + 0.5));
    }
    // Total shows since the world was built, not new ones, so callers compare it with an earlier
    // value.
    int Shown() {
        client->Pump();
        return static_cast<int>(client->shows.size());
    }
    void ShowAdsPage(const std::string& name = "YouWin") {
        UI::Page page;
        page.name = name;
        page.tags = {"ADS"};
        UI::UIAssistant::onShowPage().Invoke(page);
    }
};

// One step of a pacing scenario and what it must give.
struct PacingStep {
    enum Kind { AdsPage, Rewarded, ForcedRegular, WaitSeconds } kind;
    double seconds = 0;     // WaitSeconds only.
    std::string expected;   // "shown", or why nothing was shown.
};

struct PacingCase {
    const char* name;
    int noads;
    std::vector<int> completedLevels;
    std::vector<PacingStep> steps;
};

TEST(AdvertisingTest, PacingOfRegularAndRewardedAds) {
    using S = PacingStep;
    // The delay rows allow for time the loop itself adds: 1 s after a finished view and 3 s after
    // each request. For the two pages, 1 + 3 + 170 puts the second at 174 s, inside the 180 s
    // delay; 3 + 12 more puts the third at 189 s, past it. In the rewarded row the page requests
    // fall at 64 s and 189 s.
    const std::vector<PacingCase> cases{
        {"an ADS page after level 5 shows a regular ad", 0, {5}, {{S::AdsPage, 0, "shown"}}},
        {"noads stops regular ads", 1, {5}, {{S::AdsPage, 0, "noads"}}},
        {"noads leaves rewarded ads", 1, {5}, {{S::Rewarded, 0, "shown"}}},
        {"no score on level 5, whatever the others", 0, {1, 2, 3, 4, 6, 7},
         {{S::AdsPage, 0, "level 5 not completed"}}},
        {"rewarded ads are not limited by level", 0, {}, {{S::Rewarded, 0, "shown"}}},
        {"two ADS pages within 3 minutes show one ad", 0, {5},
         {{S::AdsPage, 0, "shown"},
          {S::WaitSeconds, 170, ""},
          {S::AdsPage, 0, "within the delay"},
          {S::WaitSeconds, 12, ""},
          {S::AdsPage, 0, "shown"}}},
        {"a rewarded ad a minute before blocks the next regular for 3 minutes", 0, {5},
         {{S::Rewarded, 0, "shown"},
          {S::WaitSeconds, 60, ""},
          {S::AdsPage, 0, "within the delay"},
          {S::WaitSeconds, 122, ""},
          {S::AdsPage, 0, "shown"}}},
        {"rewarded ads come back to back", 0, {}, {{S::Rewarded, 0, "shown"}, {S::Rewarded, 0, "shown"}}},
        {"a forced regular ad skips the level and the delay", 0, {},
         {{S::ForcedRegular, 0, "shown"}, {S::ForcedRegular, 0, "shown"}}},
    };
    for (const PacingCase& c : cases) {
        SCOPED_TRACE(c.name);
        AdsWorld w;
        w.User()[ItemID::noads] = c.noads;
        for (int level : c.completedLevels) w.CompleteLevel(level);
        int granted = 0;
        for (const PacingStep& step : c.steps) {
            if (step.kind == S::WaitSeconds) {
                w.Run(step.seconds);
                continue;
            }
            const int before = w.Shown();
            if (step.kind == S::AdsPage) {
                w.ShowAdsPage();
            } else if (step.kind == S::Rewarded) {
                w.ads->ShowAds([&granted] { ++granted; });
            } else {
                w.ads->ShowAds(nullptr, true);
            }
            // Exactly one new show counts; otherwise the dispatcher's last refusal is compared, so
            // the row also pins the reason.
            const bool shown = w.Shown() == before + 1;
            EXPECT_EQ(shown ? "shown" : w.ads->lastRefusal(), step.expected);
            if (shown) {
                const int grantedBefore = granted;
                // A completed view must add one to the count for a rewarded step and nothing for a
                // regular one; the frame run before the check gives the reward time to arrive.
                w.client->Finish(true);
                w.Run(1);
                EXPECT_EQ(granted, grantedBefore + (step.kind == S::Rewarded ? 1 : 0));
            }
            w.Run(3);  // The network used loads its next ad.
        }
    }
}

// Two views share one counter: closing the first early leaves it at 0, completing the second takes
// it to 1, and a direct GiveReward afterwards must not make it 2.
TEST(AdvertisingTest, TheRewardArrivesOnlyAfterACompletedViewAndOnce) {
    AdsWorld w;
    int granted = 0;
    w.ads->ShowAds([&granted] { ++granted; });
    ASSERT_EQ(w.Shown(), 1);
    w.client->Finish(false);  // Closed before the end.
    w.Run(2);
    EXPECT_EQ(granted, 0);
    w.Run(3);
    w.ads->ShowAds([&granted] { ++granted; });
    ASSERT_EQ(w.Shown(), 2);
    w.client->Finish(true);
    w.Run(2);
    EXPECT_EQ(granted, 1);
    w.ads->GiveReward();  // Cleared once run.
    EXPECT_EQ(granted, 1);
}

TEST(AdvertisingTest, ARegularRequestWhileARewardedAdIsOpenClearsItsReward) {
    AdsWorld w;
    // Without this the page below could be refused for its level, and the test would no longer be
    // about the delay.
    w.CompleteLevel(5);
    int granted = 0;
    w.ads->ShowAds([&granted] { ++granted; });
    ASSERT_EQ(w.Shown(), 1);
    EXPECT_TRUE(w.ads->rewardPending());
    w.ShowAdsPage();  // Within the delay: no second ad, but the pending reward is gone.
    EXPECT_EQ(w.Shown(), 1);
    EXPECT_FALSE(w.ads->rewardPending());
    // The view is completed in full, so the missing reward comes from the regular request and not
    // from an early close.
    w.client->Finish(true);
    w.Run(2);
    EXPECT_EQ(granted, 0);
}

TEST(AdvertisingTest, NoReadyNetworkShowsNothingAndGrantsNothing) {
    // Failure has to be chosen in the constructor, since it already runs the frames in which the
    // first loads are made.
    AdsWorld w(kAllNetworks, /*failLoads=*/true);
    EXPECT_EQ(w.ads->CountOfReadyAds(AdType::Rewarded), 0);
    EXPECT_EQ(w.ads->CountOfReadyAds(AdType::Regular), 0);
    int granted = 0;
    w.ads->ShowAds([&granted] { ++granted; });
    w.Run(5);
    EXPECT_EQ(w.Shown(), 0);
    EXPECT_EQ(w.ads->lastRefusal(), "no network ready");
    EXPECT_EQ(granted, 0);
    // The profile's side (the store and the wheel) sees no ad either.
    EXPECT_EQ(Profile::ProfileServices::Current().rewardedAds->CountOfReadyRewardedAds(), 0);
}

TEST(AdvertisingTest, CountOfReadyAdsCountsActiveNetworksServingTheKind) {
    // Each row holds the configuration, then the expected regular and rewarded counts. The mask
    // works as bits, 1 for regular and 2 for rewarded, so 3 serves both. In the second row masks
    // 0, 2 and 1 leave one network per kind; in the third the inactive AdMob drops out and
    // Chartboost alone gives 1 and 1.
    const std::vector<std::tuple<const char*, int, int>> cases{
        {kAllNetworks, 3, 3},
        // AdMob with typeMask 0 is never initialised and never ready; only the others count.
        {R"([{"typeName": "Kestrov.Ads.AdMobIntegration", "json": {"typeMask": 0}},
             {"typeName": "Kestrov.Ads.AdColonyIntegration", "json": {"typeMask": 2}},
             {"typeName": "Kestrov.Ads.ChartboostIntegration", "json": {"typeMask": 1}}])",
         1, 1},
        {R"([{"typeName": "Kestrov.Ads.AdMobIntegration", "json": {"typeMask": 3, "active": false}},
             {"typeName": "Kestrov.Ads.ChartboostIntegration", "json": {"typeMask": 3}}])",
         1, 1},
        // Unconfigured networks are made with their defaults: typeMask 0, so nothing serves.
        {"[]", 0, 0},
    };
    for (const auto& [configuration, regular, rewarded] : cases) {
        SCOPED_TRACE(configuration);
        AdsWorld w(configuration);
        EXPECT_EQ(w.ads->CountOfReadyAds(AdType::Regular), regular);
        EXPECT_EQ(w.ads->CountOfReadyAds(AdType::Rewarded), rewarded);
        EXPECT_EQ(Profile::ProfileServices::Current().rewardedAds->CountOfReadyRewardedAds(), rewarded);
    }
    AdsWorld masked(R"([{"typeName": "Kestrov.Ads.AdMobIntegration", "json": {"typeMask": 0}}])");
    auto* admob = dynamic_cast<AdMobIntegration*>(Advertising::integrations().front().get());
    ASSERT_NE(admob, nullptr);
    EXPECT_TRUE(admob->ads.empty());
    for (auto& load : masked.client->loads) EXPECT_NE(load->network, "AdMob");
}

TEST(AdvertisingTest, TheNetworkIsPickedUniformlyAmongTheReadyOnes) {
    AdsWorld w;
    std::map<std::string, int> picks;
    for (int i = 0; i < 300; ++i) {
        // A callback, even an empty one, makes the request rewarded. Regular ads would be held
        // back by the three-minute delay, so 300 rounds this close together would not go through.
        w.ads->ShowAds([] {});
        w.client->Pump();
        ASSERT_EQ(w.client->shows.size(), static_cast<size_t>(i + 1));
        ++picks[w.client->shows.back()->network];
        w.client->Finish(true);
        w.Run(3);  // Every network has an ad again.
    }
    // A network that was never picked has no entry in the map, so the loop below would miss it;
    // this check catches it.
    ASSERT_EQ(picks.size(), 3u);
    for (const auto& [network, count] : picks) {
        SCOPED_TRACE(network);
        // With 300 draws at one third each the standard deviation is about 8.2, the root of 300 ×
        // 1/3 × 2/3, so the limits lie some 3.7 deviations from 100.
        EXPECT_GT(count, 70);  // 100 expected; far outside chance below 70.
        EXPECT_LT(count, 130);
    }
}

TEST(AdvertisingTest, EachNetworkAsksForItsOwnUnits) {
    const char* android = R"([
      {"typeName": "Kestrov.Ads.AdMobIntegration",
       "json": {"typeMask": 3, "AppID_Android": "app", "Regular_Android": "unit-r", "Rewarded_Android": "unit-v"}},
      {"typeName": "Kestrov.Ads.AdColonyIntegration",
       "json": {"typeMask": 3, "RegularZoneID_Android": "zone-r", "RewardedZoneID_Android": "zone-v"}},
      {"typeName": "Kestrov.Ads.ChartboostIntegration", "json": {"typeMask": 3}}])";
    struct Expected {
        AdPlatform platform;
        std::vector<std::string> loads;  // network:type:unit, sorted
    };
    // On Desktop the Android unit names must not appear in the requests. AdColony then loads once
    // instead of twice, yet the count of networks ready for rewarded ads must stay 3 on both
    // platforms.
    for (const Expected& e : {Expected{AdPlatform::Android,
                                       {"AdColony:1:zone-r", "AdColony:2:zone-v", "AdMob:1:unit-r",
                                        "AdMob:2:unit-v", "Chartboost:1:Default"}},
                              Expected{AdPlatform::Desktop,
                                       {"AdColony:1:", "AdMob:1:", "AdMob:2:", "Chartboost:1:Default"}}}) {
        // Built by hand rather than with AdsWorld, whose constructor starts the dispatcher at
        // once: the platform has to be set before the object is activated and asks for its units.
        Engine::World world{7};
        Engine::WorldScope scope{world};
        CurrentAdPlatform() = e.platform;
        std::vector<std::string> loads;
        {
            auto client = std::make_shared<FakeAdClient>();
            auto* object = Engine::GameObject::Create("Ads");
            object->SetActive(false);
            auto* ads = object->AddComponent<Advertising>();
            ads->parameters = Advertising::ReadParameters(android).value();
            ads->client = client;
            object->SetActive(true);
            world.clock().UseFixedStep(1);
            world.RunFrames(3);
            for (auto& load : client->loads)
                loads.push_back(load->network + ":" + std::to_string(static_cast<int>(load->loadedAs)) + ":" +
                                load->unit);
            std::sort(loads.begin(), loads.end());
            EXPECT_EQ(ads->CountOfReadyAds(AdType::Rewarded), 3);
        }
        EXPECT_EQ(loads, e.loads);
    }
}

TEST(AdvertisingTest, ConfigurationRowsAreReadOrRefusedWithTheReason) {
    // Each text is paired with a fragment of the message it must give. Mask 9 lies outside the 0
    // to 3 used elsewhere; the last two rows fail on their shape, not on a setting.
    const std::vector<std::pair<const char*, const char*>> cases{
        {R"([{"typeName": "Kestrov.Ads.Nowhere"}])", "There is no ad network \"Kestrov.Ads.Nowhere\""},
        {R"([{"typeName": "Kestrov.Ads.AdMobIntegration", "json": {"Zone": "x"}}])", "has no setting \"Zone\""},
        {R"([{"typeName": "Kestrov.Ads.AdMobIntegration", "json": {"typeMask": 9}}])", "no ad type mask"},
        {R"([{"typeName": "Kestrov.Ads.AdColonyIntegration", "json": {"AppID_iOS": 5}}])", "is no text"},
        {R"([{"typeName": "Kestrov.Ads.ChartboostIntegration", "json": {"active": "yes"}}])", "is no boolean"},
        {R"({"typeName": "x"})", "no JSON list"},
        {R"([{"json": {}}])", "has no \"typeName\""},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        auto rows = Advertising::ReadParameters(text);
        ASSERT_FALSE(rows.ok());
        EXPECT_NE(rows.error().find(message), std::string::npos) << rows.error();
    }
    // A configured integration writes back the row it was read from.
    IAdIntegration::Parameters row{
        "Kestrov.Ads.AdColonyIntegration",
        R"({"typeMask":2,"active":false,"AppID_Android":"a","RewardedZoneID_Android":"z"})"};
    auto integration = IAdIntegration::Deserialize(row);
    ASSERT_TRUE(integration.ok());
    // Reads the written row back and compares fields, not text, so key order and spacing in the
    // output are free to change.
    auto again = IAdIntegration::Deserialize(integration.value()->Serialize());
    ASSERT_TRUE(again.ok());
    auto* colony = dynamic_cast<AdColonyIntegration*>(again.value().get());
    ASSERT_NE(colony, nullptr);
    // This mask and the inactive flag both differ from the defaults, typeMask 0 and active, so a
    // setting dropped on the way would show up here.
    EXPECT_EQ(colony->typeMask, 2);
    EXPECT_FALSE(colony->active);
    EXPECT_EQ(colony->AppID_Android, "a");
    EXPECT_EQ(colony->RewardedZoneID_Android, "z");
}

}  // namespace
}  // namespace Kestrov::Ads::Testing

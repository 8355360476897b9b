/*
 * Checks how a spin earned by watching an ad starts a four-hour wait that runs on trusted time.
 * Start creates the profile before trusted time, so the current profile's spin task is in place
 * when the time arrives, and the tests then advance the clock with RunSeconds. Scheduled tells
 * whether the task still sits in the TrueTime schedule, which it leaves once no wait is running.
 */
#include "ProfileTestWorld.h"
#include "profile/RewardedSpinTask.h"

namespace Kestrov::Profile::Testing {
namespace {

const DateTime tenOClock = DateTime::FromDate(2024, 3, 1, 10, 0, 0);

class RewardedSpinTaskTest : public ProfileTestWorld {
protected:
    // The returned reference belongs to the current profile, so it must not be used after SetMain
    // replaces that profile.
    RewardedSpinTask& Start(DateTime utc) {
        StartProfile();
        StartTime(utc);
        return *User().rewardedSpin;
    }
    bool Scheduled() {
        for (auto& task : TrueTime::tasks())
            if (task->uniqueID == "RewardedSpin") return true;
        return false;
    }
};

TEST_F(RewardedSpinTaskTest, ASpinEarnedAtTenMakesTheNextAvailableAtFourteenTrustedTime) {
    RewardedSpinTask& spin = Start(tenOClock);
    RunSeconds(1);
    EXPECT_FALSE(Scheduled());  // No waiting period: the task leaves the schedule.
    ASSERT_TRUE(spin.IsAvailable());
    const int before = User()[ItemID::spin];
    spin.Get();
    EXPECT_EQ(User()[ItemID::spin], before + 1);
    ASSERT_EQ(analytics->events.size(), 2u);
    EXPECT_EQ(analytics->events[0].name, "Rewarded Ads Spin");
    EXPECT_EQ(analytics->events[1].name, "Item Count Changed");
    ASSERT_TRUE(spin.nextReward);
    // The spin was earned after one second of play, at 10:00:01, so the next is due at 14:00:01.
    EXPECT_EQ((*spin.nextReward - tenOClock), Hours(4) + Seconds(1));
    EXPECT_FALSE(spin.IsAvailable());
    EXPECT_TRUE(Scheduled());
    EXPECT_EQ(spin.GetTimer(), "04:00:00");

    // The device clock moved forward changes nothing: only trusted time counts.
    deviceUtc = deviceUtc + Hours(10);
    // 239 frames of 60 s bring trusted time to 13:59:01, one minute short of the reward.
    RunSeconds(4 * 60 * 60 - 60, 60);
    EXPECT_FALSE(spin.IsAvailable());
    EXPECT_EQ(spin.GetTimer(), "00:01:00");
    RunSeconds(2 * 60, 60);
    EXPECT_TRUE(spin.IsAvailable());
    EXPECT_FALSE(spin.nextReward);
    // One more frame lets the schedule drop the task now that nextReward is empty.
    RunSeconds(1);
    EXPECT_FALSE(Scheduled());
    EXPECT_FALSE(UserUtils::InspectStoredProfile(world.preferences()).user->rewardedSpin->nextReward);
}

TEST_F(RewardedSpinTaskTest, TheWaitingPeriodSurvivesARestart) {
    auto stored = CurrentUser::Create();
    stored->rewardedSpin->nextReward = tenOClock + Hours(4);
    StoreProfile(*stored);
    RewardedSpinTask& spin = Start(tenOClock + Hours(2));
    EXPECT_FALSE(spin.IsAvailable());
    EXPECT_TRUE(Scheduled());
    EXPECT_EQ(spin.GetTimer(), "02:00:00");
}

TEST_F(RewardedSpinTaskTest, NoSpinWithoutAReadyAdOrWithoutTrustedTime) {
    StartProfile();
    StartTime(std::nullopt);
    RewardedSpinTask& spin = *User().rewardedSpin;
    EXPECT_FALSE(spin.IsAvailable());
    spin.Get();
    EXPECT_EQ(ads->shown, 0);
    EXPECT_EQ(spin.GetTimer(), "...");
}

TEST_F(RewardedSpinTaskTest, AnAdThatEndsAfterTheProfileWasReplacedRewardsNobodyAndSavesNothing) {
    // The ad holds back its reward callback, so the test can run it after the profile has changed.
    ads->rewardAtOnce = false;
    RewardedSpinTask& spin = Start(tenOClock);
    spin.Get();
    ASSERT_TRUE(ads->pendingReward);
    auto replacement = CurrentUser::Create();
    replacement->name = "replacement";
    CurrentUser::SetMain(replacement);
    (void)replacement->Save();
    ads->pendingReward();  // The old profile and its task are gone.
    EXPECT_EQ(replacement->GetItem(ItemID::spin), 0);
    EXPECT_EQ(UserUtils::InspectStoredProfile(world.preferences()).user->name, "replacement");
}

}  // namespace
}  // namespace Kestrov::Profile::Testing

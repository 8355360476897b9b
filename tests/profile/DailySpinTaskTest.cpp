/*
 * Follows the daily free spin from the rule that picks the next 08:00 to its granting, saving and
 * reminder. The next spin is kept as local time together with the zone it was computed in, and
 * subtracting the zone gives the universal moment. Most tests prepare the device zone and a stored
 * profile, start the profile, and only then supply the time, since the task works out what is due
 * from all three. The test of returning players builds a separate world for each case instead.
 */
#include "ProfileTestWorld.h"
#include "profile/DailySpinTask.h"

namespace Kestrov::Profile::Testing {
namespace {

TEST(DailySpinTaskRule, TheNextFreeSpinIsTheFirstEightOClockNotBeforeTheTime) {
    struct Case {
        DateTime time;
        DateTime expected;
    };
    // Eight o'clock itself still counts as that day's spin, while one second later moves on to the
    // next day. The last cases cross a leap day and the end of a year.
    const Case cases[] = {
        {DateTime::FromDate(2024, 3, 1, 8, 0, 0), DateTime::FromDate(2024, 3, 1, 8, 0, 0)},
        {DateTime::FromDate(2024, 3, 1, 8, 0, 1), DateTime::FromDate(2024, 3, 2, 8, 0, 0)},
        {DateTime::FromDate(2024, 3, 1, 7, 59, 59), DateTime::FromDate(2024, 3, 1, 8, 0, 0)},
        {DateTime::FromDate(2024, 3, 1, 0, 0, 0), DateTime::FromDate(2024, 3, 1, 8, 0, 0)},
        {DateTime::FromDate(2024, 2, 29, 23, 59, 59), DateTime::FromDate(2024, 3, 1, 8, 0, 0)},
        {DateTime::FromDate(2023, 12, 31, 12, 0, 0), DateTime::FromDate(2024, 1, 1, 8, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time.ToString());
        EXPECT_EQ(DailySpinTask::GetNextFreeSpin(c.time).ToString(), c.expected.ToString());
    }
}

class DailySpinTaskTest : public ProfileTestWorld {
protected:
    // The zone and the stored profile have to be in place before StartProfile, and the time comes
    // last. A null profile stands for a new player with nothing on the device.
    DailySpinTask& Start(DateTime utc, TimeSpan zone, const std::shared_ptr<CurrentUser>& stored) {
        deviceZone = zone;
        if (stored) StoreProfile(*stored);
        StartProfile();
        StartTime(utc);
        return *User().dailySpin;
    }
    // Reads through operator[], so a profile without a spin entry gets one with its starting
    // count.
    int Spins() { return User()[ItemID::spin]; }
};

TEST_F(DailySpinTaskTest, ANewPlayerGetsTheFirstFreeSpinAtTheNextEightOClockLocal) {
    // 04:00 universal is 06:00 local at +2 hours.
    DailySpinTask& daily = Start(DateTime::FromDate(2024, 3, 1, 4, 0, 0), Hours(2), nullptr);
    EXPECT_EQ(daily.nextFreeSpin->ToString(), "2024-03-01 08:00:00");
    EXPECT_EQ(daily.zone, Hours(2));
    // From 06:00 to 08:00 local.
    EXPECT_EQ(daily.GetTimer(), "02:00:00");
    EXPECT_EQ(Spins(), 0);
    auto reminder = notifications->Find("DailyBonus");
    ASSERT_TRUE(reminder);
    EXPECT_EQ(reminder->whenUtc.ToString(), "2024-03-01 10:00:00");  // 08:00 local + 4 h, in universal time.

    // Runs 7,140 seconds, up to 07:59 local, one minute before the spin is due.
    RunSeconds(2 * 60 * 60 - 60, 60);
    EXPECT_EQ(Spins(), 0);
    // Two more minutes pass 08:00, so the spin arrives once and the next one moves to the
    // following day.
    RunSeconds(2 * 60, 60);
    EXPECT_EQ(Spins(), 1);
    EXPECT_EQ(daily.nextFreeSpin->ToString(), "2024-03-02 08:00:00");
    // Reads the device store, which shows that the grant was saved without the test asking for it.
    EXPECT_EQ(UserUtils::InspectStoredProfile(world.preferences()).user->GetItem(ItemID::spin), 1);
}

struct ReturnCase {
    const char* name;
    DateTime lastDue;  // The stored next free spin (local).
    DateTime localNow;
    int expectedSpins;
    const char* expectedNext;
};

TEST_F(DailySpinTaskTest, OnReturnAtMostOneFreeSpinIsGranted) {
    // However many days were missed, one spin is granted and the next is the first 08:00 after
    // now. Back at 07:00, the player gets yesterday's spin and can have today's an hour later. A
    // spin that is not yet due keeps its stored time, even at the odd 08:00:01.
    const ReturnCase cases[] = {
        {"due at exactly 08:00:00 now", DateTime::FromDate(2024, 3, 1, 8, 0, 0),
         DateTime::FromDate(2024, 3, 1, 8, 0, 0), 1, "2024-03-02 08:00:00"},
        {"due one second ago", DateTime::FromDate(2024, 3, 1, 8, 0, 0),
         DateTime::FromDate(2024, 3, 1, 8, 0, 1), 1, "2024-03-02 08:00:00"},
        {"due in one second", DateTime::FromDate(2024, 3, 1, 8, 0, 1),
         DateTime::FromDate(2024, 3, 1, 8, 0, 0), 0, "2024-03-01 08:00:01"},
        {"a week away", DateTime::FromDate(2024, 2, 23, 8, 0, 0), DateTime::FromDate(2024, 3, 1, 20, 0, 0), 1,
         "2024-03-02 08:00:00"},
        {"back at 07:00 after missing yesterday's", DateTime::FromDate(2024, 2, 29, 8, 0, 0),
         DateTime::FromDate(2024, 3, 1, 7, 0, 0), 1, "2024-03-01 08:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case runs in its own world, so no profile, task or clock carries over. The scope is
        // declared after the world and therefore ends before the world is destroyed.
        Engine::World fresh{1};
        Engine::WorldScope inner{fresh};
        auto& services = ProfileServices::Current();
        services.deviceIdentifier = [] { return std::string("test-device"); };
        services.deviceZone = [] { return Hours(3); };
        auto source = std::make_shared<FakeTimeSource>();
        // The time source answers in universal time: 08:00 local at +3 hours is 05:00.
        source->answer = c.localNow - Hours(3);
        TrueTime::SetTimeSource(source);
        auto stored = CurrentUser::Create();
        // Starting from zero makes the final count equal to the number of spins granted.
        stored->inventory[ItemID::spin] = 0;
        stored->dailySpin->nextFreeSpin = c.lastDue;
        stored->dailySpin->zone = Hours(3);
        // Must be on the device before the ProfileAssistant below starts, because that is where
        // the profile is loaded from.
        ASSERT_TRUE(UserUtils::WriteProfileOnDevice(*stored));
        Engine::GameObject::Create("Profile")->AddComponent<ProfileAssistant>();
        Engine::GameObject::Create("TrueTime")->AddComponent<TrueTime>();
        fresh.RunFrames(3);
        CurrentUser& user = *CurrentUser::main();
        EXPECT_EQ(user[ItemID::spin], c.expectedSpins);
        EXPECT_EQ(user.dailySpin->nextFreeSpin->ToString(), c.expectedNext);
    }
}

TEST_F(DailySpinTaskTest, AChangeOfTimeZoneKeepsTheAbsoluteMomentOfTheNextSpin) {
    // Last run at +2 hours: the next spin at 08:00 local is 06:00 universal.
    auto stored = CurrentUser::Create();
    stored->dailySpin->nextFreeSpin = DateTime::FromDate(2024, 3, 2, 8, 0, 0);
    stored->dailySpin->zone = Hours(2);
    // 20:00 universal is 15:00 local at -5 hours.
    DailySpinTask& daily = Start(DateTime::FromDate(2024, 3, 1, 20, 0, 0), Hours(-5), stored);
    EXPECT_EQ(daily.zone, Hours(-5));
    // The spin is not moved to 08:00 in the new zone, so travelling neither brings it forward nor
    // delays it.
    EXPECT_EQ(daily.nextFreeSpin->ToString(), "2024-03-02 01:00:00");  // 06:00 universal at -5 hours.
    EXPECT_EQ((*daily.nextFreeSpin - *daily.zone).ToString(), "2024-03-02 06:00:00");
    EXPECT_EQ(Spins(), 0);
    // From 15:00 to 01:00 local.
    EXPECT_EQ(daily.GetTimer(), "10:00:00");
    // The reminder stays four hours after the spin: 06:00 + 4 h in universal time.
    EXPECT_EQ(notifications->Find("DailyBonus")->whenUtc.ToString(), "2024-03-02 10:00:00");
    auto reread = UserUtils::InspectStoredProfile(world.preferences());
    // The new zone has to be stored along with the shifted time. With the old zone on the device,
    // the next start would shift the time again.
    EXPECT_EQ(reread.user->dailySpin->zone, Hours(-5));
}

TEST_F(DailySpinTaskTest, WithoutTrustedTimeNoSpinIsGrantedAndTheTimerWaits) {
    auto stored = CurrentUser::Create();
    // Long overdue, so the missing time is the only thing that holds the spin back.
    stored->dailySpin->nextFreeSpin = DateTime::FromDate(2020, 1, 1, 8, 0, 0);
    stored->dailySpin->zone = Hours(0);
    // These are the steps of Start written out, because Start takes a DateTime and cannot express
    // an unknown time.
    StoreProfile(*stored);
    StartProfile();
    StartTime(std::nullopt);
    DailySpinTask& daily = *User().dailySpin;
    EXPECT_EQ(daily.GetTimer(), "...");
    RunSeconds(5);
    EXPECT_EQ(Spins(), 0);
}

}  // namespace
}  // namespace Kestrov::Profile::Testing

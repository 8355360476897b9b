#include "ProfileTestWorld.h"
#include "profile/LifeSystemTask.h"

namespace Kestrov::Profile::Testing {
namespace {

const DateTime start = DateTime::FromDate(2024, 3, 1, 12, 0, 0);

class LifeSystemTaskTest : public ProfileTestWorld {
protected:
    // The game starts with a stored profile of `life` of `slots` lives whose next life was due
    // `dueMinutesAgo` minutes before the start (negative: still to come).
    LifeSystemTask& StartWith(int life, int slots, std::optional<int> dueMinutesAgo) {
        auto stored = ProfileWithLives(life, slots);
        if (dueMinutesAgo) stored->lifeSystem->nextLifeTime = start - Minutes(*dueMinutesAgo);
        StoreProfile(*stored);
        StartProfile();
        StartTime(start);
        return *User().lifeSystem;
    }
};

struct MissedLivesCase {
    const char* name;
    int life, slots;
    int dueMinutesAgo;
    int expectedLife;
    std::optional<int> expectedDueInMinutes;  // Empty: lives are full.
};

TEST_F(LifeSystemTaskTest, LivesMissedWhileClosedAreCreditedOnePerCooldownAndKeepThePhase) {
    const MissedLivesCase cases[] = {
        {"95 minutes late credits 3, capped at 5", 2, 5, 95, 5, std::nullopt},
        {"40 minutes late credits 2, next in 20", 2, 5, 40, 4, 20},
        {"1 minute late credits 1, next in 29", 2, 5, 1, 3, 29},
        {"not due yet credits none", 2, 5, -10, 2, 10},
        {"a day late from empty fills up", 0, 5, 24 * 60, 5, std::nullopt},
        {"a larger slot count caps higher", 1, 8, 200, 8, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is a fresh run of the game over its own store.
        Engine::World fresh{1};
        Engine::WorldScope inner{fresh};
        auto& services = ProfileServices::Current();
        services.deviceIdentifier = [] { return std::string("test-device"); };
        services.deviceZone = [] { return TimeSpan(0); };
        auto source = std::make_shared<FakeTimeSource>();
        source->answer = start;
        TrueTime::SetTimeSource(source);

        auto stored = ProfileWithLives(c.life, c.slots);
        stored->lifeSystem->nextLifeTime = start - Minutes(c.dueMinutesAgo);
        ASSERT_TRUE(UserUtils::WriteProfileOnDevice(*stored));
        Engine::GameObject::Create("Profile")->AddComponent<ProfileAssistant>();
        Engine::GameObject::Create("TrueTime")->AddComponent<TrueTime>();
        fresh.Frame();

        CurrentUser& user = *CurrentUser::main();
        EXPECT_EQ(user[ItemID::life], c.expectedLife);
        if (c.expectedDueInMinutes) {
            ASSERT_TRUE(user.lifeSystem->nextLifeTime.has_value());
            EXPECT_EQ(*user.lifeSystem->nextLifeTime - start, Minutes(*c.expectedDueInMinutes));
        } else {
            EXPECT_FALSE(user.lifeSystem->nextLifeTime.has_value());
        }
        // While a refill runs, what was credited is on the device at once. (Filled up, the task does not
        // save: the stored due time credits the same lives again on the next start.)
        if (c.expectedDueInMinutes) {
            auto reread = UserUtils::InspectStoredProfile(fresh.preferences());
            ASSERT_EQ(reread.status, UserUtils::StoredProfile::Status::Loaded);
            EXPECT_EQ(reread.user->GetItem(ItemID::life), c.expectedLife);
        }
    }
}

TEST_F(LifeSystemTaskTest, ALifeArrivesEveryCooldownOfPlayAndTheTimerCountsDown) {
    LifeSystemTask& lives = StartWith(3, 5, std::nullopt);
    // Not full and no refill running: the start sets the next life one cooldown away.
    ASSERT_TRUE(lives.nextLifeTime);
    EXPECT_EQ(*lives.nextLifeTime, start + Minutes(30));
    EXPECT_EQ(lives.GetTimer(), "00:30:00");
    RunSeconds(10 * 60);
    EXPECT_EQ(lives.GetTimer(), "00:20:00");
    EXPECT_NEAR(lives.GetLifeProgression(), 1.0 / 3.0, 1e-4);
    RunSeconds(20 * 60 + 1);
    EXPECT_EQ(User()[ItemID::life], 4);
    EXPECT_EQ(*lives.nextLifeTime, start + Minutes(60));
    RunSeconds(30 * 60);
    EXPECT_EQ(User()[ItemID::life], 5);
    EXPECT_TRUE(lives.IsFull());
    EXPECT_FALSE(notifications->Find("Lives").has_value());
}

TEST_F(LifeSystemTaskTest, TheLivesNotificationIsDueWhenLivesWillBeFull) {
    StartWith(2, 5, -10);  // Next life in 10 minutes, then two more cooldowns.
    auto due = notifications->Find("Lives");
    ASSERT_TRUE(due);
    EXPECT_EQ(due->whenUtc, start + Minutes(10 + 60));
    EXPECT_EQ(due->title, "notifications/lives-title");
    EXPECT_EQ(due->message, "notifications/lives-message");
    User().lifeSystem->Refuel();
    EXPECT_FALSE(notifications->Find("Lives"));
}

TEST_F(LifeSystemTaskTest, BurningALifeStartsTheRefillAndSavesAtOnce) {
    LifeSystemTask& lives = StartWith(5, 5, std::nullopt);
    lives.BurnLife();
    EXPECT_EQ(User()[ItemID::life], 4);
    EXPECT_EQ(UserUtils::InspectStoredProfile(world.preferences()).user->GetItem(ItemID::life), 4);
    RunSeconds(2);
    ASSERT_TRUE(lives.nextLifeTime);
    EXPECT_EQ(lives.GetTimer(), "00:29:59");
}

TEST_F(LifeSystemTaskTest, UnlimitedLivesCostNothingAndEndAfterTheirHours) {
    LifeSystemTask& lives = StartWith(1, 5, -5);
    ProfileAssistant::SetUnlimitedLivesHour();
    EXPECT_EQ(User()[ItemID::life], 5);
    EXPECT_NEAR(lives.GetUnlimitedHours(), 1.0f, 1e-4);
    EXPECT_EQ(lives.GetTimer(), "01:00:00");
    EXPECT_FALSE(notifications->Find("Lives"));

    lives.BurnLife();  // A lost level while unlimited lives run.
    lives.BurnLife();
    EXPECT_EQ(User()[ItemID::life], 5);
    EXPECT_TRUE(lives.HasLife());

    RunSeconds(30 * 60, 60);
    EXPECT_EQ(lives.GetTimer(), "00:30:00");
    RunSeconds(31 * 60, 60);
    EXPECT_FALSE(lives.unlimitedLivesEnd);
    EXPECT_FLOAT_EQ(lives.GetUnlimitedHours(), 0);
    lives.BurnLife();
    EXPECT_EQ(User()[ItemID::life], 4);
}

TEST_F(LifeSystemTaskTest, UnlimitedLivesRunAlsoAcrossARestart) {
    StartWith(5, 5, std::nullopt);
    ProfileAssistant::SetUnlimitedLivesDay();
    const DateTime end = *User().lifeSystem->unlimitedLivesEnd;
    EXPECT_EQ(end, start + Hours(24));
    auto reread = UserUtils::InspectStoredProfile(world.preferences());
    EXPECT_EQ(reread.user->lifeSystem->unlimitedLivesEnd, end);
}

TEST_F(LifeSystemTaskTest, FullLivesWithAStaleNextLifeShowTheFullCooldown) {
    LifeSystemTask& lives = StartWith(5, 5, std::nullopt);
    lives.nextLifeTime = start - Minutes(5);
    EXPECT_EQ(lives.GetTimer(), "00:30:00");
    EXPECT_FLOAT_EQ(lives.GetLifeProgression(), 1);
    RunSeconds(2);
    EXPECT_TRUE(lives.IsFull());  // The next update drops the stale time.
}

TEST_F(LifeSystemTaskTest, WithoutTrustedTimeTimersWaitButBurningStillWorks) {
    auto stored = ProfileWithLives(3, 5);
    stored->lifeSystem->nextLifeTime = start - Minutes(95);
    StoreProfile(*stored);
    StartProfile();
    StartTime(std::nullopt);
    LifeSystemTask& lives = *User().lifeSystem;
    EXPECT_FALSE(TrueTime::IsKnown());
    EXPECT_EQ(lives.GetTimer(), "...");
    EXPECT_FLOAT_EQ(lives.GetLifeProgression(), 0);
    EXPECT_EQ(User()[ItemID::life], 3);  // Nothing refills without trusted time.
    lives.BurnLife();
    EXPECT_EQ(User()[ItemID::life], 2);
    auto now = TrueTime::Now();
    ASSERT_FALSE(now);
    EXPECT_EQ(now.error(), "Current time is unknow. NTP servers are not avaliable.");
}

TEST_F(LifeSystemTaskTest, TheTaskOfAReplacedProfileStopsAndDoesNotSave) {
    LifeSystemTask& old = StartWith(2, 5, -10);
    auto oldTask = User().lifeSystem;  // Keep it alive past the replacement.
    auto replacement = ProfileWithLives(4, 5);
    replacement->name = "replacement";
    CurrentUser::SetMain(replacement);
    RunSeconds(2);
    // The new profile's task replaced the old one by id; the old one saving would overwrite the new.
    old.Update();
    EXPECT_EQ(UserUtils::InspectStoredProfile(world.preferences()).user->name, "replacement");
    int lifeTasks = 0;
    for (auto& task : TrueTime::tasks()) lifeTasks += task->uniqueID == "Life";
    EXPECT_EQ(lifeTasks, 1);
    EXPECT_NE(TrueTime::tasks().front().get(), oldTask.get());
}

}  // namespace
}  // namespace Kestrov::Profile::Testing

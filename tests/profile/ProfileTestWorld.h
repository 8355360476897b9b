#pragma once
// A world for profile tests: recording notifications and analytics, a fixed device, a time source
// that answers the moment a test chooses, and helpers to start the profile and trusted time.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "profile/CurrentUser.h"
#include "profile/DateTime.h"
#include "profile/ITimeSource.h"
#include "profile/ProfileAssistant.h"
#include "profile/ProfileServices.h"
#include "profile/RecordingAnalyticsService.h"
#include "profile/RecordingNotificationService.h"
#include "profile/TrueTime.h"
#include "profile/UserUtils.h"

namespace Kestrov::Profile::Testing {

// Answers `answer` once started; with no answer set it fails (no server answered).
class FakeTimeSource : public ITimeSource {
public:
    std::optional<DateTime> answer;
    int pendingPolls = 0;  // Polls that stay pending before the answer (a slow network).
    int starts = 0;

    void Start() override {
        ++starts;
        polls_ = 0;
    }
    TimeSourcePoll Poll() override {
        if (polls_++ < pendingPolls) return {};
        if (answer) return {TimeSourcePoll::Status::Answered, answer};
        return {TimeSourcePoll::Status::Failed, std::nullopt};
    }

private:
    int polls_ = 0;
};

class FakeRewardedAds : public IRewardedAds {
public:
    int ready = 1;
    bool rewardAtOnce = true;
    std::function<void()> pendingReward;
    int shown = 0;

    int CountOfReadyRewardedAds() override { return ready; }
    void ShowRewardedAd(std::function<void()> reward) override {
        ++shown;
        if (rewardAtOnce) {
            reward();
        } else {
            pendingReward = std::move(reward);
        }
    }
};

inline TimeSpan Minutes(int64_t minutes) {
    return std::chrono::duration_cast<TimeSpan>(std::chrono::minutes(minutes));
}
inline TimeSpan Hours(int64_t hours) {
    return std::chrono::duration_cast<TimeSpan>(std::chrono::hours(hours));
}
inline TimeSpan Seconds(int64_t seconds) {
    return std::chrono::duration_cast<TimeSpan>(std::chrono::seconds(seconds));
}

class ProfileTestWorld : public ::testing::Test {
protected:
    Engine::World world{1234};
    Engine::WorldScope scope{world};
    std::shared_ptr<RecordingNotificationService> notifications =
        std::make_shared<RecordingNotificationService>();
    std::shared_ptr<RecordingAnalyticsService> analytics = std::make_shared<RecordingAnalyticsService>();
    std::shared_ptr<FakeRewardedAds> ads = std::make_shared<FakeRewardedAds>();
    std::shared_ptr<FakeTimeSource> timeSource = std::make_shared<FakeTimeSource>();
    TimeSpan deviceZone{0};
    DateTime deviceUtc = DateTime::FromDate(2024, 3, 1, 9, 0, 0);
    ProfileAssistant* assistant = nullptr;
    TrueTime* trueTime = nullptr;

    ProfileTestWorld() {
        auto& services = ProfileServices::Current();
        services.notifications = notifications;
        services.analytics = analytics;
        services.rewardedAds = ads;
        services.deviceIdentifier = [] { return std::string("test-device"); };
        services.deviceZone = [this] { return deviceZone; };
        services.deviceUtcNow = [this] { return deviceUtc; };
        TrueTime::SetTimeSource(timeSource);
    }

    // Creates the profile component (which reads the stored profile and makes it current).
    ProfileAssistant& StartProfile() {
        assistant = Engine::GameObject::Create("Profile")->AddComponent<ProfileAssistant>();
        return *assistant;
    }
    // Creates trusted time answering `utc`. The source answers at once, so the time arrives while
    // the component is created: the waiting tasks start and update once, and trusted now is `utc`.
    void StartTime(std::optional<DateTime> utc) {
        timeSource->answer = utc;
        trueTime = Engine::GameObject::Create("TrueTime")->AddComponent<TrueTime>();
    }
    // The profile text stored under the profile key, as a later run of the game finds it.
    void StoreProfile(const CurrentUser& user) { ASSERT_TRUE(UserUtils::WriteProfileOnDevice(user)); }
    // A fresh profile with full first-start inventory entries for lives.
    static std::shared_ptr<CurrentUser> ProfileWithLives(int life, int slots) {
        auto user = CurrentUser::Create();
        user->inventory[ItemID::life] = life;
        user->inventory[ItemID::lifeslot] = slots;
        return user;
    }
    CurrentUser& User() { return *CurrentUser::main(); }
    DateTime Now() { return TrueTime::Now().value(); }
    // Runs frames of `stepSeconds` each until `seconds` of real time have passed.
    void RunSeconds(double seconds, double stepSeconds = 1) {
        world.clock().UseFixedStep(stepSeconds);
        world.RunFrames(static_cast<int>(seconds / stepSeconds + 0.5));
    }
};

}  // namespace Kestrov::Profile::Testing

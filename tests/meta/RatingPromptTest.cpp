// The rating prompt in the play scene (headless): shown only by its rules, its answers stored.

#include <gtest/gtest.h>

#include "app/PlayScene.h"
#include "engine/PreferenceStore.h"
#include "engine/World.h"
#include "meta/Question.h"
#include "meta/ServiceAssistant.h"
#include "profile/CurrentUser.h"
#include "profile/ProfileTestWorld.h"
#include "profile/RecordingAnalyticsService.h"
#include "ui/UIAssistant.h"

namespace Kestrov::Meta {
namespace {

// Plays several runs of the game on one imaginary device. Each Start builds a new world and scene;
// only the two stored keys, the analytics recorder and the list of opened links carry over.
class RatingPromptTest : public ::testing::Test {
protected:
    // A run of the game on `world` at the device's local time `local`, with the player on `level`.
    void Start(int level, Profile::DateTime local) {
        // The prompt's keys stay in the device's store from one run to the next.
        if (world) {
            rated = world->preferences().GetInt(ServiceAssistant::ratedKey, 0);
            nextShow = world->preferences().GetString(ServiceAssistant::nextShowKey, "");
        }
        // Both were made from the old world, so they go before the assignment below destroys it.
        scope.reset();
        scene.reset();
        world = std::make_unique<Engine::World>(9);
        // A value of 0 or an empty string is not written, so a first run finds no key at all.
        if (rated) world->preferences().SetInt(ServiceAssistant::ratedKey, rated);
        if (!nextShow.empty()) world->preferences().SetString(ServiceAssistant::nextShowKey, nextShow);
        {
            Engine::WorldScope scope(*world);
            Profile::TrueTime::SetTimeSource(std::make_shared<Profile::Testing::FakeTimeSource>());
            auto& services = Profile::ProfileServices::Current();
            // The clock returns the same moment for the whole run and the zone offset is zero, so
            // running frames never moves the date and the stored next moment can be compared
            // exactly.
            services.deviceUtcNow = [local] { return local; };
            services.deviceZone = [] { return Profile::TimeSpan(0); };
            services.analytics = analytics;
        }
        auto built = App::PlayScene::Build(*world);
        ASSERT_TRUE(built) << built.error();
        scene = std::move(built).value();
        scope.emplace(*world);
        world->RunFrames(40);
        // Scores levels 1 to level - 1: for level 10, levels 1 to 9 are completed and 10 is the
        // next.
        for (int n = 1; n < level; ++n)
            Profile::CurrentUser::main()->UpdateLevelStatistic(n, [](auto& s) { s.bestScore = 100; });
        ServiceAssistant::main()->opener = [this](const std::string& link) {
            opened.push_back(link);
            return true;
        };
    }
    // Shows a popup page and lets its panels settle; whether the prompt opened.
    bool ShowPopup() {
        // Going through LaunchMenu first makes LevelList a fresh page change even when an earlier
        // call left it open.
        auto* pages = UI::UIAssistant::main();
        pages->ShowPage("LaunchMenu", true);
        world->RunFrames(3);
        pages->ShowPage("LevelList", true);  // Tagged POPUP.
        world->RunFrames(5);
        return ServiceAssistant::main()->asking();
    }
    // Answers are button indices: 0 is yes, 1 is later, 2 is no.
    void Answer(int answer) {
        Question::main()->SetResult(answer);
        world->RunFrames(2);
    }
    // The world runs 60 frames a second, so 15 seconds are 900 frames; a fraction of a frame is
    // cut off.
    void RunSeconds(double seconds) { world->RunFrames(static_cast<int>(seconds * 60)); }
    std::string Stored(const char* key) { return world->preferences().GetString(key, ""); }

    int rated = 0;
    std::string nextShow;
    std::shared_ptr<Profile::RecordingAnalyticsService> analytics =
        std::make_shared<Profile::RecordingAnalyticsService>();
    std::unique_ptr<Engine::World> world;
    std::optional<Engine::WorldScope> scope;
    std::optional<App::PlayScene> scene;
    std::vector<std::string> opened;
    const Profile::DateTime day0 = Profile::DateTime::FromDate(2026, 6, 1, 12, 0, 0);
    const Profile::TimeSpan hour = std::chrono::duration_cast<Profile::TimeSpan>(std::chrono::hours(1));
};

TEST_F(RatingPromptTest, OnlyFromLevelTenAndFifteenSecondsAfterTheStart) {
    Start(9, day0);
    // Sixteen seconds rule out the waiting time, so only the level can hold the prompt back.
    RunSeconds(16);
    EXPECT_FALSE(ShowPopup()) << "level 9";
    Start(10, day0);
    EXPECT_FALSE(ShowPopup()) << "less than 15 seconds after the start";
    RunSeconds(15);
    ASSERT_TRUE(ShowPopup());
    EXPECT_TRUE(Question::main()->Wait());
    EXPECT_EQ(Question::main()->title, "Enjoying the game?");
    int visible = 0;
    for (const auto& button : Question::main()->answerButtons) visible += button.visible;
    EXPECT_EQ(visible, 3);
}

TEST_F(RatingPromptTest, LaterAndNoPostponeItByOneAndThreeDaysAndYesEndsIt) {
    struct Case {
        int answer;
        int hoursAway;
    };
    for (const Case c : {Case{1, 24}, Case{2, 72}}) {
        SCOPED_TRACE(c.answer);
        // The world is destroyed as well, because Start would otherwise read the old keys back
        // over these cleared values.
        rated = 0;
        nextShow.clear();
        scope.reset();
        scene.reset();
        world.reset();
        Start(12, day0);
        RunSeconds(15);
        ASSERT_TRUE(ShowPopup());
        Answer(c.answer);
        // The moment is stored as a decimal count of ticks: later at noon on 1 June gives noon on
        // 2 June, no gives noon on 4 June.
        EXPECT_EQ(Stored(ServiceAssistant::nextShowKey), std::to_string((day0 + hour * c.hoursAway).Ticks()));
        EXPECT_FALSE(ShowPopup()) << "once a run";
        // A later run before that moment: not yet; at it: again.
        Start(12, day0 + hour * (c.hoursAway - 1));
        RunSeconds(15);
        EXPECT_FALSE(ShowPopup());
        // Exactly the stored moment already counts as due.
        Start(12, day0 + hour * c.hoursAway);
        RunSeconds(15);
        EXPECT_TRUE(ShowPopup());
        EXPECT_TRUE(opened.empty());
    }
    // The prompt opened at the end of the last pass is still waiting, and this answers it.
    Answer(0);
    EXPECT_EQ(world->preferences().GetInt(ServiceAssistant::ratedKey, 0), 1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_FALSE(opened[0].empty()) << "the store page's link";
    // Thirty days exceed both waits, so only the rated key can keep the prompt closed.
    Start(12, day0 + hour * 24 * 30);
    RunSeconds(15);
    EXPECT_FALSE(ShowPopup()) << "after yes, never again";
    // The recorder spans all runs. The prompt opened four times, but the one left open when the
    // first pass ended was never answered and adds no result.
    std::vector<std::string> results;
    for (const auto& event : analytics->events)
        if (event.name == "Rate It") results.push_back(event.keys.at(0));
    EXPECT_EQ(results, (std::vector<std::string>{"Result:Later", "Result:No", "Result:Yes"}));
}

}  // namespace
}  // namespace Kestrov::Meta

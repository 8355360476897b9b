/*
 * Exercises the Project component: its default settings, the random seed it draws, the events
 * behind its static accessors and the store links it builds. Each test makes an Engine::World
 * before it touches Project, because the events belong to the current world and end with it. Some
 * tests add the component to a game object, while others connect listeners and raise the events by
 * hand, with no component at all.
 */
#include <gtest/gtest.h>

#include "engine/World.h"
#include "level/Project.h"

using namespace Kestrov;
using Level::Project;

namespace {

TEST(ProjectTest, SettingsStartAtTheirDefaults) {
    Engine::World world{3};
    Project* project = Engine::GameObject::Create("Project")->AddComponent<Project>();
    ASSERT_EQ(Project::main(), project);
    EXPECT_FLOAT_EQ(project->slot_offset, 0.7f);
    EXPECT_FLOAT_EQ(project->chip_acceleration, 20);
    EXPECT_FLOAT_EQ(project->chip_max_velocity, 17);
    EXPECT_FLOAT_EQ(project->chip_start_velosity, 4);
    EXPECT_FLOAT_EQ(project->explosion_multiplier, 1);
    EXPECT_EQ(project->refilling_time, 30);
    EXPECT_FLOAT_EQ(project->music_volume_max, 0.4f);
    EXPECT_TRUE(project->permamentFacebookToken.empty()) << "no token is built into the program";
}

TEST(ProjectTest, TheSeedIsDrawnOnCreationWithinItsRange) {
    Engine::World world{11};
    Engine::GameObject::Create("Project")->AddComponent<Project>();
    EXPECT_GE(Project::randomSeed(), 9);
    EXPECT_LE(Project::randomSeed(), 998);
    int low = 1000, high = -1;
    for (int i = 0; i < 20000; ++i) {
        // The range 9 to 998 holds 990 values, so with even draws the chance that 20,000 of them
        // miss one given end is about two in a billion. That lets the test demand both exact ends.
        int seed = Project::DrawRandomSeed();
        low = std::min(low, seed);
        high = std::max(high, seed);
    }
    EXPECT_EQ(low, 9);
    EXPECT_EQ(high, 998);
}

TEST(ProjectTest, RunsTheChainedPerFrameWorkOncePerFrame) {
    Engine::World world{1};
    int frames = 0;
    Project::update().Connect([&] { ++frames; });
    // The listener is already connected, but update is raised by the component, so these two
    // frames must leave the count at 0 and the three after it is added bring it to exactly 3.
    world.RunFrames(2);
    EXPECT_EQ(frames, 0) << "nothing runs it without the component";
    Engine::GameObject::Create("Project")->AddComponent<Project>();
    world.RunFrames(3);
    EXPECT_EQ(frames, 3);
}

TEST(ProjectTest, ClearDelegatesSilencesEveryGameEvent) {
    Engine::World world{1};
    int calls = 0;
    auto count = [&calls] { ++calls; };
    // One listener on each event, payloads included.
    Project::onReleaseStack().Connect([&](const std::vector<Field::Slot*>&) { ++calls; });
    Project::onSlotContentDestroyed().Connect([&](Field::ISlotContent*) { ++calls; });
    Project::onSlotContentPrepareToDestroy().Connect([&](Field::ISlotContent*) { ++calls; });
    Project::onHitSolution().Connect([&](Field::HitContext*) { ++calls; });
    Project::onPlayingModeChanged().Connect([&](Rules::PlayingMode) { ++calls; });
    Engine::Event<>* plain[] = {&Project::onStartFillingStack(),   &Project::onSomeContentDestroyed(),
                                &Project::onChipCrush(),           &Project::onStartWaitingNextMove(),
                                &Project::onLevelCreate(),         &Project::onLevelStart(),
                                &Project::onLevelComplete(),       &Project::onLevelEnd(),
                                &Project::onLevelFailed(),         &Project::onLevelClose(),
                                &Project::onAllTargetsIsReached(), &Project::onScoreChanged(),
                                &Project::onReachedTheStar(),      &Project::onSuperMatch(),
                                &Project::onStackCountChanged(),   &Project::onSwapSuccess()};
    for (auto* event : plain) event->Connect(count);
    int perFrame = 0;
    Project::update().Connect([&] { ++perFrame; });

    auto raiseAll = [&] {
        Project::onReleaseStack().Invoke({});
        Project::onSlotContentDestroyed().Invoke(nullptr);
        Project::onSlotContentPrepareToDestroy().Invoke(nullptr);
        Project::onHitSolution().Invoke(nullptr);
        Project::onPlayingModeChanged().Invoke(static_cast<Rules::PlayingMode>(1));
        for (auto* event : plain) event->Invoke();
    };
    raiseAll();
    // Five events with a payload and sixteen plain ones, with one listener on each, make 21. An
    // event added to the list changes this number too.
    EXPECT_EQ(calls, 21);

    Project::ClearDelegates();
    calls = 0;
    raiseAll();
    EXPECT_EQ(calls, 0);

    // No component exists in this world, so only this call moves the counter, and it can do so
    // only if the listener survived ClearDelegates.
    Project::update().Invoke();
    EXPECT_EQ(perFrame, 1) << "per-frame work is not a level listener";
}

TEST(ProjectTest, ClearingFromInsideAListenerStopsTheRestOfThatRaise) {
    Engine::World world{1};
    std::vector<int> order;
    // The first listener clears the event while it is being raised. The raise has to notice this
    // and skip the second listener, and the next Invoke finds nobody, so order holds a single 1.
    // Walking a copy of the listeners would give 1, 2.
    Project::onLevelEnd().Connect([&] {
        order.push_back(1);
        Project::ClearDelegates();
    });
    Project::onLevelEnd().Connect([&] { order.push_back(2); });
    Project::onLevelEnd().Invoke();
    Project::onLevelEnd().Invoke();
    EXPECT_EQ(order, std::vector<int>{1});
}

TEST(ProjectTest, EventsBelongToTheirWorld) {
    int calls = 0;
    {
        Engine::World first{1};
        Project::onLevelStart().Connect([&] { ++calls; });
    }
    // The listener went with the first world, so the same accessor now reaches this world's own
    // event, which has no listeners.
    Engine::World second{2};
    Project::onLevelStart().Invoke();
    EXPECT_EQ(calls, 0);
}

TEST(ProjectTest, StoreLinksNameThePackageOrTheAppIdentifier) {
    Engine::World world{1};
    Project* project = Engine::GameObject::Create("Project")->AddComponent<Project>();
    project->iosAppID = "12345";
    EXPECT_NE(project->storeAppLink(Project::Platform::Android).find("id=org.kestrov.game"),
              std::string::npos);
    EXPECT_NE(project->internalAppLink(Project::Platform::IPhone).find("id12345"), std::string::npos);
    EXPECT_EQ(project->storeAppLink(Project::Platform::Desktop), Project::kPlaceholderPage);
    EXPECT_EQ(project->internalAppLink(Project::Platform::Desktop), Project::kPlaceholderPage);
}

}  // namespace

// In a simulated run a strike does not step its flight every frame: it waits for the frame it lands
// on and makes its steps there. It must land on the very frame, at the very place and with its
// on-reach action at the very time the frame-by-frame flight gives, for strikes of every speed, a
// target that moves on the way, and a strike launched directly and then played (which flies twice).

#include <gtest/gtest.h>

#include <vector>

#include "contents/StrikeEffect.h"
#include "engine/World.h"

namespace Kestrov::ContentsTests {
namespace {

using Engine::GameObject;
using Engine::Vector3;
using Engine::World;

struct StrikeLanding {
    int64_t frame = -1;
    double time = 0;
    Vector3 at;
    bool operator==(const StrikeLanding&) const = default;
};

Engine::Routine SlideEveryFrame(GameObject* target, int frames) {
    for (int i = 0; i < frames; ++i) {
        co_await Engine::WaitFrame{};
        target->SetPosition(target->position() + Vector3(0.05f, -0.03f, 0));
    }
}

struct StrikeRun {
    std::vector<StrikeLanding> landings;
    int64_t quietFrames = 0;
};

// Twelve strikes launched a few frames apart at one target; `simulated` passes quiet frames as the
// simulator does.
StrikeRun FlyStrikes(bool simulated, bool movingTarget, bool launchedTwice) {
    World world(11);
    Engine::WorldScope scope(world);
    world.SetSkipQuietFrames(simulated);
    GameObject* target = GameObject::Create("Target");
    target->SetPosition({3, 4, 0});
    if (movingTarget) world.scheduler().Start(SlideEveryFrame(target, 25));
    StrikeRun run;
    run.landings.resize(12);
    for (size_t i = 0; i < run.landings.size(); ++i) {
        Contents::StrikeEffect* strike = Contents::StrikeEffect::Create(
            "", {static_cast<float>(i % 4), static_cast<float>(i / 4), 0}, nullptr);
        strike->SetTarget(target);
        Engine::WeakRef<Contents::StrikeEffect> self(strike);
        StrikeLanding* landing = &run.landings[i];
        strike->onReach = [landing, self, &world] {
            *landing = {world.clock().frameCount(), world.clock().time(), self->gameObject()->position()};
        };
        if (launchedTwice) strike->Launch();
        strike->Play();
        const int64_t next = world.clock().frameCount() + 1 + static_cast<int64_t>(i % 3) * 4;
        world.RunUntil([&world, next] { return world.clock().frameCount() >= next; });
    }
    world.RunUntil([&run] {
        for (const StrikeLanding& landing : run.landings)
            if (landing.frame < 0) return false;
        return true;
    });
    run.quietFrames = world.quietFramesPassed();
    return run;
}

TEST(StrikeLandingTest, ASimulatedFlightLandsOnTheFrameAndPlaceOfTheSteppedOne) {
    struct Case {
        const char* name;
        bool movingTarget;
        bool launchedTwice;
    };
    for (const Case& c : {Case{"still target", false, false}, Case{"moving target", true, false},
                          Case{"launched and played", false, true}}) {
        const StrikeRun stepped = FlyStrikes(false, c.movingTarget, c.launchedTwice);
        const StrikeRun simulated = FlyStrikes(true, c.movingTarget, c.launchedTwice);
        for (size_t i = 0; i < stepped.landings.size(); ++i) {
            EXPECT_GT(stepped.landings[i].frame, 0) << c.name << ", strike " << i;
            EXPECT_EQ(simulated.landings[i], stepped.landings[i]) << c.name << ", strike " << i;
        }
        EXPECT_EQ(stepped.quietFrames, 0) << c.name;
    }
    // With nothing else moving, the frames of a flight pass without running.
    EXPECT_GT(FlyStrikes(true, false, false).quietFrames, 20);
}

}  // namespace
}  // namespace Kestrov::ContentsTests

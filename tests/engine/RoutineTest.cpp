// Routines: every kind of wait, awaiting other routines and their results, stopping (by the routine
// itself, by another, by the owner going away) and, through a counting fixture, that no coroutine
// frame outlives its routine.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/World.h"

using namespace Kestrov::Engine;

namespace {

// Counts live instances; held as a local in routines, it proves their frames were destroyed.
struct Counted {
    static thread_local int alive;
    Counted() { ++alive; }
    Counted(const Counted&) { ++alive; }
    ~Counted() { --alive; }
};
thread_local int Counted::alive = 0;

class CountedFixture : public testing::Test {
protected:
    void SetUp() override { Counted::alive = 0; }
    void TearDown() override { EXPECT_EQ(Counted::alive, 0) << "a coroutine frame leaked"; }
};

// An empty component to own routines.
class Owner : public Component {
    KESTROV_COMPONENT(Owner)
};

using Frames = std::vector<int64_t>;

int64_t FrameNow() { return World::Current().clock().frameCount(); }

// Records the frame of every step, waiting one frame between steps.
Routine StepEveryFrame(Frames* frames, int steps) {
    Counted counted;
    for (int i = 0; i < steps; ++i) {
        frames->push_back(FrameNow());
        co_await WaitFrame{};
    }
    frames->push_back(FrameNow());
}

Routine WaitGameSeconds(double seconds, Frames* frames) {
    Counted counted;
    co_await WaitSeconds{seconds};
    frames->push_back(FrameNow());
}

Routine WaitRealSeconds(double seconds, Frames* frames) {
    Counted counted;
    co_await WaitRealtime{seconds};
    frames->push_back(FrameNow());
}

Routine RunForever(int* steps) {
    Counted counted;
    for (;;) {
        ++*steps;
        co_await WaitFrame{};
    }
}

}  // namespace

using RoutineWaits = CountedFixture;

TEST_F(RoutineWaits, StartingRunsAtOnceToTheFirstWaitThenOneStepPerFrame) {
    World world(1);
    Frames frames;
    RoutineHandle handle = world.scheduler().Start(StepEveryFrame(&frames, 3));
    EXPECT_EQ(frames, (Frames{0}));
    EXPECT_TRUE(world.scheduler().IsRunning(handle));
    world.RunFrames(5);
    EXPECT_EQ(frames, (Frames{0, 1, 2, 3}));
    EXPECT_FALSE(handle);  // The handle reads null once the routine has ended.
    EXPECT_FALSE(world.scheduler().IsRunning(handle));
    EXPECT_EQ(world.scheduler().Count(), 0u);
}

struct SecondsCase {
    const char* name;
    double seconds;
    float timeScale;
    int64_t expectedFrame;  // At 60 frames a second; 0 means never within the run.
};
void PrintTo(const SecondsCase& c, std::ostream* out) { *out << c.name; }

class WaitSecondsTable : public CountedFixture, public testing::WithParamInterface<SecondsCase> {};

TEST_P(WaitSecondsTable, GameSecondsFollowTheTimeScale) {
    World world(1);
    world.clock().SetTimeScale(GetParam().timeScale);
    Frames frames;
    world.scheduler().Start(WaitGameSeconds(GetParam().seconds, &frames));
    world.RunFrames(200);
    if (GetParam().expectedFrame == 0) {
        EXPECT_TRUE(frames.empty());
        EXPECT_EQ(world.scheduler().Count(), 1u);
    } else {
        EXPECT_EQ(frames, (Frames{GetParam().expectedFrame}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WaitSecondsTable,
    testing::Values(SecondsCase{"oneSecond", 1.0, 1, 60}, SecondsCase{"halfSecond", 0.5, 1, 30},
                    SecondsCase{"zeroWaitsOneFrame", 0, 1, 1}, SecondsCase{"doubleSpeed", 1.0, 2, 30},
                    SecondsCase{"halfSpeed", 1.0, 0.5f, 120}, SecondsCase{"pausedNeverEnds", 0.1, 0, 0}),
    [](const testing::TestParamInfo<SecondsCase>& info) { return std::string(info.param.name); });

TEST_F(RoutineWaits, RealSecondsIgnoreTheTimeScaleEvenWhenPaused) {
    World world(1);
    world.clock().SetTimeScale(0);
    Frames frames;
    world.scheduler().Start(WaitRealSeconds(0.5, &frames));
    world.RunFrames(40);
    EXPECT_EQ(frames, (Frames{30}));
}

TEST_F(RoutineWaits, WaitUntilIsCheckedAtOnceThenOncePerFrame) {
    World world(1);
    int checks = 0;
    bool open = false;
    Frames frames;
    auto routine = [](int* checks, bool* open, Frames* frames) -> Routine {
        Counted counted;
        co_await WaitUntil{[] { return true; }};  // Already holds: no frame passes.
        frames->push_back(FrameNow());
        co_await WaitUntil{[checks, open] {
            ++*checks;
            return *open;
        }};
        frames->push_back(FrameNow());
        co_await WaitWhile([open] { return *open; });
        frames->push_back(FrameNow());
    };
    world.scheduler().Start(routine(&checks, &open, &frames));
    EXPECT_EQ(frames, (Frames{0}));
    EXPECT_EQ(checks, 1);
    world.RunFrames(3);
    EXPECT_EQ(checks, 4);
    open = true;
    world.Frame();
    EXPECT_EQ(frames, (Frames{0, 4}));
    open = false;
    world.Frame();
    EXPECT_EQ(frames, (Frames{0, 4, 5}));
}

namespace {
// Starts a stepping routine from its Update on the first frame.
class StartsInUpdate : public Component {
    KESTROV_COMPONENT(StartsInUpdate)
public:
    Frames frames;
    double waitSeconds = -1;  // Below 0: step every frame instead.

protected:
    void Update() override {
        if (started_) return;
        started_ = true;
        if (waitSeconds < 0) {
            StartRoutine(StepEveryFrame(&frames, 2));
        } else {
            StartRoutine(WaitGameSeconds(waitSeconds, &frames));
        }
    }

private:
    bool started_ = false;
};
}  // namespace

TEST_F(RoutineWaits, ARoutineStartedInUpdateWaitsARealFrame) {
    World world(1);
    auto* stepper = GameObject::Create("stepper")->AddComponent<StartsInUpdate>();
    auto* waiter = GameObject::Create("waiter")->AddComponent<StartsInUpdate>();
    waiter->waitSeconds = 0;
    world.RunFrames(4);
    EXPECT_EQ(stepper->frames, (Frames{1, 2, 3}));
    EXPECT_EQ(waiter->frames, (Frames{2}));
}

// ---- Awaiting routines and results ----

namespace {
Task<int> Immediate(int value) {
    Counted counted;
    co_return value * 2;
}

Task<int> AfterFrames(int frames, int value) {
    Counted counted;
    for (int i = 0; i < frames; ++i) co_await WaitFrame{};
    co_return value;
}

Task<std::string> Nested() {
    Counted counted;
    const int a = co_await AfterFrames(1, 3);
    const int b = co_await Immediate(a);
    co_return std::to_string(a) + "," + std::to_string(b);
}
}  // namespace

using RoutineAwaiting = CountedFixture;

TEST_F(RoutineAwaiting, AwaitingARoutineThatDoesNotWaitContinuesInTheSameFrame) {
    World world(1);
    Frames frames;
    int result = 0;
    auto parent = [](Frames* frames, int* result) -> Routine {
        Counted counted;
        co_await WaitFrame{};
        *result = co_await Immediate(21);
        frames->push_back(FrameNow());
        co_await StepEveryFrame(frames, 0);
    };
    world.scheduler().Start(parent(&frames, &result));
    world.Frame();
    EXPECT_EQ(result, 42);
    EXPECT_EQ(frames, (Frames{1, 1}));
    EXPECT_EQ(world.scheduler().Count(), 0u);
}

TEST_F(RoutineAwaiting, AwaitingRunsTheChildToItsEndAndGivesItsResult) {
    World world(1);
    std::vector<std::string> results;
    Frames frames;
    auto parent = [](std::vector<std::string>* results, Frames* frames) -> Routine {
        Counted counted;
        const int value = co_await AfterFrames(3, 7);
        frames->push_back(FrameNow());
        results->push_back(std::to_string(value));
        results->push_back(co_await Nested());
        frames->push_back(FrameNow());
    };
    world.scheduler().Start(parent(&results, &frames));
    world.RunFrames(10);
    EXPECT_EQ(results, (std::vector<std::string>{"7", "3,6"}));
    EXPECT_EQ(frames, (Frames{3, 4}));
}

TEST_F(RoutineAwaiting, AStartedTaskWithAResultRunsLikeAnyRoutine) {
    World world(1);
    RoutineHandle handle = world.scheduler().Start(AfterFrames(2, 5));
    world.Frame();
    EXPECT_TRUE(world.scheduler().IsRunning(handle));
    world.Frame();
    EXPECT_FALSE(world.scheduler().IsRunning(handle));
}

// ---- Stopping ----

using RoutineStopping = CountedFixture;

TEST_F(RoutineStopping, StopsWhenItsObjectIsDeactivatedOrDestroyed) {
    World world(1);
    int deactivatedSteps = 0;
    int destroyedSteps = 0;
    int childSteps = 0;
    GameObject* deactivated = GameObject::Create("deactivated");
    GameObject* destroyed = GameObject::Create("destroyed");
    GameObject* child = GameObject::Create("child", deactivated);
    deactivated->AddComponent<Owner>()->StartRoutine(RunForever(&deactivatedSteps));
    destroyed->AddComponent<Owner>()->StartRoutine(RunForever(&destroyedSteps));
    child->AddComponent<Owner>()->StartRoutine(RunForever(&childSteps));
    EXPECT_EQ(Counted::alive, 3);
    world.Frame();
    deactivated->SetActive(false);   // Stops the routines of the object and of its children.
    GameObject::Destroy(destroyed);  // Still exists this frame, so its routine still runs once.
    world.Frame();
    world.Frame();
    EXPECT_EQ(deactivatedSteps, 2);
    EXPECT_EQ(childSteps, 2);
    EXPECT_EQ(destroyedSteps, 3);
    EXPECT_EQ(world.scheduler().Count(), 0u);
    EXPECT_EQ(Counted::alive, 0);
    // Reactivating does not bring a stopped routine back; starting on an inactive object is refused.
    deactivated->SetActive(false);
    auto* owner = deactivated->GetComponent<Owner>();
    std::vector<std::string> errors;
    auto connection = world.log().Subscribe([&](LogType type, const std::string& text) {
        if (type == LogType::Error) errors.push_back(text);
    });
    EXPECT_FALSE(owner->StartRoutine(RunForever(&deactivatedSteps)));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("deactivated"), std::string::npos);
    connection.Disconnect();
}

TEST_F(RoutineStopping, DestroyComponentStopsOnlyItsRoutines) {
    World world(1);
    int kept = 0;
    int stopped = 0;
    GameObject* object = GameObject::Create("o");
    auto* keeper = object->AddComponent<Owner>();
    auto* goner = object->AddComponent<Owner>();
    keeper->StartRoutine(RunForever(&kept));
    goner->StartRoutine(RunForever(&stopped));
    object->DestroyComponent(goner);
    world.RunFrames(3);
    EXPECT_EQ(kept, 4);
    EXPECT_EQ(stopped, 2);
    EXPECT_EQ(world.scheduler().Count(), 1u);
}

TEST_F(RoutineStopping, ARoutineStoppingItselfEndsAtItsNextWait) {
    World world(1);
    int stepsAfterStop = 0;
    RoutineHandle self;
    auto routine = [](RoutineHandle* self, int* stepsAfterStop) -> Routine {
        Counted counted;
        co_await WaitFrame{};
        World::Current().scheduler().Stop(*self);
        ++*stepsAfterStop;  // Runs on: the stop takes effect when the routine next waits.
        co_await WaitFrame{};
        ++*stepsAfterStop;
    };
    self = world.scheduler().Start(routine(&self, &stepsAfterStop));
    world.RunFrames(4);
    EXPECT_EQ(stepsAfterStop, 1);
    EXPECT_FALSE(self);
}

TEST_F(RoutineStopping, StoppingAnotherRoutineBeforeItsTurnKeepsItFromResuming) {
    World world(1);
    int victimSteps = 0;
    RoutineHandle victim;
    auto killer = [](RoutineHandle* victim) -> Routine {
        Counted counted;
        co_await WaitFrame{};
        World::Current().scheduler().Stop(*victim);
    };
    world.scheduler().Start(killer(&victim));
    victim = world.scheduler().Start(RunForever(&victimSteps));  // Resumed after the killer each frame.
    world.RunFrames(3);
    EXPECT_EQ(victimSteps, 1);
    EXPECT_FALSE(victim);
    // Stopping an ended routine, or a null handle, does nothing.
    world.scheduler().Stop(victim);
    world.scheduler().Stop(RoutineHandle{});
    EXPECT_EQ(world.scheduler().Count(), 0u);
}

TEST_F(RoutineStopping, StopAllRoutinesOfAComponentWhileOneOfThemRuns) {
    World world(1);
    int other = 0;
    auto* owner = GameObject::Create("o")->AddComponent<Owner>();
    auto stopper = [](Owner* owner) -> Routine {
        Counted counted;
        co_await WaitFrame{};
        owner->StopAllRoutines();
        co_await WaitFrame{};
        ADD_FAILURE() << "resumed after being stopped";
    };
    owner->StartRoutine(RunForever(&other));
    owner->StartRoutine(stopper(owner));
    world.RunFrames(3);
    EXPECT_EQ(other, 2);
    EXPECT_EQ(world.scheduler().Count(), 0u);
}

TEST_F(RoutineStopping, ARoutineStartedDuringAnotherResumeRunsAtOnceThenFirstResumesNextFrame) {
    World world(1);
    Frames inner;
    auto outer = [](Frames* inner) -> Routine {
        Counted counted;
        co_await WaitFrame{};
        (void)World::Current().scheduler().Start(StepEveryFrame(inner, 2));
    };
    world.scheduler().Start(outer(&inner));
    world.Frame();
    EXPECT_EQ(inner, (Frames{1}));
    world.RunFrames(3);
    EXPECT_EQ(inner, (Frames{1, 2, 3}));
}

// ---- Frames do not leak ----

using RoutineFrames = CountedFixture;

TEST_F(RoutineFrames, AreDestroyedWhenAnAwaitingChainIsStoppedInTheMiddle) {
    World world(1);
    auto parent = []() -> Routine {
        Counted counted;
        (void)co_await AfterFrames(100, 1);
    };
    RoutineHandle handle = world.scheduler().Start(parent());
    world.RunFrames(2);
    EXPECT_EQ(Counted::alive, 2);
    world.scheduler().Stop(handle);
    EXPECT_EQ(Counted::alive, 0);
}

TEST_F(RoutineFrames, AreDestroyedWithTheWorldWhileRoutinesArePending) {
    {
        World world(1);
        int steps = 0;
        Frames frames;
        GameObject::Create("o")->AddComponent<Owner>()->StartRoutine(RunForever(&steps));
        world.scheduler().Start(WaitGameSeconds(100, &frames));
        auto parent = []() -> Routine {
            Counted counted;
            (void)co_await AfterFrames(100, 1);
        };
        world.scheduler().Start(parent());
        world.RunFrames(2);
        EXPECT_EQ(Counted::alive, 4);
    }
    EXPECT_EQ(Counted::alive, 0);
}

TEST_F(RoutineFrames, AreDestroyedWhenARoutineCannotStart) {
    World world(1);
    GameObject* object = GameObject::Create("o");
    auto* owner = object->AddComponent<Owner>();
    object->SetActive(false);
    int steps = 0;
    EXPECT_FALSE(owner->StartRoutine(RunForever(&steps)));
    EXPECT_FALSE(owner->StartRoutine(AfterFrames(1, 1)));
    EXPECT_EQ(steps, 0);
}

TEST_F(RoutineFrames, ManyRoutinesWithMixedEndingsLeaveNothingBehind) {
    World world(1);
    std::vector<GameObject*> objects;
    int steps = 0;
    Frames frames;
    for (int i = 0; i < 300; ++i) {
        GameObject* o = GameObject::Create("o" + std::to_string(i));
        auto* owner = o->AddComponent<Owner>();
        owner->StartRoutine(RunForever(&steps));
        owner->StartRoutine(StepEveryFrame(&frames, i % 7));
        owner->StartRoutine(AfterFrames(i % 5, i));
        objects.push_back(o);
    }
    world.RunFrames(3);
    for (size_t i = 0; i < objects.size(); ++i) {
        if (i % 3 == 0) GameObject::Destroy(objects[i]);
        if (i % 3 == 1) objects[i]->SetActive(false);
    }
    world.RunFrames(10);
    EXPECT_EQ(Counted::alive, 100);  // The forever routines of the third that stayed.
    for (size_t i = 2; i < objects.size(); i += 3) GameObject::Destroy(objects[i]);
    world.Frame();
    EXPECT_EQ(Counted::alive, 0);
    EXPECT_EQ(world.scheduler().Count(), 0u);
}

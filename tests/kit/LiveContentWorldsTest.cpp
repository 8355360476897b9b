// Two worlds on two threads at once, as the simulator runs them: each emits and kills thousands of
// live objects whose routines end them, and each must see only its own objects, routines, registry
// and random sequence. Every concurrent run must match the same workload run alone.

#include <gtest/gtest.h>

#include <barrier>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "engine/World.h"
#include "kit/Content.h"

using namespace Kestrov;
using Engine::GameObject;
using Engine::World;

namespace {

// What one world counted; the prototype points at it, so every copy reports to its own world's tally.
struct Tally {
    int64_t initialized = 0;
    int64_t started = 0;
    int64_t killed = 0;
    int64_t selfKilled = 0;
    int64_t routineSteps = 0;
    int64_t wrongWorld = 0;  // Hooks that ran with another world current.
};

// A live object that lives a random number of frames (from its world's random source), counting
// each one in a routine, then kills itself.
struct Spark : Kit::ILiveContent {
    KESTROV_COMPONENT(Spark)
public:
    Tally* tally = nullptr;
    World* home = nullptr;

    void Initialize() override {
        ++tally->initialized;
        Check();
    }
    void OnKill() override {
        ++tally->killed;
        Check();
    }

protected:
    void Start() override {
        ++tally->started;
        Check();
        const int frames = World::Current().random().Range(1, 12);
        StartRoutine(Live(frames));
    }

private:
    void Check() const {
        if (World::CurrentOrNull() != home) ++tally->wrongWorld;
    }
    Engine::Routine Live(int frames) {
        for (int i = 0; i < frames; ++i) {
            ++tally->routineSteps;
            co_await Engine::WaitFrame{};
        }
        ++tally->selfKilled;
        Kill();
    }
};

struct Workload {
    uint64_t seed;
    int emitsPerFrame;
    int frames;
};

// One number per frame folding the live count and the objects in the scene, so two runs compare
// frame by frame.
struct Trace {
    std::vector<int64_t> perFrame;
    Tally tally;
    int64_t emitted = 0;
    int64_t killedFromOutside = 0;
    size_t liveAtEnd = 0;
    size_t objectsAtEnd = 0;
    size_t routinesAtEnd = 0;
    int64_t countMismatches = 0;  // Frames where the live list disagreed with emitted minus killed.
};

Trace RunWorkload(const Workload& workload) {
    Trace trace;
    World world(workload.seed);
    Engine::WorldScope scope(world);
    auto* registry = GameObject::Create("Content")->AddComponent<Kit::Content>();
    auto* spark = registry->CreatePrototype("Spark")->AddComponent<Spark>();
    spark->tally = &trace.tally;
    spark->home = &world;
    Kit::Content::Initialize();
    const size_t sceneObjects = world.ObjectCount();

    for (int frame = 0; frame < workload.frames; ++frame) {
        for (int i = 0; i < workload.emitsPerFrame; ++i) {
            Spark* copy = Kit::Content::Emit<Spark>("Spark");
            if (!copy) return trace;
            ++trace.emitted;
        }
        // Every fifth frame the oldest few are killed from outside, as a blast would.
        if (frame % 5 == 4) {
            auto live = Kit::ILiveContent::GetAll<Spark>();
            for (size_t i = 0; i < live.size() && i < 10; ++i) {
                live[i]->Kill();
                ++trace.killedFromOutside;
            }
        }
        world.Frame();
        const int64_t live = Kit::ILiveContent::Count<Spark>();
        if (live != trace.emitted - trace.tally.killed) ++trace.countMismatches;
        trace.perFrame.push_back(live * 1000003 + static_cast<int64_t>(world.ObjectCount()));
    }
    // The level ends: whatever is left goes at once.
    Kit::ILiveContent::KillEverything();
    world.Frame();
    trace.liveAtEnd = Kit::ILiveContent::all().size();
    trace.objectsAtEnd = world.ObjectCount() - sceneObjects;
    trace.routinesAtEnd = world.scheduler().Count();
    return trace;
}

void ExpectSameRun(const Trace& actual, const Trace& alone, const char* which) {
    SCOPED_TRACE(which);
    EXPECT_EQ(actual.perFrame, alone.perFrame);
    EXPECT_EQ(actual.emitted, alone.emitted);
    EXPECT_EQ(actual.tally.killed, alone.tally.killed);
    EXPECT_EQ(actual.tally.selfKilled, alone.tally.selfKilled);
    EXPECT_EQ(actual.tally.routineSteps, alone.tally.routineSteps);
}

void ExpectOwnCounts(const Trace& trace, const Workload& workload, const char* which) {
    SCOPED_TRACE(which);
    const int64_t expected = int64_t{workload.emitsPerFrame} * workload.frames;
    EXPECT_EQ(trace.emitted, expected);
    EXPECT_EQ(trace.tally.initialized, expected);
    EXPECT_EQ(trace.tally.killed, expected);  // Each once: by itself, from outside, or at the end.
    EXPECT_GT(trace.tally.selfKilled, expected / 2);
    EXPECT_GT(trace.killedFromOutside, 0);
    EXPECT_EQ(trace.tally.wrongWorld, 0);
    EXPECT_EQ(trace.countMismatches, 0);
    EXPECT_EQ(trace.liveAtEnd, 0u);
    EXPECT_EQ(trace.objectsAtEnd, 0u);
    EXPECT_EQ(trace.routinesAtEnd, 0u);
}

}  // namespace

TEST(LiveContentWorlds, TwoWorldsOnTwoThreadsEachKeepTheirOwnObjectsRoutinesAndRandomness) {
    // Different rates and seeds, so any object, routine or draw crossing over shows in the counts.
    const Workload first{11, 30, 300};
    const Workload second{22, 45, 240};
    const Trace firstAlone = RunWorkload(first);
    const Trace secondAlone = RunWorkload(second);
    ExpectOwnCounts(firstAlone, first, "first alone");
    ExpectOwnCounts(secondAlone, second, "second alone");
    ASSERT_NE(firstAlone.perFrame, secondAlone.perFrame);

    Trace firstTogether;
    Trace secondTogether;
    std::barrier start(2);
    std::thread a([&] {
        start.arrive_and_wait();
        firstTogether = RunWorkload(first);
    });
    std::thread b([&] {
        start.arrive_and_wait();
        secondTogether = RunWorkload(second);
    });
    a.join();
    b.join();
    // Threads start with no world current, and the test's thread is left as it was.
    EXPECT_EQ(World::CurrentOrNull(), nullptr);

    ExpectOwnCounts(firstTogether, first, "first together");
    ExpectOwnCounts(secondTogether, second, "second together");
    ExpectSameRun(firstTogether, firstAlone, "first");
    ExpectSameRun(secondTogether, secondAlone, "second");
}

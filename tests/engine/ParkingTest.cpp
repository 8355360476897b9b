// Parked routines: a WaitParked whose check fails leaves the scheduler's per-frame list until a wake.
// The routines must resume on the same frames and in the same order as when every check is asked
// every frame (parking off), which is what the scenarios compare.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/World.h"

using namespace Kestrov::Engine;

namespace {

// Turns parking on or off for one test and back on after it.
class ParkingSwitch {
public:
    explicit ParkingSwitch(bool on) { Scheduler::SetParkingEnabled(on); }
    ~ParkingSwitch() { Scheduler::SetParkingEnabled(true); }
};

struct ParkFlag {
    bool on = false;
    int asked = 0;  // How often the check was asked.
    static bool Check(const void* self) {
        auto* flag = const_cast<ParkFlag*>(static_cast<const ParkFlag*>(self));
        ++flag->asked;
        return flag->on;
    }
};

using ParkTrace = std::vector<std::pair<int64_t, int>>;  // (frame, routine) for every resume.

void ParkNote(ParkTrace* trace, int id) { trace->emplace_back(World::Current().clock().frameCount(), id); }

// Waits for its flag, notes the resume, turns the flag off again and sometimes sets another flag
// (waking its routine), for ever.
Routine ParkWaiter(int id, std::vector<ParkFlag>* flags, std::vector<RoutineHandle>* handles,
                   ParkTrace* trace) {
    for (int round = 0;; ++round) {
        co_await WaitParked(&ParkFlag::Check, &(*flags)[static_cast<size_t>(id)]);
        ParkNote(trace, id);
        (*flags)[static_cast<size_t>(id)].on = false;
        if ((id + round) % 3 == 0) {
            const size_t other = static_cast<size_t>(id * 7 + round) % flags->size();
            (*flags)[other].on = true;
            World::Current().scheduler().Wake((*handles)[other]);
        }
    }
}

// Each frame sets a few flags chosen by a fixed sequence and wakes their routines.
Routine ParkDriver(std::vector<ParkFlag>* flags, std::vector<RoutineHandle>* handles, ParkTrace* trace) {
    uint32_t state = 12345;
    for (;;) {
        co_await WaitFrame();
        ParkNote(trace, -1);
        for (int n = 0; n < 2; ++n) {
            state = state * 1664525u + 1013904223u;
            const size_t which = (state >> 8) % flags->size();
            if ((state >> 20) % 4 == 0) continue;
            (*flags)[which].on = true;
            World::Current().scheduler().Wake((*handles)[which]);
        }
    }
}

// Twelve waiters with the driver started in the middle of them, for 120 frames.
ParkTrace RunParkScenario(bool parking, size_t* parkedAtEnd) {
    ParkingSwitch parkingSwitch(parking);
    World world(1);
    WorldScope scope(world);
    std::vector<ParkFlag> flags(12);
    std::vector<RoutineHandle> handles(flags.size());
    ParkTrace trace;
    for (size_t i = 0; i < flags.size(); ++i) {
        handles[i] = world.scheduler().Start(ParkWaiter(static_cast<int>(i), &flags, &handles, &trace));
        if (i == 5) world.scheduler().Start(ParkDriver(&flags, &handles, &trace));
    }
    world.RunFrames(120);
    *parkedAtEnd = world.scheduler().ParkedCount();
    return trace;
}

// The shared state of the churning waiters: their flags and handles, a random sequence, the trace.
struct ChurnWorld {
    std::vector<ParkFlag> flags = std::vector<ParkFlag>(16);
    std::vector<RoutineHandle> handles = std::vector<RoutineHandle>(16);
    std::vector<int> generation = std::vector<int>(16, 0);
    uint32_t random = 777;
    ParkTrace trace;
    size_t mostParked = 0;
    uint32_t Next(uint32_t n) {
        random = random * 1664525u + 1013904223u;
        return (random >> 8) % n;
    }
};

Routine ChurnWaiter(ChurnWorld* churn, size_t slot);

// Stops the waiter of `slot` and starts a new one in its place (last in the order).
void ChurnReplace(ChurnWorld* churn, size_t slot) {
    Scheduler& scheduler = World::Current().scheduler();
    scheduler.Stop(churn->handles[slot]);
    ++churn->generation[slot];
    churn->handles[slot] = scheduler.Start(ChurnWaiter(churn, slot));
}

// Like ParkWaiter, and on some resumes it wakes every parked routine, or stops another waiter (one
// visited before it in this tick or one still ahead) and starts a new one in its slot.
Routine ChurnWaiter(ChurnWorld* churn, size_t slot) {
    const int id = static_cast<int>(slot) * 100 + churn->generation[slot];
    for (;;) {
        co_await WaitParked(&ParkFlag::Check, &churn->flags[slot]);
        ParkNote(&churn->trace, id);
        churn->flags[slot].on = false;
        Scheduler& scheduler = World::Current().scheduler();
        churn->mostParked = std::max(churn->mostParked, scheduler.ParkedCount());
        for (int n = 0; n < 2; ++n) {
            const size_t other = churn->Next(static_cast<uint32_t>(churn->flags.size()));
            churn->flags[other].on = true;
            scheduler.Wake(churn->handles[other]);
        }
        const uint32_t roll = churn->Next(16);
        if (roll == 0) scheduler.WakeAll();
        if (roll == 1 || roll == 2) {
            const size_t other = churn->Next(static_cast<uint32_t>(churn->flags.size()));
            if (other != slot) ChurnReplace(churn, other);
        }
    }
}

// Sixteen churning waiters for 150 frames; the trace with each frame's routine count.
ParkTrace RunChurnScenario(bool parking, size_t* mostParked) {
    ParkingSwitch parkingSwitch(parking);
    World world(1);
    WorldScope scope(world);
    ChurnWorld churn;
    for (size_t i = 0; i < churn.flags.size(); ++i) {
        churn.flags[i].on = i % 3 == 0;
        churn.handles[i] = world.scheduler().Start(ChurnWaiter(&churn, i));
    }
    for (int frame = 0; frame < 150; ++frame) {
        world.RunFrames(1);
        churn.trace.emplace_back(-1, static_cast<int>(world.scheduler().Count()));
    }
    *mostParked = churn.mostParked;
    return churn.trace;
}

Routine ParkOnce(ParkFlag* flag, int* resumed) {
    co_await WaitParked(&ParkFlag::Check, flag);
    ++*resumed;
}

// Runs a scenario with parking off and on: the traces must be equal, and long enough, and routines
// must have parked (more than `parkedAbove` in the parking run's count).
void ExpectParkingPlaysAsEveryFrame(ParkTrace (*run)(bool parking, size_t* parked), size_t parkedAbove,
                                    size_t traceAbove) {
    size_t parkedOff = 0, parkedOn = 0;
    const ParkTrace everyFrame = run(false, &parkedOff);
    const ParkTrace parked = run(true, &parkedOn);
    EXPECT_EQ(parkedOff, 0u);
    EXPECT_GT(parkedOn, parkedAbove);
    ASSERT_GT(everyFrame.size(), traceAbove);
    ASSERT_EQ(parked.size(), everyFrame.size());
    for (size_t i = 0; i < parked.size(); ++i)
        ASSERT_EQ(parked[i], everyFrame[i]) << "entry " << i << " (frame " << everyFrame[i].first << ")";
}

}  // namespace

TEST(Parking, WokenRoutinesResumeOnTheFramesAndInTheOrderOfCheckingEveryFrame) {
    // The scenario wakes routines before and after the driver.
    ExpectParkingPlaysAsEveryFrame(&RunParkScenario, 0, 200);
}

TEST(Parking, WakesStopsAndWakeAllsDuringATickKeepTheOrderOfCheckingEveryFrame) {
    ExpectParkingPlaysAsEveryFrame(&RunChurnScenario, 3, 1000);
}

TEST(Parking, AParkedRoutineIsNotAskedUntilWokenThenResumesWhenItsCheckHolds) {
    World world(1);
    WorldScope scope(world);
    ParkFlag flag;
    int resumed = 0;
    RoutineHandle handle = world.scheduler().Start(ParkOnce(&flag, &resumed));
    world.RunFrames(3);
    EXPECT_EQ(flag.asked, 1);  // Asked on the first frame, then parked.
    EXPECT_TRUE(world.scheduler().IsParked(handle));
    flag.on = true;  // Without a wake nothing notices.
    world.RunFrames(3);
    EXPECT_EQ(resumed, 0);
    world.scheduler().Wake(handle);
    EXPECT_FALSE(world.scheduler().IsParked(handle));
    world.RunFrames(1);
    EXPECT_EQ(resumed, 1);
    EXPECT_FALSE(handle);
    EXPECT_EQ(world.scheduler().ParkedCount(), 0u);
    world.scheduler().Wake(handle);  // A finished routine: nothing happens.
    world.RunFrames(1);
    EXPECT_EQ(world.scheduler().Count(), 0u);
}

TEST(Parking, AStoppedOrOwnerlessParkedRoutineEndsAndAWakeAfterwardsDoesNothing) {
    World world(1);
    WorldScope scope(world);
    ParkFlag flags[2];
    int resumed = 0;
    RoutineHandle stopped = world.scheduler().Start(ParkOnce(&flags[0], &resumed));
    GameObject* object = GameObject::Create("Owner");
    struct Holder : Component {
        KESTROV_COMPONENT(Holder)
    };
    Holder* holder = object->AddComponent<Holder>();
    RoutineHandle owned = holder->StartRoutine(ParkOnce(&flags[1], &resumed));
    world.RunFrames(2);
    ASSERT_EQ(world.scheduler().ParkedCount(), 2u);
    world.scheduler().Stop(stopped);
    EXPECT_FALSE(stopped);
    GameObject::Destroy(object);
    world.RunFrames(1);
    EXPECT_FALSE(owned);
    EXPECT_EQ(world.scheduler().ParkedCount(), 0u);
    flags[0].on = flags[1].on = true;
    world.scheduler().Wake(stopped);
    world.scheduler().Wake(owned);
    world.scheduler().WakeAll();
    world.RunFrames(2);
    EXPECT_EQ(resumed, 0);
    EXPECT_EQ(world.scheduler().Count(), 0u);
}

namespace {
Scheduler::ParkKey parkGuardValue{};
Scheduler::ParkKey ParkGuard() { return parkGuardValue; }
}  // namespace

TEST(Parking, AChangeOfTheParkGuardWakesEveryParkedRoutine) {
    World world(1);
    WorldScope scope(world);
    world.scheduler().SetParkGuard(&ParkGuard);
    parkGuardValue = {1, 0, 0, 0};
    ParkFlag flags[3];
    int resumed = 0;
    for (ParkFlag& flag : flags) world.scheduler().Start(ParkOnce(&flag, &resumed));
    world.RunFrames(2);
    ASSERT_EQ(world.scheduler().ParkedCount(), 3u);
    flags[0].on = flags[2].on = true;
    parkGuardValue = {2, 0, 0, 0};
    world.scheduler().ParkGuardChanged();
    world.RunFrames(1);
    EXPECT_EQ(resumed, 2);
    EXPECT_EQ(world.scheduler().ParkedCount(), 1u);  // Its check was asked again and failed.
    EXPECT_EQ(flags[1].asked, 2);
    world.scheduler().SetParkGuard(nullptr);
}

TEST(Parking, AChangeOfAnyOneWordOfTheParkGuardWakesAndAnUnchangedGuardDoesNot) {
    for (size_t word = 0; word < parkGuardValue.size(); ++word) {
        SCOPED_TRACE(word);
        World world(1);
        WorldScope scope(world);
        world.scheduler().SetParkGuard(&ParkGuard);
        parkGuardValue = {7, 7, 7, 7};
        ParkFlag flag;
        int resumed = 0;
        world.scheduler().Start(ParkOnce(&flag, &resumed));
        world.RunFrames(2);
        ASSERT_EQ(world.scheduler().ParkedCount(), 1u);
        flag.on = true;  // Holds now, but only a wake makes the scheduler ask it.
        world.RunFrames(2);
        EXPECT_EQ(resumed, 0);
        parkGuardValue[word] = 8;
        world.scheduler().ParkGuardChanged();
        world.RunFrames(1);
        EXPECT_EQ(resumed, 1);
        world.scheduler().SetParkGuard(nullptr);
    }
}

TEST(Parking, TheParkGuardIsReadOnlyAfterItsVersionChangesUnlessVerified) {
    for (const bool verified : {false, true}) {
        SCOPED_TRACE(verified);
        Scheduler::SetParkGuardVerified(verified);
        World world(1);
        WorldScope scope(world);
        world.scheduler().SetParkGuard(&ParkGuard);
        parkGuardValue = {1, 1, 1, 1};
        ParkFlag flag;
        int resumed = 0;
        world.scheduler().Start(ParkOnce(&flag, &resumed));
        world.RunFrames(2);
        ASSERT_EQ(world.scheduler().ParkedCount(), 1u);
        flag.on = true;
        const size_t unversionedBefore = Scheduler::UnversionedGuardChanges();
        parkGuardValue = {1, 2, 1, 1};  // Written without telling the scheduler.
        world.RunFrames(2);
        // Unverified, such a write goes unseen; verified, it is seen and counted.
        EXPECT_EQ(resumed, verified ? 1 : 0);
        EXPECT_EQ(Scheduler::UnversionedGuardChanges() - unversionedBefore, verified ? 1u : 0u);
        if (!verified) {
            world.scheduler().ParkGuardChanged();
            world.RunFrames(1);
            EXPECT_EQ(resumed, 1);
        }
        world.scheduler().SetParkGuard(nullptr);
        Scheduler::SetParkGuardVerified(false);
    }
}

TEST(Parking, ParkedRoutinesLetQuietFramesPassOnTheClock) {
    World world(1);
    WorldScope scope(world);
    world.SetSkipQuietFrames(true);
    ParkFlag flag;
    int resumed = 0;
    world.scheduler().Start(ParkOnce(&flag, &resumed));
    bool done = false;
    world.scheduler().Start([](bool* d) -> Routine {
        co_await WaitSeconds(1.0);
        *d = true;
    }(&done));
    EXPECT_TRUE(world.RunUntil([&] { return done; }, 5.0));
    EXPECT_GT(world.quietFramesPassed(), 40);
    EXPECT_LE(flag.asked, 2);  // Once by the quiet-frame planning before it parked, once by the tick.
    EXPECT_EQ(resumed, 0);
}

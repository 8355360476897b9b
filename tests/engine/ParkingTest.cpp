// Parked routines: a WaitParked whose check fails leaves the scheduler's per-frame list until a wake.
// The routines must resume on the same frames and in the same order as when every check is asked
// every frame (parking off), which is what the scenarios compare.

#include <gtest/gtest.h>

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

Routine ParkOnce(ParkFlag* flag, int* resumed) {
    co_await WaitParked(&ParkFlag::Check, flag);
    ++*resumed;
}

}  // namespace

TEST(Parking, WokenRoutinesResumeOnTheFramesAndInTheOrderOfCheckingEveryFrame) {
    size_t parkedOff = 0, parkedOn = 0;
    const ParkTrace everyFrame = RunParkScenario(false, &parkedOff);
    const ParkTrace parked = RunParkScenario(true, &parkedOn);
    EXPECT_EQ(parkedOff, 0u);
    EXPECT_GT(parkedOn, 0u);
    ASSERT_GT(everyFrame.size(), 200u);  // The scenario wakes routines before and after the driver.
    ASSERT_EQ(parked.size(), everyFrame.size());
    for (size_t i = 0; i < parked.size(); ++i)
        ASSERT_EQ(parked[i], everyFrame[i]) << "resume " << i << " (frame " << everyFrame[i].first << ")";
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

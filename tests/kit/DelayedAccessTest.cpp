// The time-slice gate: at most one grant per span, measured from the last grant, with the first one
// at once unless the timer was started; the span in whole milliseconds; the world's clock as source.

#include <gtest/gtest.h>

#include <vector>

#include "engine/WallClock.h"
#include "engine/World.h"
#include "kit/DelayedAccess.h"

using namespace Kestrov;
using Kit::DelayedAccess;

namespace {
// A hand-stepped clock in seconds.
struct ManualTime {
    double now = 100;
    DelayedAccess::TimeSource source() {
        return [this] { return now; };
    }
};
}  // namespace

TEST(DelayedAccess, GrantsAtMostOncePerSpanCountedFromTheLastGrant) {
    ManualTime time;
    DelayedAccess gate(time.source(), 1.0f);
    struct Step {
        double at;
        bool granted;
    };
    // Created without starting: the first request is granted at once. Each grant restarts the span,
    // so a grant late in one span moves the next one later too.
    const Step steps[] = {
        {100.0, true}, {100.0, false}, {100.6, false},   {100.999, false}, {101.0, true}, {101.5, false},
        {102.3, true}, {103.0, false}, {103.299, false}, {103.3, true},    {110.0, true}, {110.0, false},
    };
    for (const Step& s : steps) {
        time.now = s.at;
        EXPECT_EQ(gate.GetAccess(), s.granted) << "at " << s.at;
    }
}

TEST(DelayedAccess, AGateWithItsTimerStartedWaitsAFullSpanFirst) {
    ManualTime time;
    DelayedAccess gate(time.source(), 0.25f, true);
    EXPECT_FALSE(gate.GetAccess());
    time.now += 0.2;
    EXPECT_FALSE(gate.GetAccess());
    time.now += 0.05;
    EXPECT_TRUE(gate.GetAccess());
    EXPECT_FALSE(gate.GetAccess());
}

TEST(DelayedAccess, KeepsTheSpanInRoundedMilliseconds) {
    struct Case {
        float seconds;
        int64_t milliseconds;
    };
    const Case cases[] = {{1.0f, 1000}, {0.25f, 250}, {0.1f, 100},   {0.0004f, 0},
                          {0.0016f, 2}, {2.5f, 2500}, {0.3333f, 333}};
    for (const Case& c : cases)
        EXPECT_EQ(DelayedAccess(c.seconds).spanMilliseconds(), c.milliseconds) << c.seconds;
    // A span that rounds to nothing grants every request.
    ManualTime time;
    DelayedAccess always(time.source(), 0.0004f);
    EXPECT_TRUE(always.GetAccess());
    EXPECT_TRUE(always.GetAccess());
}

TEST(DelayedAccess, OnTheWorldClockGrantsEveryTenthOfASecondOfFrames) {
    Engine::World world(1);
    DelayedAccess gate(DelayedAccess::WorldRealtime(), 0.1f);
    std::vector<int64_t> grants;
    for (int i = 0; i < 20; ++i) {
        if (gate.GetAccess()) grants.push_back(world.clock().frameCount());
        world.Frame();
    }
    // Six frames of 1/60 s make the span; the pause of the game clock does not matter.
    EXPECT_EQ(grants, (std::vector<int64_t>{0, 6, 12, 18}));
    world.clock().SetTimeScale(0);
    grants.clear();
    for (int i = 0; i < 7; ++i) {
        world.Frame();
        if (gate.GetAccess()) grants.push_back(world.clock().frameCount());
    }
    EXPECT_EQ(grants, (std::vector<int64_t>{24}));
}

TEST(DelayedAccess, OnTheSteadyClockGrantsTheFirstRequestAndThenWaits) {
    DelayedAccess gate(60.0f);
    EXPECT_TRUE(gate.GetAccess());
    EXPECT_FALSE(gate.GetAccess());
}

// The world's pace: on a machine whose clock races ahead (every read a second later), a gate of a
// headless world still counts frames, while in a world that follows real time it counts real time.
TEST(DelayedAccess, TheWorldsPaceIsFrameTimeHeadlessAndRealTimeInAWindow) {
    Engine::ScopedWallClockSlowdown slow(1.0);
    {
        Engine::World world(1);
        DelayedAccess gate(DelayedAccess::WorldPace(), 0.05f);
        std::vector<int64_t> grants;
        for (int frame = 0; frame < 9; ++frame) {
            for (int check = 0; check < 3; ++check)
                if (gate.GetAccess()) grants.push_back(world.clock().frameCount());
            world.Frame();
        }
        // 1/60 s frames: a grant on the first check of every third frame.
        EXPECT_EQ(grants, (std::vector<int64_t>{0, 3, 6}));
    }
    {
        Engine::World world(1);
        world.clock().UseRealTime();
        DelayedAccess gate(DelayedAccess::WorldPace(), 0.05f);
        int granted = 0;
        for (int check = 0; check < 5; ++check) granted += gate.GetAccess() ? 1 : 0;
        EXPECT_EQ(granted, 5);  // Each read is a second later.
    }
}

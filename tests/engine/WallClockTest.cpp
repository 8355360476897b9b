// The machine's clock and its test hook: a slowdown makes every read lie further ahead, turning it
// off never runs the clock backwards, and the window's frame clock sees it (a stalled frame is
// clamped) while a fixed-step clock does not.

#include <gtest/gtest.h>

#include "engine/Clock.h"
#include "engine/WallClock.h"

using namespace Kestrov::Engine;

TEST(WallClock, ASlowdownPutsEveryReadThatMuchFurtherAheadAndNeverRunsBackwards) {
    const double before = WallClock::Seconds();
    double last = 0;
    {
        ScopedWallClockSlowdown slow(2.5);
        EXPECT_EQ(WallClock::testSlowdown(), 2.5);
        const double first = WallClock::Seconds();
        const double second = WallClock::Seconds();
        EXPECT_GE(first - before, 2.5);
        EXPECT_GE(second - first, 2.5);
        EXPECT_LT(second - first, 3.5);
        last = second;
    }
    EXPECT_EQ(WallClock::testSlowdown(), 0);
    // The lead gathered stays: time goes on from where the slow clock left it.
    const double after = WallClock::Seconds();
    EXPECT_GE(after, last);
    EXPECT_LT(WallClock::Seconds() - after, 0.5);
}

TEST(WallClock, TheWindowsClockFollowsItAndAFixedStepClockDoesNot) {
    Clock real;
    real.UseRealTime();
    Clock fixed;
    ScopedWallClockSlowdown slow(10);
    real.Advance();
    fixed.Advance();
    EXPECT_GE(real.realtimeSinceStartup(), 10);                  // Unclamped real time.
    EXPECT_FLOAT_EQ(real.unscaledDeltaTime(), 1.0f / 3.0f);      // The frame is clamped.
    EXPECT_DOUBLE_EQ(fixed.realtimeSinceStartup(), 1.0 / 60.0);  // Only the step.
}

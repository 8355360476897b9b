// The clock: fixed steps, time scale, the maximum frame time and real-time mode.

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <thread>

#include "engine/Clock.h"

using namespace Kestrov::Engine;

struct StepCase {
    const char* name;
    double step;
    float timeScale;
    float maximumDeltaTime;
    double expectedDelta;          // Game seconds per frame.
    double expectedUnscaledDelta;  // Real seconds per frame, after the clamp.
};
void PrintTo(const StepCase& c, std::ostream* out) { *out << c.name; }

class ClockFixedStep : public testing::TestWithParam<StepCase> {};

TEST_P(ClockFixedStep, EveryFrameAdvancesByTheScaledClampedStep) {
    const StepCase& c = GetParam();
    Clock clock;
    clock.UseFixedStep(c.step);
    clock.SetTimeScale(c.timeScale);
    clock.SetMaximumDeltaTime(c.maximumDeltaTime);
    for (int i = 0; i < 10; ++i) clock.Advance();
    EXPECT_EQ(clock.frameCount(), 10);
    EXPECT_NEAR(clock.deltaTime(), c.expectedDelta, 1e-6);
    EXPECT_NEAR(clock.unscaledDeltaTime(), c.expectedUnscaledDelta, 1e-6);
    EXPECT_NEAR(clock.time(), 10 * c.expectedDelta, 1e-6);
    EXPECT_NEAR(clock.unscaledTime(), 10 * c.expectedUnscaledDelta, 1e-6);
    // Real time since start is never clamped or scaled.
    EXPECT_NEAR(clock.realtimeSinceStartup(), 10 * c.step, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClockFixedStep,
                         testing::Values(StepCase{"default60", 1.0 / 60, 1, 1.0f / 3, 1.0 / 60, 1.0 / 60},
                                         StepCase{"doubleSpeed", 0.1, 2, 1.0f / 3, 0.2, 0.1},
                                         StepCase{"paused", 0.1, 0, 1.0f / 3, 0, 0.1},
                                         StepCase{"clampedStep", 1.0, 1, 0.25f, 0.25, 0.25},
                                         StepCase{"clampedThenScaled", 1.0, 0.5f, 0.25f, 0.125, 0.25}),
                         [](const testing::TestParamInfo<StepCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(Clock, SixtyDefaultStepsMakeOneSecondAndNegativeScaleIsZero) {
    Clock clock;
    EXPECT_EQ(clock.mode(), Clock::Mode::Fixed);
    for (int i = 0; i < 60; ++i) clock.Advance();
    EXPECT_NEAR(clock.time(), 1.0, 1e-9);
    clock.SetTimeScale(-3);
    EXPECT_EQ(clock.timeScale(), 0);
}

TEST(Clock, RealModeMeasuresTheTimeBetweenFramesAndClampsAStall) {
    Clock clock;
    clock.UseRealTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    clock.Advance();
    EXPECT_EQ(clock.mode(), Clock::Mode::Real);
    EXPECT_GE(clock.unscaledDeltaTime(), 0.019f);
    EXPECT_LT(clock.unscaledDeltaTime(), 1.0f / 3 + 1e-6f);
    EXPECT_GT(clock.time(), 0);
    // A stall longer than the maximum frame time shows as the maximum; real time still counts it all.
    clock.SetMaximumDeltaTime(0.005f);
    const double realBefore = clock.realtimeSinceStartup();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    clock.Advance();
    EXPECT_FLOAT_EQ(clock.unscaledDeltaTime(), 0.005f);
    EXPECT_GE(clock.realtimeSinceStartup() - realBefore, 0.019);
}

TEST(Clock, AMillionFixedStepsStayWithinOneRoundingOfTheExactTime) {
    // A headless run of several hours: plain summation would drift by far more than a microsecond.
    Clock clock;
    clock.UseFixedStep(1.0 / 60);
    clock.SetTimeScale(0.3f);
    for (int i = 0; i < 1000000; ++i) clock.Advance();
    EXPECT_NEAR(clock.realtimeSinceStartup(), 1000000.0 / 60, 1e-9);
    EXPECT_NEAR(clock.unscaledTime(), 1000000.0 / 60, 1e-9);
    EXPECT_NEAR(clock.time(), 1000000.0 / 60 * static_cast<double>(0.3f), 1e-9);
}

// Quiet frames: with World::SetSkipQuietFrames, RunUntil passes the frames on which nothing would
// happen on the clock alone. Each scenario runs twice, frame by frame and skipping, and must give
// the same trace: the frame and the exact game time of every step, the settled times counted and
// the clock at the end. The waits that let frames pass (WaitSettled, WaitGameTime) are also held
// against the frame-by-frame loops they stand for.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/World.h"

using namespace Kestrov::Engine;

namespace {

struct QuietStep {
    int64_t frame;
    uint64_t timeBits;  // The game time's exact bits.
    float value;        // What the step recorded (a settled time, a flag).
    bool operator==(const QuietStep&) const = default;
};

struct QuietTrace {
    std::vector<QuietStep> steps;
    int64_t endFrame = 0;
    uint64_t endTimeBits = 0;
    uint64_t endRealBits = 0;
    bool reached = false;
    int64_t quietFrames = 0;
};

void QuietRecord(std::vector<QuietStep>* steps, float value) {
    const Clock& clock = World::Current().clock();
    steps->push_back({clock.frameCount(), std::bit_cast<uint64_t>(clock.time()), value});
}

// A flag the scenarios flip at set game times; what the checks and settled waits watch.
struct QuietFlag {
    bool on = false;
    static bool IsOn(const void* flag) { return static_cast<const QuietFlag*>(flag)->on; }
};

// Sets the flag to each value in turn, each after its number of game seconds.
Routine QuietFlipper(QuietFlag* flag, std::vector<std::pair<double, bool>> changes,
                     std::vector<QuietStep>* steps) {
    for (const auto& [seconds, value] : changes) {
        co_await WaitSeconds(seconds);
        flag->on = value;
        QuietRecord(steps, value ? 1.0f : 0.0f);
    }
}

// Waits until the flag has been on for `limit` game seconds, then records the time counted.
Routine QuietSettler(QuietFlag* flag, float limit, bool pastLimit, std::vector<QuietStep>* steps,
                     bool* done) {
    float settled = 0;
    bool broken = false;
    WaitSettled wait{&QuietFlag::IsOn, flag, &settled, limit};
    wait.pastLimit = pastLimit;
    wait.unsettled = &broken;
    co_await wait;
    QuietRecord(steps, settled);
    QuietRecord(steps, broken ? 1.0f : 0.0f);
    *done = true;
}

// The same wait, written as the loop it stands for.
Routine QuietSettlerByFrames(QuietFlag* flag, float limit, bool pastLimit, std::vector<QuietStep>* steps,
                             bool* done) {
    float settled = 0;
    bool broken = false;
    for (;;) {
        co_await WaitFrame();
        if (flag->on) {
            settled += World::Current().clock().deltaTime();
        } else {
            settled = 0;
            broken = true;
        }
        if (pastLimit ? settled > limit : settled >= limit) break;
    }
    QuietRecord(steps, settled);
    QuietRecord(steps, broken ? 1.0f : 0.0f);
    *done = true;
}

Routine QuietWaitForFlag(QuietFlag* flag, std::vector<QuietStep>* steps) {
    co_await WaitFrameUntil(&QuietFlag::IsOn, flag);
    QuietRecord(steps, 2.0f);
}

Routine QuietAtTime(double time, bool exactly, std::vector<QuietStep>* steps) {
    if (exactly) {
        co_await WaitGameTime(time);
    } else {
        while (World::Current().clock().time() < time) co_await WaitFrame();
    }
    QuietRecord(steps, 3.0f);
}

Routine QuietRealSeconds(double seconds, std::vector<QuietStep>* steps) {
    co_await WaitRealtime(seconds);
    QuietRecord(steps, 4.0f);
}

// Updates every frame: no frame may pass without it.
class QuietTicker : public Component {
    KESTROV_COMPONENT(QuietTicker)
public:
    int updates = 0;

protected:
    void Update() override { ++updates; }
};

enum class QuietScenario {
    Deadlines,
    Settling,
    SettlingPastLimit,
    SettlingByFrames,
    ExactTimes,
    Paused,
    Updating,
    Limit
};

struct QuietCase {
    const char* name;
    QuietScenario scenario;
    bool someQuiet;  // Frames pass on the clock alone when skipping.
};
void PrintTo(const QuietCase& c, std::ostream* out) { *out << c.name; }

QuietTrace QuietRun(QuietScenario scenario, bool skip) {
    World world(1);
    WorldScope scope(world);
    world.SetSkipQuietFrames(skip);
    QuietTrace trace;
    QuietFlag flag;
    bool done = false;
    double limit = 30;
    Scheduler& scheduler = world.scheduler();
    switch (scenario) {
        case QuietScenario::Deadlines:
            scheduler.Start(
                QuietFlipper(&flag, {{0.1, true}, {1.0 / 3.0, false}, {0.5, true}}, &trace.steps));
            scheduler.Start(QuietWaitForFlag(&flag, &trace.steps));
            scheduler.Start(QuietSettler(&flag, 2.5f, false, &trace.steps, &done));
            break;
        case QuietScenario::Settling:
        case QuietScenario::SettlingPastLimit:
        case QuietScenario::SettlingByFrames: {
            const bool pastLimit = scenario == QuietScenario::SettlingPastLimit;
            scheduler.Start(QuietFlipper(&flag, {{0.05, true}, {0.05, false}, {0.2, true}}, &trace.steps));
            if (scenario == QuietScenario::SettlingByFrames) {
                scheduler.Start(QuietSettlerByFrames(&flag, 0.1f, pastLimit, &trace.steps, &done));
            } else {
                scheduler.Start(QuietSettler(&flag, 0.1f, pastLimit, &trace.steps, &done));
            }
            break;
        }
        case QuietScenario::ExactTimes:
            for (double time : {0.5, 1.0, 29.0 / 60.0 + 1.0})
                for (bool exactly : {true, false}) scheduler.Start(QuietAtTime(time, exactly, &trace.steps));
            scheduler.Start(QuietFlipper(&flag, {{2.0, true}}, &trace.steps));
            scheduler.Start(QuietSettler(&flag, 0.05f, false, &trace.steps, &done));
            break;
        case QuietScenario::Paused:
            world.clock().SetTimeScale(0);
            scheduler.Start(QuietRealSeconds(0.75, &trace.steps));
            scheduler.Start(QuietRealSeconds(1.5, &trace.steps));
            limit = 1.5;
            break;
        case QuietScenario::Updating: {
            GameObject* object = GameObject::Create("Ticker");
            auto* ticker = object->AddComponent<QuietTicker>();
            scheduler.Start(QuietFlipper(&flag, {{1.0, true}}, &trace.steps));
            scheduler.Start(QuietSettler(&flag, 0.1f, false, &trace.steps, &done));
            world.RunUntil([&] { return done; }, limit);
            QuietRecord(&trace.steps, static_cast<float>(ticker->updates));
            break;
        }
        case QuietScenario::Limit:
            scheduler.Start(QuietFlipper(&flag, {{0.5, true}, {100.0, false}}, &trace.steps));
            limit = 2.75;
            break;
    }
    trace.reached = world.RunUntil([&] { return done; }, limit);
    trace.endFrame = world.clock().frameCount();
    trace.endTimeBits = std::bit_cast<uint64_t>(world.clock().time());
    trace.endRealBits = std::bit_cast<uint64_t>(world.clock().realtimeSinceStartup());
    trace.quietFrames = world.quietFramesPassed();
    return trace;
}

class QuietFramesTable : public testing::TestWithParam<QuietCase> {};

TEST_P(QuietFramesTable, SkippingGivesTheSameStepsAsRunningEveryFrame) {
    const QuietTrace everyFrame = QuietRun(GetParam().scenario, false);
    const QuietTrace skipping = QuietRun(GetParam().scenario, true);
    EXPECT_FALSE(everyFrame.steps.empty());
    EXPECT_EQ(skipping.steps, everyFrame.steps);
    EXPECT_EQ(skipping.endFrame, everyFrame.endFrame);
    EXPECT_EQ(skipping.endTimeBits, everyFrame.endTimeBits);
    EXPECT_EQ(skipping.endRealBits, everyFrame.endRealBits);
    EXPECT_EQ(skipping.reached, everyFrame.reached);
    EXPECT_EQ(everyFrame.quietFrames, 0);
    if (GetParam().someQuiet) {
        EXPECT_GT(skipping.quietFrames, 0);
    } else {
        EXPECT_EQ(skipping.quietFrames, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QuietFramesTable,
    testing::Values(QuietCase{"deadlinesChecksAndASettledWait", QuietScenario::Deadlines, true},
                    QuietCase{"settledAtTheLimit", QuietScenario::Settling, true},
                    QuietCase{"settledPastTheLimit", QuietScenario::SettlingPastLimit, true},
                    QuietCase{"settlingWrittenAsAFrameLoop", QuietScenario::SettlingByFrames, false},
                    QuietCase{"exactAndTolerantGameTimes", QuietScenario::ExactTimes, true},
                    QuietCase{"pausedRealTime", QuietScenario::Paused, true},
                    QuietCase{"aComponentThatUpdates", QuietScenario::Updating, false},
                    QuietCase{"theLimitEndsTheRunDuringQuietFrames", QuietScenario::Limit, true}),
    [](const testing::TestParamInfo<QuietCase>& info) { return std::string(info.param.name); });

// The waits that let frames pass end on the frame their loops would, with the same values.
TEST(QuietFrameWaits, EndWhereTheirFrameLoopsEnd) {
    const QuietTrace wait = QuietRun(QuietScenario::Settling, false);
    const QuietTrace loop = QuietRun(QuietScenario::SettlingByFrames, false);
    EXPECT_EQ(wait.steps, loop.steps);
    EXPECT_EQ(wait.endFrame, loop.endFrame);
    // Exact game times: each WaitGameTime resumes on the frame of its `while (time < t)` loop.
    const QuietTrace times = QuietRun(QuietScenario::ExactTimes, false);
    std::vector<QuietStep> atTimes;
    for (const QuietStep& step : times.steps)
        if (step.value == 3.0f) atTimes.push_back(step);
    ASSERT_EQ(atTimes.size(), 6u);
    for (size_t i = 0; i < atTimes.size(); i += 2) EXPECT_EQ(atTimes[i], atTimes[i + 1]) << "time " << i / 2;
}

// A settled wait counts only frames on which its check held: broken once, it starts again. At 60
// frames a second six frames make 0.1 s in float exactly and a seventh passes it.
TEST(QuietFrameWaits, ASettledWaitStartsAgainWhenItsCheckFails) {
    for (const bool pastLimit : {false, true}) {
        const QuietTrace trace =
            QuietRun(pastLimit ? QuietScenario::SettlingPastLimit : QuietScenario::Settling, true);
        // On at 0.05 s (frame 3), off at 0.1 s (frame 6), on again at 0.3 s (frame 18).
        ASSERT_EQ(trace.steps.size(), 5u);
        EXPECT_EQ(trace.steps[0].frame, 3);
        EXPECT_EQ(trace.steps[1].frame, 6);
        EXPECT_EQ(trace.steps[2].frame, 18);
        EXPECT_EQ(trace.steps[3].frame, pastLimit ? 24 : 23);
        float counted = 0;
        for (int frame = 0; frame < (pastLimit ? 7 : 6); ++frame) counted += static_cast<float>(1.0 / 60);
        EXPECT_EQ(trace.steps[3].value, counted) << "the settled time, frame by frame";
        EXPECT_EQ(trace.steps[4].value, 1.0f);  // It saw the check fail.
    }
}

}  // namespace

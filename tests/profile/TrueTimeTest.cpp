/*
 * Checks how trusted time is obtained, how it advances, and how tasks are run by it. The fake
 * source decides when an answer comes, and RunSeconds supplies the frames that drive both the
 * retries and the tasks. CountingTask records its starts in the fixture's log and counts its own
 * steps, so a test can tell which tasks ran, in what order and how often.
 */
#include "ProfileTestWorld.h"
#include "profile/TrueTime.h"

namespace Kestrov::Profile::Testing {
namespace {

// Repeats itself by chaining: OnStart returns the first call, and each Step books the next one a
// second ahead. With frames of one second this gives one step per frame.
class CountingTask : public ScheduledTask {
public:
    // The log is borrowed, so it must outlive every call to OnStart.
    explicit CountingTask(std::string id, std::vector<std::string>* log)
        : ScheduledTask(std::move(id)), log_(log) {}
    std::optional<NextCall> OnStart(DateTime time) override {
        startedAt = time;
        log_->push_back("start " + uniqueID);
        return NextCall([this] { Step(); }, 1.0);
    }
    void Step() {
        ++steps;
        if (steps == stopAfter) {
            nextCall.reset();  // The next update finds no call and leaves the schedule.
            return;
        }
        SetNextCall([this] { Step(); }, 1.0);
    }
    std::optional<DateTime> startedAt;
    int steps = 0;
    // Steps count up from 1, so -1 is never reached and the task repeats without end.
    int stopAfter = -1;

private:
    std::vector<std::string>* log_;
};

class TrueTimeTest : public ProfileTestWorld {
protected:
    std::vector<std::string> log;
    const DateTime answer = DateTime::FromDate(2024, 3, 1, 12, 0, 0);
};

TEST_F(TrueTimeTest, TimeIsAskedUntilAnAnswerComesEveryTwentySeconds) {
    StartTime(std::nullopt);
    EXPECT_EQ(timeSource->starts, 1);
    EXPECT_FALSE(TrueTime::IsKnown());
    auto local = TrueTime::NowLocal();
    ASSERT_FALSE(local);
    EXPECT_EQ(local.error(), TrueTime::unknownTimeMessage);
    RunSeconds(19.5, 0.25);
    EXPECT_EQ(timeSource->starts, 1);
    // This crosses the 20 s mark: the first request was made at 0 s and 20.5 s have now passed.
    RunSeconds(1, 0.25);
    EXPECT_EQ(timeSource->starts, 2);
    timeSource->answer = answer;
    timeSource->pendingPolls = 3;  // A slow answer is polled per frame, never waited for.
    RunSeconds(22, 0.25);
    EXPECT_EQ(timeSource->starts, 3);
    EXPECT_TRUE(TrueTime::IsKnown());
}

TEST_F(TrueTimeTest, TrustedTimeAdvancesWithRealFrameTimeNotGameTimeAndAddsTheZone) {
    deviceZone = Hours(2);
    StartTime(answer);
    EXPECT_EQ(Now(), answer);
    EXPECT_EQ(TrueTime::NowLocal().value(), answer + Hours(2));
    world.clock().SetTimeScale(0);  // A paused game: trusted time still runs.
    RunSeconds(10);
    EXPECT_EQ(Now(), answer + Seconds(10));
    // A long frame counts in full even though the game sees at most a third of a second.
    world.clock().UseFixedStep(5);
    world.Frame();
    EXPECT_EQ(Now(), answer + Seconds(15));
}

TEST_F(TrueTimeTest, TasksScheduledBeforeTheTimeStartInOrderWhenItArrives) {
    auto a = std::make_shared<CountingTask>("A", &log);
    auto b = std::make_shared<CountingTask>("B", &log);
    TrueTime::Schedule(b);
    // B goes in before A, so the expected log shows the order of scheduling and not of the names.
    TrueTime::Schedule(a);
    int raised = 0;
    auto connection = TrueTime::onGetTime().Connect([&](DateTime time) {
        ++raised;
        EXPECT_EQ(time, answer);
    });
    StartTime(answer);
    EXPECT_EQ(log, (std::vector<std::string>{"start B", "start A"}));
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(a->startedAt, answer);
    RunSeconds(3);
    EXPECT_EQ(a->steps, 3);
    // The handler refers to the local counter and must not stay connected once the test returns.
    connection.Disconnect();
}

TEST_F(TrueTimeTest, SchedulingReplacesTheTaskOfTheSameId) {
    StartTime(answer);
    auto first = std::make_shared<CountingTask>("Same", &log);
    auto second = std::make_shared<CountingTask>("Same", &log);
    TrueTime::Schedule(first);
    TrueTime::Schedule(second);
    RunSeconds(2);
    EXPECT_EQ(first->steps, 0);
    EXPECT_EQ(second->steps, 2);
}

TEST_F(TrueTimeTest, ATaskWithoutACallLeavesTheScheduleAtTheNextFrame) {
    StartTime(answer);
    auto task = std::make_shared<CountingTask>("Once", &log);
    task->stopAfter = 1;
    TrueTime::Schedule(task);
    RunSeconds(1);
    EXPECT_EQ(task->steps, 1);
    world.clock().UseFixedStep(1.0 / 60);
    world.RunFrames(2);
    bool present = false;
    // Compares the task itself and not its id, so another task named the same could not pass for
    // it.
    for (auto& t : TrueTime::tasks()) present |= t == task;
    EXPECT_FALSE(present);
}

TEST_F(TrueTimeTest, ATaskFreedAfterUnschedulingDoesNotTakeANewTaskWithItOnTheNextFrame) {
    StartTime(answer);
    // Whether the allocator hands out the freed address again is up to chance, so many rounds make
    // it likely. A leftover note of the old address would then match the new task and remove it.
    for (int i = 0; i < 50; ++i) {
        auto old = std::make_shared<CountingTask>("Old", &log);
        TrueTime::Schedule(old);
        TrueTime::Unschedule(old.get());
        TrueTime::Schedule(std::make_shared<CountingTask>("Old", &log));  // Replaces and frees `old`.
        old.reset();
        TrueTime::Schedule(std::make_shared<CountingTask>("New", &log));  // May reuse its memory.
        world.Frame();
        bool present = false;
        for (auto& t : TrueTime::tasks()) present |= t->uniqueID == "New";
        ASSERT_TRUE(present) << i;
    }
}

}  // namespace
}  // namespace Kestrov::Profile::Testing

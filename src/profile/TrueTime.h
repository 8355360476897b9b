#pragma once
// Trusted time: universal time from a network time query, kept running with the frame clock, and
// the profile's timers (`ScheduledTask`) run against it. The device clock is never trusted: once the
// answer has come, time advances only by the real duration of frames.
//
// All state is class-wide (one set per World). The component runs the time routine:
//   1. take the device's zone offset once;
//   2. query the time source, polling it once per frame; when it gives no time, ask again after
//      20 real seconds, for as long as the game runs;
//   3. set trusted now, start the tasks that were waiting for it, raise `onGetTime`, refresh the
//      item counters;
//   4. every frame: advance trusted now, drop the unscheduled tasks, update each task in order.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Result.h"
#include "engine/Routine.h"
#include "profile/DateTime.h"
#include "profile/ITimeSource.h"
#include "profile/ScheduledTask.h"

namespace Kestrov::Profile {

class TrueTime : public Engine::Component {
    KESTROV_COMPONENT(TrueTime)

public:
    static constexpr const char* unknownTimeMessage =
        "Current time is unknow. NTP servers are not avaliable.";
    // Real seconds between two queries while no server answers.
    static constexpr double retryDelay = 20;

    struct State {
        std::vector<std::shared_ptr<ScheduledTask>> tasks;
        // Weak, so a task freed before the next frame cannot be confused with a new one at its address.
        std::vector<std::weak_ptr<ScheduledTask>> unscheduledTasks;
        // Tasks scheduled before the time was known, started in this order when it arrives.
        std::vector<std::shared_ptr<ScheduledTask>> waitingTasks;
        TimeSpan timeZone{0};
        std::optional<DateTime> now;
        // Trusted now at the answer, and the clock's real seconds since start at that moment.
        DateTime answerTime;
        double answerRealtime = 0;
        Engine::Event<DateTime> onGetTime;
        // The source of the time routine: the network time servers when none is set before the
        // component is created; a fake clock in tests.
        std::shared_ptr<ITimeSource> timeSource;
        int queries = 0;  // Queries started (for diagnostics).
    };
    static State& state();

    static bool IsKnown() { return state().now.has_value(); }
    // Trusted universal now; the error `unknownTimeMessage` before the time has come.
    static Engine::Result<DateTime> Now();
    // Trusted now plus the zone offset.
    static Engine::Result<DateTime> NowLocal();
    static TimeSpan Zone() { return state().timeZone; }
    static Engine::Event<DateTime>& onGetTime() { return state().onGetTime; }
    static const std::vector<std::shared_ptr<ScheduledTask>>& tasks() { return state().tasks; }

    // Takes the task: the scheduled task of the same id is replaced and the task's first call is
    // `OnStart(Now)`. Before the time is known the task waits (replacing a waiting task of the same
    // id) and starts when the time arrives.
    static void Schedule(const std::shared_ptr<ScheduledTask>& task);
    // The task leaves the schedule at the start of the next frame (so a task may unschedule itself
    // from inside its own update).
    static void Unschedule(ScheduledTask* task);
    // Sets the source the next time routine will use (before the component is created).
    static void SetTimeSource(std::shared_ptr<ITimeSource> source) { state().timeSource = std::move(source); }

protected:
    void Awake() override;

private:
    Engine::Routine TimeRoutine();
    static void Arrive(DateTime utc);
    static void Tick();
    static void StartTask(const std::shared_ptr<ScheduledTask>& task);
};

}  // namespace Kestrov::Profile

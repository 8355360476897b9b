#include "profile/TrueTime.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/World.h"
#include "profile/ItemCounter.h"
#include "profile/NetworkTimeSource.h"
#include "profile/ProfileServices.h"

namespace Kestrov::Profile {

TrueTime::State& TrueTime::state() { return Engine::World::Current().State<State>(); }

Engine::Result<DateTime> TrueTime::Now() {
    auto& s = state();
    if (!s.now) return Engine::Error{unknownTimeMessage};
    return *s.now;
}

Engine::Result<DateTime> TrueTime::NowLocal() {
    auto& s = state();
    if (!s.now) return Engine::Error{unknownTimeMessage};
    return *s.now + s.timeZone;
}

void TrueTime::StartTask(const std::shared_ptr<ScheduledTask>& task) {
    auto& s = state();
    std::erase_if(s.tasks,
                  [&](const std::shared_ptr<ScheduledTask>& t) { return t->uniqueID == task->uniqueID; });
    // A task that unscheduled itself and is scheduled again before the next frame stays.
    std::erase_if(s.unscheduledTasks,
                  [&](const std::weak_ptr<ScheduledTask>& t) { return t.lock() == task; });
    s.tasks.push_back(task);
    task->nextCall = task->OnStart(*s.now);
}

void TrueTime::Schedule(const std::shared_ptr<ScheduledTask>& task) {
    if (!task) return;
    auto& s = state();
    if (s.now) {
        StartTask(task);
        return;
    }
    std::erase_if(s.waitingTasks,
                  [&](const std::shared_ptr<ScheduledTask>& t) { return t->uniqueID == task->uniqueID; });
    s.waitingTasks.push_back(task);
}

void TrueTime::Unschedule(ScheduledTask* task) {
    auto& s = state();
    if (!task) return;
    s.unscheduledTasks.push_back(task->weak_from_this());
    // A task still waiting for the time simply stops waiting.
    std::erase_if(s.waitingTasks, [&](const std::shared_ptr<ScheduledTask>& t) { return t.get() == task; });
}

void TrueTime::Awake() {
    auto& s = state();
    // The game asks the network-time servers; tests install a source of their own first.
    if (!s.timeSource) s.timeSource = std::make_shared<NetworkTimeSource>();
    StartRoutine(TimeRoutine());
}

void TrueTime::Arrive(DateTime utc) {
    auto& s = state();
    s.now = utc;
    s.answerTime = utc;
    s.answerRealtime = Engine::World::Current().clock().realtimeSinceStartup();
    Engine::LogMessage("trusted time is known: " + utc.ToString() + " UTC");
    auto waiting = std::move(s.waitingTasks);
    s.waitingTasks.clear();
    for (auto& task : waiting) StartTask(task);
    s.onGetTime.Invoke(utc);
    ItemCounter::RefreshAll();
}

void TrueTime::Tick() {
    auto& s = state();
    // From the clock's real seconds since start, not a sum of frame times: a stalled frame (clamped
    // for the game) still counts in full, and no rounding builds up.
    const double elapsed = Engine::World::Current().clock().realtimeSinceStartup() - s.answerRealtime;
    s.now = s.answerTime + std::chrono::duration_cast<TimeSpan>(std::chrono::duration<double>(elapsed));
    for (const auto& weak : s.unscheduledTasks)
        if (auto gone = weak.lock()) std::erase(s.tasks, gone);
    s.unscheduledTasks.clear();
    // A snapshot: a task may schedule or replace tasks while it updates; a task replaced meanwhile is
    // not updated again.
    const auto snapshot = s.tasks;
    for (const auto& task : snapshot) {
        if (std::find(s.tasks.begin(), s.tasks.end(), task) == s.tasks.end()) continue;
        task->Update(*s.now);
    }
}

Engine::Routine TrueTime::TimeRoutine() {
    auto& s = state();
    s.timeZone = ProfileServices::DeviceZone();
    std::shared_ptr<ITimeSource> source = s.timeSource;
    while (!s.now) {
        ++s.queries;
        source->Start();
        TimeSourcePoll poll = source->Poll();
        while (poll.status == TimeSourcePoll::Status::Pending) {
            co_await Engine::WaitFrame{};
            poll = source->Poll();
        }
        if (poll.status == TimeSourcePoll::Status::Answered && poll.utc) {
            Arrive(*poll.utc);
            break;
        }
        // Real seconds: a paused game (time scale 0) keeps asking.
        co_await Engine::WaitRealtime{retryDelay};
    }
    while (true) {
        Tick();
        co_await Engine::WaitFrame{};
    }
}

}  // namespace Kestrov::Profile

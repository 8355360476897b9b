#pragma once
// Routines: C++20 coroutines advanced once per frame by the Scheduler.
//
// Contents
//   Task<T> / Routine   the coroutine types; `co_await` on one runs it to its end (and gives its result)
//   WaitFrame           resume on the next frame
//   WaitSeconds         resume on the first frame whose game time reaches the deadline (time scale applies)
//   WaitGameTime        resume on the first frame whose game time is at least a given time (exactly)
//   WaitRealtime        the same in real time (time scale and pause do not apply)
//   WaitUntil           resume once the condition holds; checked at once, then once per frame
//   WaitFrameUntil      resume on a later frame once a plain check holds (no allocation, no resume before)
//   WaitParked          the same, but a failing check parks the routine until something wakes it
//   WaitSettled         resume once a plain check has held for a span of game time, counted frame by frame
//   Scheduler           owns every started routine, resumes them, stops them with their owner
//
// A routine is lazy: nothing runs until it is started with `Scheduler::Start` (or a component's
// `StartRoutine`), which runs it at once up to its first wait, or until another routine awaits it.

#include <cassert>
#include <coroutine>
#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Life.h"

namespace Kestrov::Engine {

class Clock;

// One started (root) routine with the chain of routines it is awaiting.
struct RoutineState : PooledAllocation {
    enum class WaitKind : uint8_t { None, Frame, GameTime, GameTimeExact, RealTime, Until, Check, Settled };

    // What the scheduler's tick reads of every routine it visits comes first, together.
    bool finished = false;
    bool parked = false;      // Waits for a wake; not visited by the scheduler until then.
    WaitKind wait = WaitKind::None;
    bool parkOnFail = false;  // WaitParked: a failing check parks it.
    bool running = false;
    bool stopRequested = false;
    bool visited = false;    // On the scheduler's list of routines it visits each frame.
    int64_t startFrame = 0;  // The frame it was started in; it is first resumed on a later frame.
    Life* owner = nullptr;   // Stops with its owner; retained while the routine lives.
    std::coroutine_handle<> leaf;  // The innermost routine, resumed when the wait is over.
    double deadline = 0;
    bool (*check)(const void*) = nullptr;  // WaitFrameUntil's and WaitSettled's test, with `checkContext`.
    const void* checkContext = nullptr;

    LifeHandle lifeHandle;
    Life* life() const { return lifeHandle.get(); }

    std::coroutine_handle<> rootHandle;  // Owns the chain: destroying it destroys every awaited child.
    uint64_t order = 0;  // Its place among the scheduler's routines: they resume in this order.
    std::function<bool()> predicate;
    float* settledTime = nullptr;  // WaitSettled: the game time the test has held, in the routine.
    bool* unsettled = nullptr;     // WaitSettled: set when the test fails on a frame (may be null).
    double settledLimit = 0;
    bool settledPastLimit = false;  // Resume only once the time is past the limit, not at it.
};

using RoutineHandle = WeakRef<RoutineState>;

namespace detail {

// Routine frames come from the per-thread block pool (the promise's allocation is the frame's).
struct PromiseBase : PooledAllocation {
    std::coroutine_handle<> continuation;  // The routine awaiting this one, if any.
    RoutineState* root = nullptr;

    std::suspend_always initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> handle) noexcept {
            PromiseBase& promise = handle.promise();
            if (promise.continuation) {
                if (promise.root) promise.root->leaf = promise.continuation;
                return promise.continuation;
            }
            if (promise.root) promise.root->finished = true;
            return std::noop_coroutine();
        }
        void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { std::terminate(); }
};

template <class P>
RoutineState* RootOf(std::coroutine_handle<P> handle) {
    RoutineState* root = handle.promise().root;
    assert(root && "a routine waited outside the scheduler; start it with Scheduler::Start");
    return root;
}

}  // namespace detail

template <class T = void>
class [[nodiscard]] Task;

namespace detail {

// The promise of a task: keeps the result of a task with a value.
template <class T>
struct TaskPromise : PromiseBase {
    std::optional<T> value;
    Task<T> get_return_object();
    void return_value(T v) { value = std::move(v); }
};
template <>
struct TaskPromise<void> : PromiseBase {
    Task<void> get_return_object();
    void return_void() {}
};

}  // namespace detail

template <class T>
class [[nodiscard]] Task {
public:
    using promise_type = detail::TaskPromise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() {
        if (handle_) handle_.destroy();
    }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return handle_ && handle_.done(); }
    Handle handle() const { return handle_; }
    Handle Release() { return std::exchange(handle_, {}); }
    // The result of a finished task with a value.
    const auto& result() const
        requires(!std::is_void_v<T>)
    {
        return handle_.promise().value;
    }

    // Awaiting a task runs it to its end inside the awaiting routine (and gives its result).
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
        handle_.promise().continuation = parent;
        handle_.promise().root = parent.promise().root;
        if (handle_.promise().root) handle_.promise().root->leaf = handle_;
        return handle_;
    }
    T await_resume() {
        if constexpr (!std::is_void_v<T>) {
            assert(handle_ && handle_.promise().value.has_value());
            return std::move(*handle_.promise().value);
        }
    }

private:
    Handle handle_;
};

namespace detail {
template <class T>
Task<T> TaskPromise<T>::get_return_object() {
    return Task<T>(std::coroutine_handle<TaskPromise<T>>::from_promise(*this));
}
inline Task<void> TaskPromise<void>::get_return_object() {
    return Task<void>(std::coroutine_handle<TaskPromise<void>>::from_promise(*this));
}
}  // namespace detail

using Routine = Task<void>;

// Resume on the next frame.
struct WaitFrame {
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> handle) const noexcept {
        RoutineState* root = detail::RootOf(handle);
        root->wait = RoutineState::WaitKind::Frame;
        root->leaf = handle;
    }
    void await_resume() const noexcept {}
};

// Resume on the first frame at which `seconds` of game time have passed (at least one frame).
struct WaitSeconds {
    double seconds;
    explicit WaitSeconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> handle) const {
        Suspend(detail::RootOf(handle), handle);
    }
    void await_resume() const noexcept {}

private:
    void Suspend(RoutineState* root, std::coroutine_handle<> handle) const;
};

// Resume on the first later frame whose game time is at least `time`, compared exactly (without the
// tolerance of WaitSeconds): the loop `while (clock.time() < time) co_await WaitFrame();` of a
// routine, without resuming it on the frames in between.
struct WaitGameTime {
    double time;
    explicit WaitGameTime(double t) : time(t) {}
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> handle) const {
        Suspend(detail::RootOf(handle), handle);
    }
    void await_resume() const noexcept {}

private:
    void Suspend(RoutineState* root, std::coroutine_handle<> handle) const;
};

// Resume on the first frame at which `seconds` of real (unscaled) time have passed.
struct WaitRealtime {
    double seconds;
    explicit WaitRealtime(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> handle) const {
        Suspend(detail::RootOf(handle), handle);
    }
    void await_resume() const noexcept {}

private:
    void Suspend(RoutineState* root, std::coroutine_handle<> handle) const;
};

// Resume once `condition` holds. It is checked at once (no frame passes when it already holds), then
// once per frame.
struct WaitUntil {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const { return condition(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> handle) {
        RoutineState* root = detail::RootOf(handle);
        root->wait = RoutineState::WaitKind::Until;
        root->predicate = std::move(condition);
        root->leaf = handle;
    }
    void await_resume() const noexcept {}
};

// Resume on the first later frame at which `check(context)` holds: like a WaitFrame repeated while
// the check fails, but the routine is not resumed for the frames in between. For the many routines
// that idle most frames (a resting chip): the check is a plain function, so waiting costs one call a
// frame and allocates nothing. The check must be true whenever resuming would do anything.
struct WaitFrameUntil {
    bool (*check)(const void*);
    const void* context;
    bool park = false;  // WaitParked.
    WaitFrameUntil(bool (*c)(const void*), const void* ctx) : check(c), context(ctx) {}
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> handle) const noexcept {
        RoutineState* root = detail::RootOf(handle);
        root->wait = RoutineState::WaitKind::Check;
        root->check = check;
        root->checkContext = context;
        root->parkOnFail = park;
        root->leaf = handle;
    }
    void await_resume() const noexcept {}
};

// Like WaitFrameUntil, for a routine that idles for long stretches: when the check fails on a frame the
// routine parks and costs nothing per frame until `Scheduler::Wake` (or a wake of every parked
// routine) puts it back, after which its check is asked again on each frame from its own place in the
// order. Whatever can turn the check true must wake the routine at once (so that the check is asked
// on exactly the frames it would have been); a change of the scheduler's park guard wakes every
// parked routine.
struct WaitParked : WaitFrameUntil {
    WaitParked(bool (*c)(const void*), const void* ctx) : WaitFrameUntil(c, ctx) { park = true; }
};

// Resume once a plain check has held long enough: on each later frame, `*time` grows by that frame's
// game time (float, as `clock.deltaTime()`) while `check(context)` holds and drops to 0 when it does
// not (setting `*unsettled`, when given); the routine resumes on the first frame where `*time` reaches
// `limit` (passes it, with `pastLimit`). It is the loop
//     do { co_await WaitFrame(); time = check() ? time + deltaTime : 0; } while (time < limit);
// without resuming the routine on the frames in between. The check reads the scene and changes
// nothing; `time` and `unsettled` live in the routine and are read only by it.
struct WaitSettled {
    bool (*check)(const void*);
    const void* context;
    float* time;
    double limit;
    bool pastLimit = false;
    bool* unsettled = nullptr;
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> handle) const noexcept {
        RoutineState* root = detail::RootOf(handle);
        root->wait = RoutineState::WaitKind::Settled;
        root->check = check;
        root->checkContext = context;
        root->settledTime = time;
        root->unsettled = unsettled;
        root->settledLimit = limit;
        root->settledPastLimit = pastLimit;
        root->leaf = handle;
    }
    void await_resume() const noexcept {}
};

// Resume once `condition` stops holding.
inline WaitUntil WaitWhile(std::function<bool()> condition) {
    return WaitUntil([c = std::move(condition)] { return !c(); });
}

class Scheduler {
public:
    // The clock tells the scheduler which frame it is, so a routine started during a frame first
    // resumes on the next one.
    explicit Scheduler(const Clock& clock) : clock_(&clock), guardVerified_(ParkGuardVerifiedNow()) {}
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler() { StopEverything(); }

    // Starts a routine: it runs at once up to its first wait. With an owner it stops when the
    // owner's life ends. The handle reads as null once the routine has ended.
    template <class T>
    RoutineHandle Start(Task<T> task, Life* owner = nullptr) {
        if (!task.valid()) return {};
        auto handle = task.Release();
        auto state = std::make_unique<RoutineState>();
        handle.promise().root = state.get();
        state->rootHandle = handle;
        state->leaf = handle;
        return Adopt(std::move(state), owner);
    }

    void Stop(const RoutineHandle& routine);
    void StopAll(Life* owner);
    void StopEverything();

    // Resumes every routine whose wait is over, once each. A routine started in the current frame
    // (in a Start or Update before the tick, or by another routine during it) is first checked on
    // the next frame's tick, so `WaitFrame` always means one whole frame.
    void Tick();

    size_t Count() const;
    // Routines parked by a failing WaitParked check.
    size_t ParkedCount() const { return parkedCount_; }
    bool IsParked(const RoutineHandle& routine) const { return routine.get() && routine->parked; }
    bool IsRunning(const RoutineHandle& routine) const { return routine.get() && !routine->finished; }

    // The frames ahead on which no routine resumes, as far as can be told between frames: every
    // routine waits on a deadline, on a check that fails (and keeps failing while nothing changes)
    // or on a settled time. Such frames can pass with the clock alone: after each advance of the
    // clock, `Ends` tells whether a routine may resume on the frame just begun (then the frame runs
    // as usual), and otherwise `Pass` counts the frame as the scheduler would have.
    class QuietPlan {
    public:
        bool Ends(const Clock& clock) const;
        void Pass(const Clock& clock);

    private:
        friend class Scheduler;
        struct Settling {
            RoutineState* state;
            bool holds;  // Its check, which no quiet frame changes.
        };
        double gameDeadline_ = 0;   // WaitSeconds, within the clock's tolerance.
        double exactDeadline_ = 0;  // WaitGameTime.
        double realDeadline_ = 0;
        std::vector<Settling> settling_;  // In the order the scheduler visits them.
    };
    // Fills `plan` and returns true when no routine would resume on the next frame unless a
    // deadline or a settled time is reached then; false when one may (or waits on a condition that
    // cannot be told ahead).
    bool PlanQuietFrames(QuietPlan& plan) const;

    // Puts a parked routine back on the list of routines visited each frame, at its own place: during
    // a tick it is checked in this tick when its place comes after the routine running now, else on
    // the next one. Nothing happens to a routine that is not parked (or has ended).
    void Wake(const RoutineHandle& routine);
    // Wakes every parked routine.
    void WakeAll();

    // A value summing up what many parked routines depend on (a few words of game state), asked after
    // every routine that resumes and before each tick while a routine is parked: when it changes and
    // `wakes(before, now)` says the change can turn a failing check true (any change, without
    // `wakes`), every parked routine wakes. For state that is read by every parked check and changed
    // by code that cannot be enumerated.
    using ParkKey = std::array<uintptr_t, 4>;
    //
    // The guard is re-read only after `ParkGuardChanged`: everything it reads must call it on each
    // write (ParkGuarded values do), so an unchanged version means an unchanged value.
    void SetParkGuard(ParkKey (*guard)(), bool (*wakes)(const ParkKey& before, const ParkKey& now) = nullptr) {
        if (guard != guard_) ++guardVersion_;
        guard_ = guard;
        guardWakes_ = wakes;
    }
    void ParkGuardChanged() { ++guardVersion_; }
    // The guard's value now (all zero without a guard), re-read only after its version changed: for
    // parked checks that read the same state. Verified, it is re-read each time and a change found
    // without a version change is counted.
    const ParkKey& ParkGuardValue() {
        if (valueVersion_ != guardVersion_ || guardVerified_) ReadParkGuardValue();
        return guardValue_;
    }

    // On, the guard is also read when its version did not change, and a value that changed anyway
    // is counted (and acted on): for tests that prove every write bumps the version. Applies to every
    // scheduler.
    static void SetParkGuardVerified(bool verified);
    // Changes of the guard's value found without a version change, on every thread, since the start.
    static size_t UnversionedGuardChanges();

    // Off, WaitParked waits as WaitFrameUntil (its check asked every frame): for tests that compare
    // the two. Applies to every scheduler; set it before a world runs.
    static void SetParkingEnabled(bool enabled);
    static bool ParkingEnabled();

private:
    static bool ParkGuardVerifiedNow();
    RoutineHandle Adopt(std::unique_ptr<RoutineState> state, Life* owner);
    // Notes the park guard's value as the first routine parks.
    void ReadParkKey();
    void Unpark(RoutineState* state);
    // Wakes every parked routine when the park guard's value changed since they parked. Asked after
    // every resumed routine, so the test for a parked routine stays inline.
    void CheckParkGuard() {
        if (parkedCount_ != 0 && (guardVersion_ != guardVersionSeen_ || guardVerified_) && guard_) CompareParkKey();
    }
    void CompareParkKey();
    void ReadParkGuardValue();
    void Resume(RoutineState* state);
    void Finish(RoutineState* state);

    const Clock* clock_;
    // Every routine, in order of starting (which is `order`); finished ones until the end of a tick.
    std::vector<std::unique_ptr<RoutineState>> states_;
    std::vector<std::unique_ptr<RoutineState>> pending_;  // Started during the tick running now.
    // The routines a tick visits, in `order`: every routine of `states_` that is not parked, and
    // routines parked or finished since they were last visited (dropped at their next visit);
    // `visited` tells which states are on it. During a tick, `visiting_` is the index of the routine
    // visited now, `[0, kept_)` the routines visited before it that stay on the list, and
    // `[kept_, visiting_)` a gap the walk leaves behind (dropped at the tick's end).
    std::vector<RoutineState*> visit_;
    size_t visiting_ = 0;
    size_t kept_ = 0;
    size_t parkedCount_ = 0;
    // Finished states still in `states_`: ended since the last tick, or still on `visit_`.
    size_t finishedCount_ = 0;
    uint64_t nextOrder_ = 0;
    ParkKey (*guard_)() = nullptr;
    bool (*guardWakes_)(const ParkKey&, const ParkKey&) = nullptr;
    ParkKey guardKey_{};  // The guard's value when the parked routines parked.
    // Bumped by every write the guard reads; `guardVersionSeen_` is the version `guardKey_` was read at.
    uint64_t guardVersion_ = 0;
    uint64_t guardVersionSeen_ = 0;
    bool guardVerified_ = false;  // SetParkGuardVerified, as it was when the scheduler was made.
    // ParkGuardValue's copy of the guard's value, read at version `valueVersion_` (never read: ~0).
    ParkKey guardValue_{};
    uint64_t valueVersion_ = ~uint64_t{0};
    bool ticking_ = false;
    // Routines that after the last tick waited on a frame or an opaque condition (so no frame ahead
    // is quiet), and whether a routine has run outside a tick since (so the count is out of date).
    size_t busyAfterTick_ = 0;
    bool ranOutsideTick_ = true;
};

}  // namespace Kestrov::Engine

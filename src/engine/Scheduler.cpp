#include <algorithm>
#include <atomic>
#include <limits>

#include "engine/Clock.h"
#include "engine/Routine.h"
#include "engine/World.h"

namespace Kestrov::Engine {

void WaitSeconds::Suspend(RoutineState* root, std::coroutine_handle<> handle) const {
    root->wait = RoutineState::WaitKind::GameTime;
    root->deadline = World::Current().clock().time() + seconds;
    root->leaf = handle;
}

void WaitGameTime::Suspend(RoutineState* root, std::coroutine_handle<> handle) const {
    root->wait = RoutineState::WaitKind::GameTimeExact;
    root->deadline = time;
    root->leaf = handle;
}

void WaitRealtime::Suspend(RoutineState* root, std::coroutine_handle<> handle) const {
    root->wait = RoutineState::WaitKind::RealTime;
    root->deadline = World::Current().clock().realtimeSinceStartup() + seconds;
    root->leaf = handle;
}

namespace {

// A wait the scheduler cannot see ahead of: the routine resumes on the next frame or on a condition
// that may read anything.
bool WaitIsOpaque(RoutineState::WaitKind wait) {
    constexpr unsigned opaque = 1u << static_cast<unsigned>(RoutineState::WaitKind::None) |
                                1u << static_cast<unsigned>(RoutineState::WaitKind::Frame) |
                                1u << static_cast<unsigned>(RoutineState::WaitKind::Until);
    return (opaque >> static_cast<unsigned>(wait)) & 1u;
}

bool SettledTimeReached(const RoutineState& state, float time) {
    return state.settledPastLimit ? time > state.settledLimit : time >= state.settledLimit;
}

// One frame of a WaitSettled: true when the routine resumes on it.
bool SettleFrame(RoutineState& state, bool holds, float frameTime) {
    if (holds) {
        *state.settledTime += frameTime;
    } else {
        *state.settledTime = 0;
        if (state.unsettled) *state.unsettled = true;
    }
    return SettledTimeReached(state, *state.settledTime);
}

std::atomic<bool> parkingEnabled{true};
std::atomic<bool> parkGuardVerified{false};
std::atomic<size_t> unversionedGuardChanges{0};

}  // namespace

void Scheduler::SetParkingEnabled(bool enabled) { parkingEnabled.store(enabled, std::memory_order_relaxed); }
bool Scheduler::ParkingEnabled() { return parkingEnabled.load(std::memory_order_relaxed); }
void Scheduler::SetParkGuardVerified(bool verified) { parkGuardVerified.store(verified, std::memory_order_relaxed); }
bool Scheduler::ParkGuardVerifiedNow() { return parkGuardVerified.load(std::memory_order_relaxed); }
size_t Scheduler::UnversionedGuardChanges() { return unversionedGuardChanges.load(std::memory_order_relaxed); }

RoutineHandle Scheduler::Adopt(std::unique_ptr<RoutineState> state, Life* owner) {
    RoutineState* raw = state.get();
    raw->startFrame = clock_->frameCount();
    raw->order = nextOrder_++;
    if (owner) {
        owner->Retain();
        ++owner->routines;
        raw->owner = owner;
    }
    // Keep the state owned before it runs, so that a routine stopping itself at once is safe.
    RoutineHandle handle(raw);
    if (ticking_) {
        pending_.push_back(std::move(state));
    } else {
        states_.push_back(std::move(state));
        raw->visited = true;
        visit_.push_back(raw);
        ranOutsideTick_ = true;
    }
    Resume(raw);
    return handle;
}

void Scheduler::Resume(RoutineState* state) {
    state->running = true;
    state->wait = RoutineState::WaitKind::None;
    state->leaf.resume();
    state->running = false;
    if (state->finished || state->stopRequested) Finish(state);
}

void Scheduler::Finish(RoutineState* state) {
    if (state->rootHandle) {
        auto root = std::exchange(state->rootHandle, {});
        state->leaf = {};
        root.destroy();
    }
    state->predicate = nullptr;
    if (state->parked) {
        state->parked = false;
        --parkedCount_;
    }
    state->finished = true;
    ++finishedCount_;
    state->lifeHandle.Expire();
    if (state->owner) {
        --state->owner->routines;
        std::exchange(state->owner, nullptr)->Release();
    }
}

void Scheduler::Stop(const RoutineHandle& routine) {
    RoutineState* state = routine.get();
    if (!state || state->finished) return;
    if (state->running) {
        state->stopRequested = true;  // Ends when it next waits.
        return;
    }
    Finish(state);
}

void Scheduler::StopAll(Life* owner) {
    if (!owner || owner->routines == 0) return;
    for (auto* list : {&states_, &pending_}) {
        for (size_t i = 0; i < list->size(); ++i) {
            RoutineState* state = (*list)[i].get();
            if (state->owner != owner || state->finished) continue;
            if (state->running) {
                state->stopRequested = true;
            } else {
                Finish(state);
            }
        }
    }
}

void Scheduler::StopEverything() {
    // Destroying a frame may stop or start other routines; loop until nothing is left.
    visit_.clear();
    while (!states_.empty() || !pending_.empty()) {
        auto states = std::move(states_);
        auto pending = std::move(pending_);
        states_.clear();
        pending_.clear();
        for (auto* list : {&states, &pending})
            for (auto& state : *list)
                if (!state->finished && !state->running) Finish(state.get());
    }
    finishedCount_ = 0;
}

void Scheduler::ReadParkKey() {
    guardKey_ = guard_();
    guardVersionSeen_ = guardVersion_;
}

void Scheduler::Unpark(RoutineState* state) {
    state->parked = false;
    --parkedCount_;
    if (state->visited) return;
    state->visited = true;
    const auto before = [](const RoutineState* s, uint64_t order) { return s->order < order; };
    if (!ticking_) {
        visit_.insert(std::lower_bound(visit_.begin(), visit_.end(), state->order, before), state);
        return;
    }
    const RoutineState* current = visit_[visiting_];
    if (state->order > current->order) {
        // Still ahead of the tick: checked in this tick, at its place.
        const auto ahead = visit_.begin() + static_cast<std::ptrdiff_t>(visiting_) + 1;
        visit_.insert(std::lower_bound(ahead, visit_.end(), state->order, before), state);
        return;
    }
    // Its turn in this tick has passed: it joins the kept routines, checked on the next tick.
    const auto keptEnd = visit_.begin() + static_cast<std::ptrdiff_t>(kept_);
    const auto at = std::lower_bound(visit_.begin(), keptEnd, state->order, before);
    if (kept_ < visiting_) {
        std::move_backward(at, keptEnd, keptEnd + 1);  // Into the gap of dropped routines.
        *at = state;
    } else {
        visit_.insert(at, state);
        ++visiting_;
    }
    ++kept_;
}

void Scheduler::Wake(const RoutineHandle& routine) {
    RoutineState* state = routine.get();
    if (state && state->parked && !state->finished) Unpark(state);
}

void Scheduler::WakeAll() {
    if (parkedCount_ == 0) return;
    parkedCount_ = 0;
    // Every routine of `states_` goes on the list, finished ones too (they are dropped when visited).
    const RoutineState* cursor = ticking_ ? visit_[visiting_] : nullptr;
    visit_.resize(states_.size());
    for (size_t i = 0; i < states_.size(); ++i) {
        RoutineState* state = states_[i].get();
        state->parked = false;
        state->visited = true;
        visit_[i] = state;
    }
    if (!cursor) return;
    // The routine visited now is on the list: the ones before it are kept, the tick goes on after it.
    auto at = std::lower_bound(visit_.begin(), visit_.end(), cursor->order,
                               [](const RoutineState* s, uint64_t order) { return s->order < order; });
    visiting_ = static_cast<size_t>(at - visit_.begin());
    kept_ = visiting_;
}

void Scheduler::CompareParkKey() {
    const ParkKey key = guard_();
    const bool unversioned = guardVersion_ == guardVersionSeen_;
    guardVersionSeen_ = guardVersion_;
    if (key == guardKey_) return;
    if (unversioned) unversionedGuardChanges.fetch_add(1, std::memory_order_relaxed);
    const bool wakes = !guardWakes_ || guardWakes_(guardKey_, key);
    guardKey_ = key;
    if (wakes) WakeAll();
}

void Scheduler::ReadParkGuardValue() {
    const ParkKey value = guard_ ? guard_() : ParkKey{};
    if (guardVerified_ && valueVersion_ == guardVersion_ && value != guardValue_)
        unversionedGuardChanges.fetch_add(1, std::memory_order_relaxed);
    guardValue_ = value;
    valueVersion_ = guardVersion_;
}

void Scheduler::Tick() {
    const Clock& clock = *clock_;
    const int64_t frame = clock.frameCount();
    const bool parking = ParkingEnabled();
    CheckParkGuard();  // Code outside the tick (updates, input) may have changed it.
    ticking_ = true;
    size_t busy = 0;  // Routines left waiting on a frame or an opaque condition (some may end later).
    // Parked routines are not on `visit_`; a wake during the tick puts one back at its place. The list
    // is compacted as it is walked: a routine that is kept moves down to `kept_`, one that parked or
    // ended is dropped.
    kept_ = 0;
    for (visiting_ = 0; visiting_ < visit_.size(); ++visiting_) {
        RoutineState* state = visit_[visiting_];
        if (state->finished || state->parked) {
            state->visited = false;
            continue;
        }
        if (state->startFrame == frame) {
            busy += WaitIsOpaque(state->wait) ? 1 : 0;
            visit_[kept_++] = state;
            continue;
        }
        if (state->owner && !state->owner->alive) {
            Finish(state);
            state->visited = false;
            continue;
        }
        // A routine whose wait goes on is kept as it is; of those, only one waiting on an opaque
        // condition keeps the frames ahead busy.
        bool due = true;
        switch (state->wait) {
            case RoutineState::WaitKind::None:
            case RoutineState::WaitKind::Frame:
                break;
            case RoutineState::WaitKind::GameTime:
                due = Clock::Reached(clock.time(), state->deadline);
                break;
            case RoutineState::WaitKind::GameTimeExact:
                due = clock.time() >= state->deadline;
                break;
            case RoutineState::WaitKind::RealTime:
                due = Clock::Reached(clock.realtimeSinceStartup(), state->deadline);
                break;
            case RoutineState::WaitKind::Until:
                due = state->predicate();
                if (!due) busy += state->finished ? 0 : 1;  // The condition may have stopped it.
                break;
            case RoutineState::WaitKind::Check:
                due = state->check(state->checkContext);
                if (!due && state->parkOnFail && parking && !state->finished) {
                    if (parkedCount_ == 0 && guard_) ReadParkKey();
                    state->parked = true;
                    ++parkedCount_;
                }
                break;
            case RoutineState::WaitKind::Settled:
                due = SettleFrame(*state, state->check(state->checkContext), clock.deltaTime());
                break;
        }
        if (due && !state->finished) {
            Resume(state);
            CheckParkGuard();
            busy += !state->finished && WaitIsOpaque(state->wait) ? 1 : 0;
        }
        if (state->finished || state->parked) {
            state->visited = false;
        } else {
            visit_[kept_++] = state;
        }
    }
    ticking_ = false;
    visit_.resize(kept_);
    if (finishedCount_ > 0) {
        // A routine that ended after its visit in this tick is still on the list until the next one.
        finishedCount_ = 0;
        std::erase_if(states_, [this](const std::unique_ptr<RoutineState>& s) {
            if (!s->finished) return false;
            if (!s->visited) return true;
            ++finishedCount_;
            return false;
        });
    }
    for (auto& state : pending_) {
        if (state->finished) continue;
        busy += WaitIsOpaque(state->wait) ? 1 : 0;
        state->visited = true;
        visit_.push_back(state.get());
        states_.push_back(std::move(state));
    }
    pending_.clear();
    busyAfterTick_ = busy;
    ranOutsideTick_ = false;
}

bool Scheduler::PlanQuietFrames(QuietPlan& plan) const {
    if (!ranOutsideTick_ && busyAfterTick_ > 0) return false;
    if (!pending_.empty()) return false;
    // A change of what parked routines depend on wakes them on the next tick.
    if (parkedCount_ > 0 && guard_ && (guardVersion_ != guardVersionSeen_ || guardVerified_)) {
        const ParkKey key = guard_();
        if (key != guardKey_ && (!guardWakes_ || guardWakes_(guardKey_, key))) return false;
    }
    plan.gameDeadline_ = std::numeric_limits<double>::infinity();
    plan.realDeadline_ = std::numeric_limits<double>::infinity();
    plan.exactDeadline_ = std::numeric_limits<double>::infinity();
    plan.settling_.clear();
    bool checks = false;
    for (const auto& owned : states_) {
        RoutineState* state = owned.get();
        if (state->finished || state->parked) continue;  // A parked routine waits for a wake.
        if (state->owner && !state->owner->alive) return false;  // The next tick ends it.
        switch (state->wait) {
            case RoutineState::WaitKind::GameTime:
                plan.gameDeadline_ = std::min(plan.gameDeadline_, state->deadline);
                break;
            case RoutineState::WaitKind::GameTimeExact:
                plan.exactDeadline_ = std::min(plan.exactDeadline_, state->deadline);
                break;
            case RoutineState::WaitKind::RealTime:
                plan.realDeadline_ = std::min(plan.realDeadline_, state->deadline);
                break;
            case RoutineState::WaitKind::Check:
                checks = true;
                break;
            case RoutineState::WaitKind::Settled:
                plan.settling_.push_back({state, false});
                break;
            default:
                return false;
        }
    }
    // A plan that a deadline would end on the very next frame passes no frame: the checks, the
    // costly part, are not worth asking then. (The fixed clock's next frame, on a copy.)
    Clock next = *clock_;
    if (next.mode() == Clock::Mode::Fixed) {
        next.Advance();
        if (Clock::Reached(next.time(), plan.gameDeadline_) || next.time() >= plan.exactDeadline_ ||
            Clock::Reached(next.realtimeSinceStartup(), plan.realDeadline_))
            return false;
    }
    if (checks)
        for (const auto& owned : states_) {
            const RoutineState* state = owned.get();
            if (!state->finished && !state->parked && state->wait == RoutineState::WaitKind::Check &&
                state->check(state->checkContext))
                return false;
        }
    for (QuietPlan::Settling& settling : plan.settling_)
        settling.holds = settling.state->check(settling.state->checkContext);
    return true;
}

bool Scheduler::QuietPlan::Ends(const Clock& clock) const {
    if (Clock::Reached(clock.time(), gameDeadline_) || clock.time() >= exactDeadline_ ||
        Clock::Reached(clock.realtimeSinceStartup(), realDeadline_))
        return true;
    const float frameTime = clock.deltaTime();
    for (const Settling& s : settling_)
        if (SettledTimeReached(*s.state, s.holds ? *s.state->settledTime + frameTime : 0.0f)) return true;
    return false;
}

void Scheduler::QuietPlan::Pass(const Clock& clock) {
    const float frameTime = clock.deltaTime();
    for (const Settling& s : settling_) SettleFrame(*s.state, s.holds, frameTime);
}

size_t Scheduler::Count() const {
    size_t n = 0;
    for (auto& s : states_) n += s->finished ? 0 : 1;
    for (auto& s : pending_) n += s->finished ? 0 : 1;
    return n;
}

}  // namespace Kestrov::Engine

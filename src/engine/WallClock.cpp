/*
 * Reads the steady clock and adds a process-wide lead, which grows by a set step at each read
 * while a slowdown is on.
 */
#include "engine/WallClock.h"

#include <atomic>
#include <cstdint>

namespace Kestrov::Engine {

namespace {
// Nanoseconds per read, and the lead gathered so far; atomics, since every thread reads the clock.
std::atomic<int64_t> slowdownNanoseconds{0};
std::atomic<int64_t> leadNanoseconds{0};
}  // namespace

WallClock::TimePoint WallClock::Now() {
    const auto now = std::chrono::steady_clock::now();
    const int64_t step = slowdownNanoseconds.load(std::memory_order_relaxed);
    if (step == 0) {
        const int64_t lead = leadNanoseconds.load(std::memory_order_relaxed);
        return lead == 0 ? now : now + std::chrono::nanoseconds(lead);
    }
    // `fetch_add` returns the old lead, so the step is added again: with a lead of 10 and a step
    // of 5, this read is 15 ahead.
    const int64_t lead = leadNanoseconds.fetch_add(step, std::memory_order_relaxed) + step;
    return now + std::chrono::nanoseconds(lead);
}

double WallClock::Seconds() { return std::chrono::duration<double>(Now().time_since_epoch()).count(); }

void WallClock::SetTestSlowdown(double secondsPerRead) {
    // Zero, negative and NaN inputs all give 0, which means no slowdown.
    const double nanoseconds = secondsPerRead > 0 ? secondsPerRead * 1e9 : 0;
    slowdownNanoseconds.store(static_cast<int64_t>(nanoseconds), std::memory_order_relaxed);
}

double WallClock::testSlowdown() { return slowdownNanoseconds.load(std::memory_order_relaxed) / 1e9; }

}  // namespace Kestrov::Engine

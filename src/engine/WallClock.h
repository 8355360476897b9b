#pragma once
// The machine's steady clock, read in one place. Everything that measures real time (the window's
// frame clock, time-sliced work, wall-time figures) reads it here, so a test can make the machine
// look slow: with a slowdown set, every read lies that many seconds further ahead than the one
// before, as on a machine so loaded that each step takes ages. Nothing a simulated run decides may
// change under it.

#include <chrono>

namespace Kestrov::Engine {

class WallClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    static TimePoint Now();
    // Seconds since some fixed moment; only differences mean anything.
    static double Seconds();

    // Test hook: every read from now on adds `secondsPerRead` to the total lead of the clock (0 turns
    // it off and keeps the lead gathered so far, so the clock never runs backwards). Shared by every
    // thread.
    static void SetTestSlowdown(double secondsPerRead);
    static double testSlowdown();
};

// Sets a slowdown for its lifetime.
class ScopedWallClockSlowdown {
public:
    explicit ScopedWallClockSlowdown(double secondsPerRead) : previous_(WallClock::testSlowdown()) {
        WallClock::SetTestSlowdown(secondsPerRead);
    }
    ~ScopedWallClockSlowdown() { WallClock::SetTestSlowdown(previous_); }
    ScopedWallClockSlowdown(const ScopedWallClockSlowdown&) = delete;
    ScopedWallClockSlowdown& operator=(const ScopedWallClockSlowdown&) = delete;

private:
    double previous_;
};

}  // namespace Kestrov::Engine

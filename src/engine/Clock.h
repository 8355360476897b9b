#pragma once
// The clock: frame time, unscaled frame time, time since start, time scale and maximum frame time.
// In the window it follows real time; in headless runs it advances by a fixed step, so a simulation
// is exact and reproducible.

#include <chrono>
#include <cstdint>

#include "engine/WallClock.h"

namespace Kestrov::Engine {

class Clock {
public:
    // Deadlines within this many seconds (one microsecond) count as reached. A sum of fixed steps is
    // not exact in binary floating point (thirty steps of 1/60 s fall short of 0.5 s by a rounding
    // error), and a wait must still end on the frame where the time mathematically reaches it.
    static constexpr double kDeadlineTolerance = 1e-6;
    static bool Reached(double now, double deadline) { return now + kDeadlineTolerance >= deadline; }

    enum class Mode { Fixed, Real };

    // Headless default: a fixed step of 1/60 s per frame.
    void UseFixedStep(double stepSeconds = 1.0 / 60.0) {
        mode_ = Mode::Fixed;
        fixedStep_ = stepSeconds;
    }
    void UseRealTime() {
        mode_ = Mode::Real;
        lastReal_ = WallClock::Now();
        realStarted_ = true;
    }
    Mode mode() const { return mode_; }
    double fixedStep() const { return fixedStep_; }

    // Starts a new frame: measures (or takes the fixed step as) the unscaled frame time, clamps it to
    // `maximumDeltaTime` and scales it by `timeScale`.
    void Advance();

    // The fixed clock as it will be `frames` frames from now while its step, time scale and longest
    // frame stay as they are: a copy advanced that many times, so its frame time and game time are
    // exactly those Advance will give (for waits that know beforehand how many frames they take).
    Clock Ahead(int64_t frames) const {
        Clock ahead = *this;
        for (int64_t i = 0; i < frames; ++i) ahead.Advance();
        return ahead;
    }

    float deltaTime() const { return static_cast<float>(deltaTime_); }                  // Game seconds.
    float unscaledDeltaTime() const { return static_cast<float>(unscaledDeltaTime_); }  // Real seconds.
    double time() const { return time_; }                  // Game seconds since start.
    double unscaledTime() const { return unscaledTime_; }  // Real seconds since start (clamped frames).
    // Real seconds since start, unclamped; in fixed mode the sum of fixed steps.
    double realtimeSinceStartup() const { return realtime_; }
    int64_t frameCount() const { return frameCount_; }

    float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    // Longest frame the game sees, in seconds (default 1/3 s), so a stall does not teleport chips.
    float maximumDeltaTime() const { return maximumDeltaTime_; }
    void SetMaximumDeltaTime(float seconds) { maximumDeltaTime_ = seconds; }

private:
    // A running sum with compensation (Neumaier), so the error stays at one rounding of the total
    // however many frames are added; a long headless run keeps its timing exact enough to replay.
    struct Sum {
        double value = 0;
        double compensation = 0;
        void Add(double term);
        double get() const { return value + compensation; }
    };

    Mode mode_ = Mode::Fixed;
    double fixedStep_ = 1.0 / 60.0;
    double deltaTime_ = 0;
    double unscaledDeltaTime_ = 0;
    double time_ = 0;
    double unscaledTime_ = 0;
    double realtime_ = 0;
    Sum timeSum_;
    Sum unscaledTimeSum_;
    Sum realtimeSum_;
    int64_t frameCount_ = 0;
    float timeScale_ = 1;
    float maximumDeltaTime_ = 1.0f / 3.0f;
    bool realStarted_ = false;
    std::chrono::steady_clock::time_point lastReal_{};
};

}  // namespace Kestrov::Engine

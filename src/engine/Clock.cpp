/*
 * Works out each frame's length and adds it to three running times. The length comes from the
 * fixed step or the wall clock, is capped, and is then scaled for game time.
 */
#include "engine/Clock.h"

#include <algorithm>
#include <cmath>

namespace Kestrov::Engine {

void Clock::Advance() {
    double raw = fixedStep_;
    if (mode_ == Mode::Real) {
        const auto now = WallClock::Now();
        if (!realStarted_) {
            lastReal_ = now;
            realStarted_ = true;
        }
        raw = std::chrono::duration<double>(now - lastReal_).count();
        lastReal_ = now;
    }
    unscaledDeltaTime_ = std::min(raw, static_cast<double>(maximumDeltaTime_));
    deltaTime_ = unscaledDeltaTime_ * timeScale_;
    // Takes the uncapped length: a 0.5 s stall adds 0.5 here but only about 0.333 to the unscaled
    // time.
    realtimeSum_.Add(raw);
    unscaledTimeSum_.Add(unscaledDeltaTime_);
    timeSum_.Add(deltaTime_);
    realtime_ = realtimeSum_.get();
    unscaledTime_ = unscaledTimeSum_.get();
    time_ = timeSum_.get();
    ++frameCount_;
}

void Clock::Sum::Add(double term) {
    const double total = value + term;
    // The smaller operand loses digits in the addition, so the lost part is recovered from that
    // one.
    if (std::abs(value) >= std::abs(term)) {
        compensation += (value - total) + term;
    } else {
        compensation += (term - total) + value;
    }
    value = total;
}

}  // namespace Kestrov::Engine

#include "engine/Clock.h"

#include <algorithm>

namespace Kestrov::Engine {

void Clock::Advance() {
    double raw = fixedStep_;
    if (mode_ == Mode::Real) {
        const auto now = std::chrono::steady_clock::now();
        if (!realStarted_) {
            lastReal_ = now;
            realStarted_ = true;
        }
        raw = std::chrono::duration<double>(now - lastReal_).count();
        lastReal_ = now;
    }
    realtime_ += raw;
    unscaledDeltaTime_ = std::min(raw, static_cast<double>(maximumDeltaTime_));
    deltaTime_ = unscaledDeltaTime_ * timeScale_;
    unscaledTime_ += unscaledDeltaTime_;
    time_ += deltaTime_;
    ++frameCount_;
}

}  // namespace Kestrov::Engine

#include "kit/DelayedAccess.h"

#include <chrono>
#include <cmath>

#include "engine/World.h"

namespace Kestrov::Kit {

DelayedAccess::DelayedAccess(float seconds, bool startTimer) : DelayedAccess(&SteadySeconds, seconds, startTimer) {}

DelayedAccess::DelayedAccess(TimeSource source, float seconds, bool startTimer)
    : source_(source ? std::move(source) : TimeSource(&SteadySeconds)),
      spanMilliseconds_(std::llround(static_cast<double>(seconds) * 1000.0)) {
    if (startTimer) lastGrant_ = NowMilliseconds();
}

double DelayedAccess::SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

DelayedAccess::TimeSource DelayedAccess::WorldRealtime() {
    return [] { return Engine::World::Current().clock().realtimeSinceStartup(); };
}

int64_t DelayedAccess::NowMilliseconds() const { return std::llround(source_() * 1000.0); }

bool DelayedAccess::GetAccess() {
    const int64_t now = NowMilliseconds();
    if (lastGrant_ && now - *lastGrant_ < spanMilliseconds_) return false;
    lastGrant_ = now;
    return true;
}

}  // namespace Kestrov::Kit

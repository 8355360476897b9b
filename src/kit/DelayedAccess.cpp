/*
 * Turns a clock reading into a yes-or-no gate by comparing whole milliseconds with the last grant.
 * The time source is injected, so the same gate can run on the steady clock or on the world's.
 */
#include "kit/DelayedAccess.h"

#include <cmath>

#include "engine/WallClock.h"
#include "engine/World.h"

namespace Kestrov::Kit {

DelayedAccess::DelayedAccess(float seconds, bool startTimer) : DelayedAccess(&SteadySeconds, seconds, startTimer) {}

DelayedAccess::DelayedAccess(TimeSource source, float seconds, bool startTimer)
    : source_(source ? std::move(source) : TimeSource(&SteadySeconds)),
      spanMilliseconds_(std::llround(static_cast<double>(seconds) * 1000.0)) {
    if (startTimer) lastGrant_ = NowMilliseconds();
}

double DelayedAccess::SteadySeconds() { return Engine::WallClock::Seconds(); }

DelayedAccess::TimeSource DelayedAccess::WorldRealtime() {
    return [] { return Engine::World::Current().clock().realtimeSinceStartup(); };
}

DelayedAccess::TimeSource DelayedAccess::WorldPace() {
    Engine::World* world = Engine::World::CurrentOrNull();
    if (!world || world->clock().mode() == Engine::Clock::Mode::Real) return &SteadySeconds;
    return WorldRealtime();
}

int64_t DelayedAccess::NowMilliseconds() const { return std::llround(source_() * 1000.0); }

bool DelayedAccess::GetAccess() {
    const int64_t now = NowMilliseconds();
    // With a 0.5 s span granted at 1000, a request at 1499 is refused and one at 1500 passes. A
    // refusal leaves lastGrant_ alone, so frequent asking never postpones the next grant.
    if (lastGrant_ && now - *lastGrant_ < spanMilliseconds_) return false;
    lastGrant_ = now;
    return true;
}

}  // namespace Kestrov::Kit

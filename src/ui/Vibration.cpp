/*
 * Keeps the number of requests and the latest duration in the current world's state, so each world
 * has its own tally.
 */
#include "ui/Vibration.h"

#include "engine/World.h"

namespace Kestrov::UI {

namespace {
struct Requests {
    int count = 0;
    int64_t last = 0;
};
Requests& State() { return Engine::World::Current().State<Requests>(); }
}  // namespace

void Vibration::Vibrate(int64_t milliseconds) {
    ++State().count;
    State().last = milliseconds;
}
int Vibration::requestCount() { return State().count; }
int64_t Vibration::lastDuration() { return State().last; }

}  // namespace Kestrov::UI

#pragma once
// The vibration service. This build has no haptics: a request is accepted, counted (so tests can see
// it was asked for) and has no effect.

#include <cstdint>

namespace Kestrov::UI {

class Vibration {
public:
    static void Vibrate(int64_t milliseconds);
    static int requestCount();
    static int64_t lastDuration();
};

}  // namespace Kestrov::UI

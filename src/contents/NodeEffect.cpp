#include "contents/NodeEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/World.h"

namespace Kestrov::Contents {

void NodeEffect::Initialize() {
    StrikeEffect::Initialize();
    auto& random = Engine::World::Current().random();
    _speed = speed.Lerp(random.Value());
    const float angle = offsetAngle.Lerp(random.Value()) * 3.14159265f / 180.0f;
    const float length = offsetDistace.Lerp(random.Value());
    offset = Engine::Vector3(std::cos(angle) * length, std::sin(angle) * length, 0);
    time = 1;
}

Engine::Vector3 NodeEffect::GetNewPosition(float deltaTime) {
    time = NextTime(time, deltaTime, _speed);
    const Engine::Vector3 bent = TargetPosition() + offset * time;
    // Lerp(bent, start, time): at time 1 the strike is at its start, at 0 on the target.
    return bent + (start - bent) * time;
}

std::optional<int64_t> NodeEffect::FramesToArrive(float deltaTime) const {
    constexpr int64_t kLongestFlight = 1 << 20;  // Frames; a flight that would take longer is stepped.
    float left = time;
    int64_t frames = 0;
    while (!(left <= 0)) {
        left = NextTime(left, deltaTime, _speed);
        if (++frames > kLongestFlight) return std::nullopt;
    }
    return frames;
}

}  // namespace Kestrov::Contents

#pragma once
// The strike of colour bombs and rocket mixes: it leaves its start along a curve bent by a random
// offset and lands on its target after 1 / speed seconds. Each frame time = max(0, time - dt x
// speed) and position = Lerp(target + offset x time, start, time).

#include <algorithm>

#include "contents/StrikeEffect.h"
#include "kit/FloatRange.h"

namespace Kestrov::Contents {

class NodeEffect : public StrikeEffect {
    KESTROV_COMPONENT(NodeEffect)
public:
    Kit::FloatRange speed{1.5f, 2.5f};          // 1 / flight seconds.
    Kit::FloatRange offsetDistace{0.5f, 1.5f};  // Bend of the curve, scene units.
    Kit::FloatRange offsetAngle{0.0f, 360.0f};  // Direction of the bend, degrees.

    float _speed = 2;
    Engine::Vector3 offset;
    float time = 1;

    // Draws the speed and the bend (platform random source).
    void Initialize() override;

protected:
    Engine::Vector3 GetNewPosition(float deltaTime) override;
    bool Arrived() const override { return time <= 0; }
    // The steps of `time` alone: the target's place does not change them.
    std::optional<int64_t> FramesToArrive(float deltaTime) const override;

private:
    // One frame's step of `time`.
    static float NextTime(float time, float deltaTime, float speed) {
        return std::max(0.0f, time - deltaTime * speed);
    }
};

}  // namespace Kestrov::Contents

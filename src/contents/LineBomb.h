#pragma once
// What the two line bombs share: lines in the directions set on the prototype, `offset` extra
// parallel lines on each side, one ring further every 0.06 s, each reached line cell pushed with
// radius 3 and force 13, reason BombExplosion. The blast waits while `animating` is set.

#include "contents/BombChip.h"
#include "contents/LineBlast.h"

namespace Kestrov::Contents {

class LineBomb : public BombChip {
public:
    static constexpr float kImpulseRadius = 3;
    static constexpr float kImpulseForce = 13;

    int offset = 0;                    // Half-width of each line, in cells.
    LineBlast::Directions directions;  // Prototype values.
    bool animating = false;            // Set by the bomb's animation while it must not start.

    Engine::Routine Destroying() override;
    void OnCreateDestroyingEffect(Engine::GameObject* effect) override;
    void Configure(const std::vector<Level::LevelParameter>& values) override;
};

}  // namespace Kestrov::Contents

#pragma once
// Two area bombs together: a push of radius 8 and force 60, then the ring of cells at distance 1
// around the second chip's cell, 0.1 s later the ring at distance 2 (reason BombExplosion), and the
// mix's points shown at scale 2.

#include "contents/IChipMix.h"
#include "kit/int2.h"
#include "level/ItemColor.h"

namespace Kestrov::Contents {

class BigExplosionMix : public IChipMix {
    KESTROV_COMPONENT(BigExplosionMix)
public:
    static constexpr float kImpulseRadius = 8;
    static constexpr float kImpulseForce = 60;
    static constexpr double kRingDelay = 0.1;  // Seconds after each ring.
    static constexpr int kRings = 2;

    Kit::int2 position;
    Level::ItemColor color = Level::ItemColor::Unknown;
    int score = 0;  // The prototype's value; the two chips' rewards are added to it.

    void Prepare(Field::IChip* firstChip, Field::IChip* secondChip) override;
    Engine::Routine Destroying() override;
    void Configure(const std::vector<Level::LevelParameter>& values) override;
};

}  // namespace Kestrov::Contents

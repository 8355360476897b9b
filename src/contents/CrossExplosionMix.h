#pragma once
// Line bombs together (or a line bomb with an area bomb, as the mix table says): the line blast of
// the cross bomb from the second chip's cell, with the directions and offset of the mix prototype,
// each reached line cell pushed with radius 4 and force 20.

#include "contents/IChipMix.h"
#include "contents/LineBlast.h"
#include "kit/int2.h"
#include "level/ItemColor.h"

namespace Kestrov::Contents {

class CrossExplosionMix : public IChipMix {
    KESTROV_COMPONENT(CrossExplosionMix)
public:
    static constexpr float kImpulseRadius = 4;
    static constexpr float kImpulseForce = 20;

    int offset = 0;
    LineBlast::Directions directions;
    Kit::int2 position;
    Level::ItemColor color = Level::ItemColor::Unknown;

    void Prepare(Field::IChip* firstChip, Field::IChip* secondChip) override;
    Engine::Routine Destroying() override;
    void OnCreateDestroyingEffect(Engine::GameObject* effect) override;
    void Configure(const std::vector<Level::LevelParameter>& values) override;
};

}  // namespace Kestrov::Contents

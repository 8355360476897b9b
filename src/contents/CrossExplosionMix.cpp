/*
 * Runs a line blast from the cell where two chips were merged. Prepare records the cell and a
 * colour from the chips, and must come before Destroying, which plans and strikes from that stored
 * position. The directions and offset read by Configure shape the strike, and the same directions
 * orient the effect.
 */
#include "contents/CrossExplosionMix.h"

#include "field/IChip.h"
#include "field/IColored.h"
#include "field/Slot.h"
#include "level/ItemColorUtils.h"

namespace Kestrov::Contents {

using Level::ItemColorUtils;

void CrossExplosionMix::Prepare(Field::IChip* firstChip, Field::IChip* secondChip) {
    // A missing second chip or slot leaves position at its earlier value.
    if (secondChip && secondChip->slot.get()) position = secondChip->slot->position;
    const Field::IColored* first = firstChip ? firstChip->colored() : nullptr;
    const Field::IColored* second = secondChip ? secondChip->colored() : nullptr;
    // The first chip's colour wins; the second is asked only when the first has no physical one.
    if (first && ItemColorUtils::IsPhysicalColor(first->color()))
        color = first->color();
    else if (second && ItemColorUtils::IsPhysicalColor(second->color()))
        color = second->color();
}

Engine::Routine CrossExplosionMix::Destroying() {
    const std::vector<Kit::Side> sides = directions.Sides();
    // The planned group and the strike take the same position, sides and offset, so keep them in
    // step.
    auto context = Field::HitContext::Make(
        LineBlast::PlanGroup(position, Field::Slot::allActive().Find(position), sides, offset),
        Field::HitReason::BombExplosion);
    Engine::Routine strike =
        LineBlast::Strike(position, sides, offset, context, kImpulseRadius, kImpulseForce);
    co_await strike;
}

void CrossExplosionMix::OnCreateDestroyingEffect(Engine::GameObject* effect) {
    LineBlast::OrientEffect(effect, directions.Sides());
}

void CrossExplosionMix::Configure(const std::vector<Level::LevelParameter>& values) {
    IChipMix::Configure(values);
    if (const Level::LevelParameter* value = Level::LevelParameter::Find(values, "offset"))
        offset = value->Int();
    directions.Read(values);
}

}  // namespace Kestrov::Contents

/*
 * Runs a line bomb's explosion as one routine: it starts the destroying visuals, holds while
 * `animating` is set, strikes along the lines, then waits for the clip to finish.
 */
#include "contents/LineBomb.h"

#include "field/Slot.h"

namespace Kestrov::Contents {

Engine::Routine LineBomb::Destroying() {
    // Copied before the first wait, since the strike starts from it later; without a slot it falls
    // back to a default int2.
    const Kit::int2 origin = slot.get() ? slot->position : Kit::int2{};
    PlayDestroying();
    auto held = Engine::WaitWhile([this] { return animating; });
    co_await held;
    // Read after the hold, so changes made to the directions meanwhile still count.
    const std::vector<Kit::Side> sides = directions.Sides();
    auto context = Field::HitContext::Make(LineBlast::PlanGroup(origin, slot.get(), sides, offset),
                                           Field::HitReason::BombExplosion);
    Engine::Routine strike = LineBlast::Strike(origin, sides, offset, context, kImpulseRadius, kImpulseForce);
    co_await strike;
    Engine::Routine clip = WaitForDestroyingClip();
    co_await clip;
}

void LineBomb::OnCreateDestroyingEffect(Engine::GameObject* effect) {
    LineBlast::OrientEffect(effect, directions.Sides());
}

void LineBomb::Configure(const std::vector<Level::LevelParameter>& values) {
    BombChip::Configure(values);
    if (const Level::LevelParameter* value = Level::LevelParameter::Find(values, "offset"))
        offset = value->Int();
    directions.Read(values);
}

}  // namespace Kestrov::Contents

/*
 * Pushes the surroundings at once, waits, then hits the neighbouring cells and stays until its own
 * clip is over.
 */
#include "contents/GrayBomb.h"

#include "contents/BombBlast.h"
#include "contents/SimpleBomb.h"
#include "rules/MatchClickRule.h"

namespace Kestrov::Contents {

bool GrayBomb::IsCompatibleWith(const Rules::LevelRule* rule) const {
    return dynamic_cast<const Rules::MatchClickRule*>(rule) != nullptr;
}

Engine::Routine GrayBomb::Destroying() {
    BombBlast::Impulse(gameObject()->position(), SimpleBomb::kImpulseRadius, SimpleBomb::kImpulseForce);
    PlayDestroying();
    co_await Engine::WaitSeconds(kDelay);
    // Chosen after the wait, so the group reflects the field at the moment of the blast.
    const std::vector<Field::Slot*> group = SimpleBomb::Group(slot.get(), false);
    // One context serves the whole group, marking its hits as one explosion.
    auto context = Field::HitContext::Make(group, Field::HitReason::BombExplosion);
    for (Field::Slot* target : group) BombBlast::HitWithScore(target, context);
    Engine::Routine clip = WaitForDestroyingClip();
    co_await clip;
}

}  // namespace Kestrov::Contents

/*
 * Collects what the two mixed chips contribute, then hits the cells around the mix in widening
 * square rings. Prepare has to run before Destroying, which relies on the position, score and
 * colour it stores.
 */
#include "contents/BigExplosionMix.h"

#include <algorithm>
#include <cstdlib>

#include "contents/BombBlast.h"
#include "contents/ScorePopup.h"
#include "field/IChip.h"
#include "field/IColored.h"
#include "field/IDestroyable.h"
#include "field/Slot.h"

namespace Kestrov::Contents {

namespace {
// The larger of the two axis distances, so diagonals count as one step: an offset of (2, 1) is at
// distance 2, and full rings hold 8 and 16 cells.
int Distance(Kit::int2 a, Kit::int2 b) { return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)); }
}  // namespace

// The position comes from the second chip and the colour from the first; a missing chip or slot
// leaves the matching field as it was.
void BigExplosionMix::Prepare(Field::IChip* firstChip, Field::IChip* secondChip) {
    if (secondChip && secondChip->slot.get()) position = secondChip->slot->position;
    for (Field::IChip* chip : {firstChip, secondChip})
        if (chip)
            if (Field::IDestroyable* d = chip->destroyable()) score += d->destroyReward();
    if (firstChip)
        if (Field::IColored* c = firstChip->colored()) color = c->color();
}

Engine::Routine BigExplosionMix::Destroying() {
    BombBlast::Impulse(gameObject()->position(), kImpulseRadius, kImpulseForce);
    std::vector<Field::Slot*> group;
    for (Field::Slot* s : Field::Slot::allActive()) {
        const int d = Distance(s->position, position);
        // The centre, at distance 0, is not hit.
        if (d >= 1 && d <= kRings) group.push_back(s);
    }
    // Both rings share one context that holds the whole group.
    auto context = Field::HitContext::Make(group, Field::HitReason::BombExplosion);
    for (int ring = 1; ring <= kRings; ++ring) {
        for (Field::Slot* s : group)
            if (Distance(s->position, position) == ring) BombBlast::HitWithScore(s, context);
        // Also waits after the last ring, so the points appear about 0.2 s after the first hit.
        co_await Engine::WaitSeconds(kRingDelay);
    }
    if (Field::Slot* centre = Field::Slot::HasSlot(position))
        ScorePopup::Show(centre->CenterPosition(), score, color, 2);
}

void BigExplosionMix::Configure(const std::vector<Level::LevelParameter>& values) {
    IChipMix::Configure(values);
    if (const Level::LevelParameter* value = Level::LevelParameter::Find(values, "score"))
        score = value->Int();
}

}  // namespace Kestrov::Contents

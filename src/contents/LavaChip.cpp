/*
 * Runs the lava's mix in a fixed order: effect and push, hits on the eight neighbours, then
 * strikes at random chips, each adding lava where it lands. Separately, OnEndDestroying raises the
 * class-wide flag that the lava reaction reads.
 */
#include "contents/LavaChip.h"

#include <algorithm>

#include "contents/ScorePopup.h"
#include "contents/StrikeEffect.h"
#include "engine/World.h"
#include "field/FieldAssistant.h"
#include "field/IEffect.h"
#include "field/Slot.h"
#include "field/SlotMap.h"
#include "kit/Utils.h"

namespace Kestrov::Contents {

namespace {
struct LavaState {
    bool crushed = false;
};
}  // namespace

bool& LavaChip::crushed() { return Engine::World::Current().State<LavaState>().crushed; }

void LavaChip::OnEndDestroying() {
    StoneChip::OnEndDestroying();
    crushed() = true;
}

std::vector<Field::Slot*> LavaChip::StrikeCandidates(const Field::Slot* own, const Field::Slot* partner) {
    std::vector<Field::Slot*> result;
    for (Field::Slot* s : Field::Slot::all()) {
        if (s == own || s == partner || s->GetBlock()) continue;
        Field::IChip* chip = s->chip();
        // Chips already breaking and cells that are lava already are passed over, so no strike is
        // spent on them.
        if (!chip || !chip->destroyable() || chip->destroying() || dynamic_cast<LavaChip*>(chip)) continue;
        result.push_back(s);
    }
    return result;
}

Engine::Routine LavaChip::Mixing(Field::IChip* secondChip) {
    Engine::GameObject* folder = nullptr;
    if (Field::FieldAssistant* field = Field::FieldAssistant::main()) folder = field->sceneFolder.get();
    const Engine::Vector3 origin = gameObject()->position();
    if (!destroyingEffect.empty())
        if (Field::IEffect* effect = Field::IEffect::Emit(destroyingEffect, origin, folder)) effect->Play();
    Field::IChip::Explode(origin.xy(), 5, 60);

    Field::Slot* own = slot.get();
    Field::Slot* partner = secondChip ? secondChip->slot.get() : nullptr;
    if (own) {
        auto context = Field::HitContext::Make(Field::HitReason::BombExplosion);
        int score = 0;
        // The neighbours share one context and their scores add up to a single popup. Cells
        // without a slot are skipped, so lava in a corner hits at most three.
        for (Kit::Side side : Kit::Utils::allSides)
            if (Field::Slot* near = Field::Slot::HasSlot(own->position + Kit::Utils::ToInt2(side)))
                score += near->Hit(context);
        if (score > 0) ScorePopup::Show(own->CenterPosition(), score, Level::ItemColor::Uncolored, 2);
    }

    // The upper bound is excluded: 3 to 8 strikes.
    const int wanted = Engine::World::Current().random().Range(3, 9);
    std::vector<Field::Slot*> chosen;
    while (static_cast<int>(chosen.size()) < wanted) {
        // Looked up after the neighbour hits, so chips these set breaking are no longer
        // candidates. Cells already chosen are removed, which keeps the targets distinct; with 6
        // wanted and 4 available the fifth pick is empty and the loop stops at 4.
        std::vector<Field::Slot*> candidates = StrikeCandidates(own, partner);
        std::erase_if(candidates, [&chosen](Field::Slot* s) {
            return std::find(chosen.begin(), chosen.end(), s) != chosen.end();
        });
        auto pick = Kit::Utils::GetRandom(candidates);
        if (!pick) break;
        chosen.push_back(*pick);
    }
    // Copied by value into the callbacks, because a strike may land when this chip no longer
    // exists.
    const std::string lava = gameObject()->name();
    for (Field::Slot* target : chosen) {
        StrikeEffect* strike = StrikeEffect::Create(rocketEffect, origin, folder);
        strike->SetTarget(target->gameObject());
        // The slot may be gone by the time the strike arrives; the weak reference then yields null
        // and no lava is added.
        Engine::WeakRef<Field::Slot> aim(target);
        strike->onReach = [aim, lava] {
            Field::FieldAssistant* field = Field::FieldAssistant::main();
            if (Field::Slot* s = aim.get(); s && field) field->Add(lava, s, Level::ItemColor::Unknown);
        };
        strike->Play();
    }
    // The routine ends without waiting for the strikes, which finish through their callbacks.
    co_return;
}

}  // namespace Kestrov::Contents

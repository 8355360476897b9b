#include "contents/Dirt.h"

#include "field/IContentAnimator.h"
#include "field/Slot.h"
#include "kit/Content.h"
#include "level/Project.h"

namespace Kestrov::Contents {

void Dirt::Initialize() {
    ISlotModifier::Initialize();
    listener_.Set(
        Level::Project::onHitSolution().Connect([this](Field::HitContext* c) { OnHitSolution(c); }));
}

void Dirt::OnKill() {
    listener_.Reset();
    ISlotModifier::OnKill();
}

void Dirt::OnHitSolution(Field::HitContext* context) {
    // Only matched solutions clean: a blast's wave carries another reason.
    if (!context || context->reason != Field::HitReason::Matching || destroying()) return;
    Field::Slot* own = slot.get();
    if (!own || !context->Contains(own)) return;
    bool cleaner = false;
    for (Field::Slot* cell : context->Slots()) {
        Dirt* other = cell->GetModifier<Dirt>();
        if (!other || other->layer() < _layer) {
            cleaner = true;
            break;
        }
    }
    if (!cleaner) return;
    clean += 1;
    // The wave is still being made (no shared handle to it exists yet), so the cleaning hit carries
    // no context; the wave's own hit of this cell then finds nothing pending.
    Hit(nullptr);
}

int Dirt::Hit(const Field::HitContextPtr& context) {
    int score = 0;
    while (clean > 0) {
        clean -= 1;
        score += ISlotModifier::Hit(context);
    }
    return score;
}

void Dirt::OnChangeLayer(int) {
    PlaySound("LayerDown");
    PlayClip("LayerDown");
    if (!destroyingEffect.empty())
        if (Engine::GameObject* effect = Kit::Content::GetItem(destroyingEffect, gameObject()->position()))
            if (auto* clips = effect->GetComponentInChildren<Field::IContentAnimator>(true))
                clips->Play("Play");
}

Engine::Routine Dirt::Destroying() {
    PlaySound("Destroying");
    PlayClip("Destroying");
    Engine::Routine clip = BlockerHelper::WaitForClip(this, "Destroying");
    co_await clip;
}

void Dirt::OnSetupByContentInfo(Field::Slot* target, const Level::SlotContent& info) {
    _layer = BlockerHelper::ReadLayer(info, startLayer, kMaxLayers, target ? target->position : Kit::int2{});
}

}  // namespace Kestrov::Contents

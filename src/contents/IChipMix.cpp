/*
 * Runs a chip mix as one routine: gravity is locked, the mix effect is played, the blast is
 * awaited, and then the mix removes itself.
 */
#include "contents/IChipMix.h"

#include "field/IContentAnimator.h"
#include "field/IContentSound.h"
#include "field/IEffect.h"
#include "field/ISlotContent.h"
#include "kit/Content.h"

namespace Kestrov::Contents {

void IChipMix::Initialize() {
    if (Engine::GameObject* object = gameObject()) {
        animator_ = object->GetComponentInChildren<Field::IContentAnimator>(true);
        sound_ = object->GetComponentInChildren<Field::IContentSound>(true);
    }
}

void IChipMix::Activate() { StartRoutine(Process()); }

Engine::Routine IChipMix::Process() {
    Engine::Routine blast = Destroying();
    // Paired with the removal after the blast; without that, this mix would go on holding gravity.
    Field::ISlotContent::AddGravityLocker(this);
    if (Field::IEffect* effect =
            Field::IEffect::Emit(mixEffect, gameObject()->position(), gameObject()->parent())) {
        // Called before Play, so a derived mix can adjust the effect before it starts.
        OnCreateDestroyingEffect(effect->gameObject());
        effect->Play();
    }
    co_await blast;
    Field::ISlotContent::RemoveGravityLocker(this);
    finished_ = true;
    Kill();
}

void IChipMix::Configure(const std::vector<Level::LevelParameter>& values) {
    // Without this value the current mixEffect stays.
    if (const Level::LevelParameter* value = Level::LevelParameter::Find(values, "mixEffect"))
        mixEffect = value->Text;
}

}  // namespace Kestrov::Contents

/*
 * Creates effects from prototypes, plays them once and removes them when they are done. Emit
 * returns an unplayed effect, so a caller can recolour it before Play; Play then launches it and
 * leaves the waiting to a routine that polls IsComplete and calls Kill.
 */
#include "field/IEffect.h"

#include "field/FieldAssistant.h"
#include "field/IColorTinted.h"
#include "field/IContentSound.h"
#include "kit/Content.h"

namespace Kestrov::Field {

void IEffect::Initialize() {
    if (Engine::GameObject* object = gameObject()) {
        animator_ = object->GetComponentInChildren<Engine::AnimationPlayer>(true);
        sound_ = object->GetComponentInChildren<IContentSound>(true);
    }
}

void IEffect::Play() {
    if (isStarted) return;
    Engine::GameObject* object = gameObject();
    if (!object || !exists()) return;
    // Set before the object is activated and launched, because Start also calls Play and could
    // otherwise launch the effect a second time.
    isStarted = true;
    object->SetActive(true);
    if (!object->parent())
        if (FieldAssistant* field = FieldAssistant::main())
            if (Engine::GameObject* folder = field->sceneFolder.get()) object->SetParent(folder, true);
    Launch();
    // The effect may have ended during Launch, so its existence is checked again before the
    // routine starts.
    if (killAfterLifetime && exists()) StartRoutine(KillWhenComplete());
}

Engine::Routine IEffect::KillWhenComplete() {
    if (const std::optional<double> earliest = CompleteNotBefore()) {
        co_await Engine::WaitGameTime(*earliest);
    } else {
        co_await Engine::WaitFrame();
    }
    while (!IsComplete()) co_await Engine::WaitFrame();
    Kill();
}

void IEffect::Repaint(Level::ItemColor color) {
    if (Engine::GameObject* object = gameObject())
        for (IColorTinted* tinted : object->GetComponentsInChildren<IColorTinted>(true))
            tinted->SetTint(color);
}

IEffect* IEffect::Emit(std::string_view name, Engine::Vector3 position, Engine::GameObject* parent) {
    if (name.empty()) return nullptr;
    IEffect* effect = Kit::Content::EmitIfAny<IEffect>(name);
    if (!effect) return nullptr;
    Engine::GameObject* object = effect->gameObject();
    if (parent) object->SetParent(parent);
    object->SetPosition(position);
    return effect;
}

}  // namespace Kestrov::Field

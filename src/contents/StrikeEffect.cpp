#include "contents/StrikeEffect.h"

#include "contents/NodeEffect.h"
#include "engine/World.h"
#include "field/IContentAnimator.h"
#include "field/IContentSound.h"
#include "field/ISlotContent.h"
#include "kit/Content.h"

namespace Kestrov::Contents {

void StrikeEffect::SetTarget(Engine::GameObject* target) {
    targetObject_ = target;
    if (target) targetPoint_ = target->position();
}

void StrikeEffect::SetTarget(Engine::Vector3 point) {
    targetObject_ = nullptr;
    targetPoint_ = point;
}

Engine::Vector3 StrikeEffect::TargetPosition() const {
    if (Engine::GameObject* target = targetObject_.get()) return target->position();
    return targetPoint_;
}

void StrikeEffect::Launch() { StartRoutine(Flight()); }

StrikeEffect* StrikeEffect::Create(std::string_view prototype, Engine::Vector3 position,
                                   Engine::GameObject* parent) {
    StrikeEffect* effect = nullptr;
    if (!prototype.empty() && Kit::Content::GetPrototype<StrikeEffect>(prototype))
        effect = Kit::Content::Emit<StrikeEffect>(prototype);
    if (!effect) {
        Engine::GameObject* object = Engine::GameObject::Create("Strike");
        auto* node = object->AddComponent<NodeEffect>();
        node->gravityLocker = true;
        Kit::ILiveContent::Add(node);
        effect = node;
    }
    if (parent) effect->gameObject()->SetParent(parent);
    effect->gameObject()->SetPosition(position);
    return effect;
}

void StrikeEffect::ShowChild(std::string_view name) {
    if (Engine::GameObject* child = gameObject()->FindChild(name)) child->SetActive(true);
}

void StrikeEffect::PlayKey(std::string_view name) {
    if (auto* animator = gameObject()->GetComponentInChildren<Field::IContentAnimator>(true))
        animator->Play(name);
    if (auto* sound = gameObject()->GetComponentInChildren<Field::IContentSound>(true)) sound->Play(name);
}

Engine::Routine StrikeEffect::Flight() {
    start = gameObject()->position();
    PlayKey("OnAwake");
    ShowChild("OnAwake");
    if (gravityLocker) Field::ISlotContent::AddGravityLocker(this);
    while (!Arrived()) {
        co_await Engine::WaitFrame();
        const float deltaTime = static_cast<float>(Engine::World::Current().clock().deltaTime());
        gameObject()->SetPosition(GetNewPosition(deltaTime));
    }
    reached_ = true;
    ShowChild("OnDeath");
    PlayKey("OnDeath");
    if (onReach) onReach();
    if (onReachRoutine) {
        Engine::Routine reach = onReachRoutine();
        co_await reach;
    }
    Field::ISlotContent::RemoveGravityLocker(this);
    auto playing = Engine::WaitWhile([this] {
        auto* animator = gameObject()->GetComponentInChildren<Field::IContentAnimator>(true);
        return animator && animator->IsPlaying("OnDeath");
    });
    co_await playing;
    finished_ = true;
    Kill();
}

}  // namespace Kestrov::Contents

/*
 * Runs a strike from launch to removal as one routine. Create() emits the effect or builds a plain
 * NodeEffect, the caller gives it a target and callbacks, and Launch() starts Flight(), which
 * moves the object by the subclass's GetNewPosition() until Arrived() is true. The flight either
 * steps every frame or, when FramesWithoutPicture() gives a count, sleeps until the landing frame
 * and makes the steps there in one go. Callbacks must be set before arrival, because Flight()
 * reads them once, after its movement loop.
 */
#include "contents/StrikeEffect.h"

#include "contents/NodeEffect.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "field/IContentAnimator.h"
#include "field/IContentSound.h"
#include "field/ISlotContent.h"
#include "kit/Content.h"

namespace Kestrov::Contents {

void StrikeEffect::SetTarget(Engine::GameObject* target) {
    // The point is kept beside the weak reference so that TargetPosition() still has an answer
    // when the object is gone; it is where the target stood at this call, not its last place.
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

void StrikeEffect::Launch() {
    // A flight that waits for its landing frame steps alone: a second one would step the same time.
    if (landingAhead_)
        Engine::LogError("A strike was launched again while its flight waited for its landing");
    ++launches_;
    StartRoutine(Flight());
}

StrikeEffect* StrikeEffect::Create(std::string_view prototype, Engine::Vector3 position,
                                   Engine::GameObject* parent) {
    StrikeEffect* effect = nullptr;
    // Only a registered name reaches Emit(); an empty name, an unregistered one and an emission
    // that gives null all fall through to the NodeEffect below.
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

std::optional<int64_t> StrikeEffect::FramesWithoutPicture() const {
    Engine::World& world = Engine::World::Current();
    const Engine::Clock& clock = world.clock();
    if (!world.skipQuietFrames() || clock.mode() != Engine::Clock::Mode::Fixed) return std::nullopt;
    // Launched once, through Play (which launches no second flight); a strike launched directly and
    // then played flies twice, each flight stepping the one time, and is stepped as always.
    if (!isStarted || launches_ != 1) return std::nullopt;
    return FramesToArrive(clock.Ahead(1).deltaTime());
}

Engine::Routine StrikeEffect::Flight() {
    start = gameObject()->position();
    PlayKey("OnAwake");
    ShowChild("OnAwake");
    if (gravityLocker) Field::ISlotContent::AddGravityLocker(this);
    const Engine::Clock& clock = Engine::World::Current().clock();
    while (!Arrived()) {
        if (const std::optional<int64_t> frames = FramesWithoutPicture()) {
            // The landing frame, on which every step is made: the last gives the very place and time
            // the frame-by-frame flight ends with there.
            const Engine::Clock landing = clock.Ahead(*frames);
            landingAhead_ = true;
            co_await Engine::WaitGameTime(landing.time());
            landingAhead_ = false;
            const float deltaTime = clock.deltaTime();
            if (clock.frameCount() != landing.frameCount() || deltaTime != landing.deltaTime())
                Engine::LogError("A strike's flight was timed for a frame time that changed on its way");
            Engine::Vector3 at = gameObject()->position();
            // The object does not move between these calls, so a motion law that gives a frame
            // count must advance from state of its own. With a count of 3, three steps run here
            // and only the last position is applied.
            for (int64_t i = 0; i < *frames; ++i) at = GetNewPosition(deltaTime);
            gameObject()->SetPosition(at);
            // Goes back to Arrived(), so the flight ends by the same test as a stepped one.
            continue;
        }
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
    // The animator is looked up again each time the condition is tested; with none, or with the
    // clip over, the wait ends and the effect can be killed.
    auto playing = Engine::WaitWhile([this] {
        auto* animator = gameObject()->GetComponentInChildren<Field::IContentAnimator>(true);
        return animator && animator->IsPlaying("OnDeath");
    });
    co_await playing;
    finished_ = true;
    Kill();
}

}  // namespace Kestrov::Contents

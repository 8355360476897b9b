#include "dialogue/Character.h"

#include "engine/AnimationPlayer.h"
#include "engine/GameObject.h"

namespace Kestrov::Dialogues {

void Character::Initialize() {
    Engine::GameObject* object = gameObject();
    animator = object->GetComponent<Engine::AnimationPlayer>();
    poses.clear();
    for (CharacterPose* pose : object->GetComponentsInChildren<CharacterPose>(true)) {
        poses.emplace_back(pose);
        pose->gameObject()->SetActive(false);
    }
    currentPose = nullptr;
}

bool Character::IsAnimating() const {
    const Engine::AnimationPlayer* player = animator.get();
    return player && (player->IsPlaying("Show") || player->IsPlaying("Hide"));
}

Engine::Routine Character::Show() {
    Engine::WeakRef<Character> self(this);
    gameObject()->SetActive(true);
    if (Engine::AnimationPlayer* player = animator.get()) player->Play("Show");
    while (self && self->IsAnimating()) co_await Engine::WaitFrame{};
}

Engine::Routine Character::Hide() {
    Engine::WeakRef<Character> self(this);
    if (Engine::AnimationPlayer* player = animator.get()) player->Play("Hide");
    while (self && self->IsAnimating()) co_await Engine::WaitFrame{};
    if (self) self->gameObject()->SetActive(false);
}

void Character::SetPose(const std::string& poseName) {
    currentPose = nullptr;
    for (auto& pose : poses)
        if (pose && pose->gameObject()->name() == poseName) {
            currentPose = pose;
            break;
        }
    for (auto& pose : poses)
        if (pose) pose->gameObject()->SetActive(pose.get() == currentPose.get());
}

}  // namespace Kestrov::Dialogues

/*
 * Runs a character's slides and poses. Initialize collects the poses and hides them, so nothing is
 * visible until SetPose picks one; Show and Hide then play the clips around the object's
 * activation.
 */
#include "dialogue/Character.h"

#include "dialogue/DialogueAnimation.h"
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
    gameObject()->SetActive(true);
    co_await DialogueAnimation::PlayAndWait(animator, "Show");
}

Engine::Routine Character::Hide() {
    // The character may be destroyed while the clip plays, so the code after the wait reaches it
    // only through this weak reference.
    Engine::WeakRef<Character> self(this);
    co_await DialogueAnimation::PlayAndWait(animator, "Hide");
    if (self) self->gameObject()->SetActive(false);
}

void Character::SetPose(const std::string& poseName) {
    currentPose = nullptr;
    for (auto& pose : poses)
        if (pose && pose->gameObject()->name() == poseName) {
            currentPose = pose;
            break;
        }
    // Compares objects, not names, so a second pose of the same name stays hidden; with no match
    // currentPose is null and every pose goes off.
    for (auto& pose : poses)
        if (pose) pose->gameObject()->SetActive(pose.get() == currentPose.get());
}

}  // namespace Kestrov::Dialogues

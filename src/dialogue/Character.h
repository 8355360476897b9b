#pragma once
// A tutorial character: a figure that slides in at a corner of the screen and speaks in poses. Its
// poses are the CharacterPose children (inactive ones included, in order); at most one is shown.
//
//   Show / Hide   routines: the object activates and plays "Show"; "Hide" plays and it deactivates
//   SetPose       the first pose named so is shown, every other hidden (a name no pose has hides all)

#include <string>
#include <vector>

#include "dialogue/CharacterPose.h"
#include "engine/Life.h"
#include "engine/Routine.h"
#include "kit/ILiveContent.h"

namespace Kestrov::Engine {
class AnimationPlayer;
}

namespace Kestrov::Dialogues {

class Character : public Kit::ILiveContent {
    KESTROV_COMPONENT(Character)
public:
    static constexpr float kSlideSeconds = 0.3f;

    Engine::WeakRef<Engine::AnimationPlayer> animator;
    std::vector<Engine::WeakRef<CharacterPose>> poses;
    Engine::WeakRef<CharacterPose> currentPose;

    Character() = default;
    Character(const Character& other) : Kit::ILiveContent(other) {}

    void Initialize() override;
    Engine::Routine Show();
    Engine::Routine Hide();
    void SetPose(const std::string& poseName);
    // True while "Show" or "Hide" plays.
    bool IsAnimating() const;
    std::vector<std::string> GetAnimationNames() const { return {"Show", "Hide"}; }
};

}  // namespace Kestrov::Dialogues

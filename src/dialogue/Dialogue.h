#pragma once
// A level's tutorial: the "Dialogue" level extension. Its level parameter "actions" holds the script
// (see ActionInfo). Set up with the field, it starts when the level is created, runs its actions
// strictly one after another and then removes itself. While it runs, the session writes no resume
// record.
//
// Run, once the level is created:
//   1. saving off; the canvas shows ("Show")
//   2. every action learns its dialogue and gets OnDialogueStart
//   3. per action A: OnActionStart(A) to all, A's Logic to its end, OnActionComplete(A) to all
//   4. OnDialogueComplete to all; the actions go; the canvas hides ("Hide")
//   5. saving on; the dialogue kills itself
// A dialogue killed while it still holds its actions (the level ended during the tutorial) calls
// OnDialogueComplete on all of them, so their shared pieces go with it.

#include <memory>
#include <string>
#include <vector>

#include "dialogue/ActionInfo.h"
#include "engine/Event.h"
#include "engine/Life.h"
#include "field/ILevelExtension.h"

namespace Kestrov::Engine {
class AnimationPlayer;
class GameObject;
}  // namespace Kestrov::Engine

namespace Kestrov::Dialogues {

class Dialogue : public Field::ILevelExtension {
    KESTROV_COMPONENT(Dialogue)
public:
    static constexpr const char* actionsParameter = "actions";
    static constexpr float kFadeSeconds = 0.2f;  // The canvas's "Show" and "Hide".

    Dialogue() = default;
    // A copy holds no actions and no canvas: each live dialogue reads its own script.
    Dialogue(const Dialogue& other) : Field::ILevelExtension(other) {}

    std::vector<std::unique_ptr<ActionInfo>> actions;
    // Where characters and the speech bubble are placed: under the interface when there is one (so
    // they are drawn over the field in screen units), else under the dialogue.
    Engine::WeakRef<Engine::GameObject> canvas;
    Engine::WeakRef<Engine::AnimationPlayer> animator;

    void Setup(const Level::LevelExtensionInfo& extensionInfo) override;
    // Starts the run (see above); done by the level's creation.
    void Show();
    bool running() const { return running_; }
    std::vector<std::string> GetAnimationNames() const { return {"Show", "Hide"}; }

    void OnKill() override;

private:
    Engine::Routine Run();
    Engine::Connection levelCreated_;
    bool running_ = false;
    bool savingSwitchedOff_ = false;
};

}  // namespace Kestrov::Dialogues

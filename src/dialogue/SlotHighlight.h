#pragma once
// The outline a tutorial draws around cells (through its SlotRenderer), faded in by "Show" and out
// by "Hide"; with `autohide` it goes away after the player's next move.
//
//   Show(slots)  the cells are drawn and faded in (waits); then the auto-hide starts
//   Hide(kill)   fades out and clears the cells when shown; with `kill` the highlight is removed
//                (also when it was hidden already)

#include <vector>

#include "engine/Life.h"
#include "engine/Routine.h"
#include "kit/ILiveContent.h"
#include "kit/int2.h"

namespace Kestrov::Engine {
class AnimationPlayer;
}

namespace Kestrov::Dialogues {

class SlotRenderer;

class SlotHighlight : public Kit::ILiveContent {
    KESTROV_COMPONENT(SlotHighlight)
public:
    static constexpr float kFadeSeconds = 0.2f;

    Engine::WeakRef<SlotRenderer> renderer;
    Engine::WeakRef<Engine::AnimationPlayer> animator;
    bool autohide = true;
    bool hidden = true;

    SlotHighlight() = default;
    SlotHighlight(const SlotHighlight& other) : Kit::ILiveContent(other), autohide(other.autohide) {}

    void Initialize() override;
    Engine::Routine Show(std::vector<Kit::int2> slots);
    Engine::Routine Hide(bool kill);
    bool IsShown() const { return !hidden; }
    void HideAndKill();
    std::vector<std::string> GetAnimationNames() const { return {"Show", "Hide"}; }

private:
    Engine::Routine AutoHide();
};

}  // namespace Kestrov::Dialogues

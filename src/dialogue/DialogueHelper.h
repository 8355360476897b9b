#pragma once
// The pointing hand of a tutorial: it travels over a list of cells, over and over, at 2 scene units
// a second, and (with `autohide`) goes away after the player's next move.
//
//   Show(slots)   stores the cells and starts the travel (and the auto-hide); returns at once
//   Hide          stops the travel, hides the picture and forgets the cells
//   position      the hand's point is its object's position (the picture is offset so the
//                 fingertip is there)

#include <vector>

#include "dialogue/LoopingMode.h"
#include "engine/Life.h"
#include "engine/Routine.h"
#include "kit/ILiveContent.h"
#include "kit/int2.h"

namespace Kestrov::Engine {
class GameObject;
}

namespace Kestrov::Dialogues {

class DialogueHelper : public Kit::ILiveContent {
    KESTROV_COMPONENT(DialogueHelper)
public:
    static constexpr float kSpeed = 2.0f;          // Scene units a second.
    static constexpr float kBlinkSeconds = 0.1f;   // The picture is off this long when shown.

    std::vector<Kit::int2> slots;
    bool autohide = true;
    LoopingMode loopingMode = LoopingMode::Loop;
    Engine::WeakRef<Engine::GameObject> renderer;  // The picture (a child named "Picture", else the object).

    DialogueHelper() = default;
    DialogueHelper(const DialogueHelper& other)
        : Kit::ILiveContent(other), autohide(other.autohide), loopingMode(other.loopingMode) {}

    void Initialize() override;
    void Show(std::vector<Kit::int2> cells);
    void Hide();
    bool pictureShown() const;
    bool animating() const;

private:
    Engine::Routine Animation();
    Engine::Routine AutoHide();
    Engine::Routine MoveTo(Kit::int2 cell);
    void SetPicture(bool shown);

    Engine::RoutineHandle animation_;
    Engine::RoutineHandle autoHide_;
};

}  // namespace Kestrov::Dialogues

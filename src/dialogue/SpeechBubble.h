#pragma once
// The box tutorial characters speak in: a text panel, an arrow that reaches from the speaking pose's
// connector to the panel, and a button over the whole screen that takes one tap per Say.
//
//   Say(text, character)  shows the text; with a character in a pose the arrow points at it, else
//                         the arrow hides; the tap catcher waits for one tap (`clicked`)
//   Show / Hide           routines: activate and play "Show"; play "Hide" and deactivate
//   autoAcknowledge       per world: automatic players (the simulator, --ai) tap the bubble
//                         themselves once it has been read for kReadSeconds of game time

#include <string>

#include "engine/Life.h"
#include "engine/Routine.h"
#include "kit/ILiveContent.h"

namespace Kestrov::Engine {
class AnimationPlayer;
class GameObject;
class TextLabel;
}  // namespace Kestrov::Engine
namespace Kestrov::UI {
class Button;
}

namespace Kestrov::Dialogues {

class Character;

class SpeechBubble : public Kit::ILiveContent {
    KESTROV_COMPONENT(SpeechBubble)
public:
    static constexpr float kReadSeconds = 0.5f;
    static constexpr float kFadeSeconds = 0.2f;
    static constexpr const char* kContinueKey = "dialogue/continue";  // The "tap to continue" line.

    Engine::WeakRef<Engine::AnimationPlayer> animator;
    Engine::WeakRef<Engine::GameObject> panel;  // The box the text sits in; the arrow points at its centre.
    Engine::WeakRef<Engine::GameObject> arrow;
    Engine::WeakRef<Engine::TextLabel> label;
    Engine::WeakRef<UI::Button> clickHandler;
    Engine::WeakRef<Engine::GameObject> arrowConnector;
    bool clicked = false;

    SpeechBubble() = default;
    SpeechBubble(const SpeechBubble& other) : Kit::ILiveContent(other) {}

    static bool& autoAcknowledge();

    void Initialize() override;
    void Say(const std::string& text, Character* character);
    void OnClick();
    Engine::Routine Show();
    Engine::Routine Hide();
    bool IsShown() const;
    bool IsAnimating() const;
    // Whether the bubble waits for its tap.
    bool waiting() const;
    // Whether a speech bubble of this world is shown and waits for its tap.
    static bool AnyWaiting();
    std::vector<std::string> GetAnimationNames() const { return {"Show", "Hide"}; }

protected:
    void Update() override;

private:
    double saidAt_ = 0;  // Game time of the last Say.
};

}  // namespace Kestrov::Dialogues

#pragma once
// Shows on a mute button whether the music is muted: the object's picture becomes `mutedImage` or
// `soundImage`, and its text the phrase of `mutedKey` or `soundKey` (either pair may be left empty).
// It follows the audio component's `mute` every frame, so a toggle from any button shows at once.

#include <string>

#include "engine/Component.h"

namespace Kestrov::UI {

class MuteButtonView : public Engine::Component {
    KESTROV_COMPONENT(MuteButtonView)
public:
    std::string soundImage;
    std::string mutedImage;
    std::string soundKey;
    std::string mutedKey;

    // Brings the picture and the text up to date with the audio component (unmuted without one).
    void Refresh();

protected:
    void OnEnable() override { Refresh(); }
    void Update() override { Refresh(); }
};

}  // namespace Kestrov::UI

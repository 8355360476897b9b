/*
 * Carries the audio component's mute flag over to the object's sprite and to a label found among
 * its children, keeping no copy of the flag, so repeated calls are harmless.
 */
#include "ui/MuteButtonView.h"

#include "engine/GameObject.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"
#include "ui/AudioAssistant.h"
#include "ui/LocalizationAssistant.h"

namespace Kestrov::UI {

void MuteButtonView::Refresh() {
    const AudioAssistant* audio = AudioAssistant::main();
    const bool muted = audio && audio->mute;
    const std::string& image = muted ? mutedImage : soundImage;
    // The picture is assigned only when it differs, so the call made every frame leaves an
    // unchanged sprite alone.
    if (auto* sprite = GetComponent<Engine::Sprite>(); sprite && !image.empty() && sprite->image != image)
        sprite->image = image;
    const std::string& key = muted ? mutedKey : soundKey;
    if (auto* label = gameObject()->GetComponentInChildren<Engine::TextLabel>(); label && !key.empty())
        label->SetText(LocalizationAssistant::Text(key));
}

}  // namespace Kestrov::UI

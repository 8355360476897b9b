#include "app/PlayMusicPlayer.h"

#include "ui/AudioAssistant.h"

namespace Kestrov::App {

void PlayMusicPlayer::PlayMusic(const std::string& track,
                                bool /*crossFade: the audio component always fades*/) {
    if (UI::AudioAssistant* audio = UI::AudioAssistant::main()) audio->PlayMusic(track);
}

}  // namespace Kestrov::App

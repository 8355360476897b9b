#pragma once
// The session flow's music in `kestrov play`: the rule's sound track goes to the audio component,
// which cross-fades to it (a name without a track fades the music out).

#include "session/IMusicPlayer.h"

namespace Kestrov::App {

class PlayMusicPlayer : public Session::IMusicPlayer {
public:
    void PlayMusic(const std::string& track, bool crossFade) override;
};

}  // namespace Kestrov::App

#pragma once
// What the session flow asks of the audio: play a music track, cross-fading from the one playing.
// One player is installed per World; until the audio installs its own, the world holds a
// HeadlessMusicPlayer that records the tracks asked for.

#include <memory>
#include <string>

namespace Kestrov::Session {

class IMusicPlayer {
public:
    virtual ~IMusicPlayer() = default;
    virtual void PlayMusic(const std::string& track, bool crossFade) = 0;

    static IMusicPlayer& main();
    static void Install(std::unique_ptr<IMusicPlayer> player);
};

}  // namespace Kestrov::Session

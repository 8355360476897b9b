#pragma once
// The music player of headless runs: it plays nothing and keeps every track asked for, in order.

#include <string>
#include <vector>

#include "session/IMusicPlayer.h"

namespace Kestrov::Session {

class HeadlessMusicPlayer : public IMusicPlayer {
public:
    void PlayMusic(const std::string& track, bool crossFade) override {
        tracks.push_back(track);
        crossFades.push_back(crossFade);
    }
    std::vector<std::string> tracks;
    std::vector<bool> crossFades;
};

}  // namespace Kestrov::Session

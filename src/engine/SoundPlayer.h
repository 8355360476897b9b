#pragma once
// An audio player on a scene object: one looping or single clip (music) with a volume, plus one-shot
// sounds. The game sets what should sound; the front end takes the one-shots after each frame and
// mixes them; headless, nothing sounds and only the most recent one-shots are kept (so tests can see
// what would have played without the list growing).

#include <deque>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace Kestrov::Engine {

class SoundPlayer : public Component {
    KESTROV_COMPONENT(SoundPlayer)
public:
    struct Shot {
        std::string sound;  // A sound file name under content/sounds, without extension.
        float volume = 1;   // Times the player's volume.
    };
    // One-shots kept when no front end takes them.
    static constexpr size_t kKeptShots = 32;

    std::string clip;   // What `Play` plays (music track or sound name); empty = nothing.
    float volume = 1;   // 0..1.
    bool loop = false;  // Music loops; a single clip does not.

    void Play() { playing_ = true; ++playCount_; }
    void Stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }
    // Increases with each Play, so a front end can tell a restart from the same clip continuing.
    int playCount() const { return playCount_; }

    void PlayOneShot(const std::string& sound, float shotVolume = 1);
    // The one-shots requested since the last take, oldest first.
    std::vector<Shot> TakeShots();
    const std::deque<Shot>& pendingShots() const { return shots_; }

    // The enabled sound players of the current world, in order of enabling.
    static std::vector<SoundPlayer*> all();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::deque<Shot> shots_;
    bool playing_ = false;
    int playCount_ = 0;
};

}  // namespace Kestrov::Engine

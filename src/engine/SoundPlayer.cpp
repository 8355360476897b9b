/*
 * Keeps a list of enabled players in each world, held by weak references, and a bounded queue of
 * one-shots in each player.
 */
#include "engine/SoundPlayer.h"

#include "engine/World.h"

namespace Kestrov::Engine {

namespace {
struct SoundPlayers {
    std::vector<WeakRef<SoundPlayer>> enabled;
};
SoundPlayers& Players() { return World::Current().State<SoundPlayers>(); }
}  // namespace

void SoundPlayer::OnEnable() { Players().enabled.emplace_back(this); }

void SoundPlayer::OnDisable() {
    // Also sweeps out references whose player is gone, which `all` merely skips.
    std::erase_if(Players().enabled, [this](const WeakRef<SoundPlayer>& p) { return !p || p.get() == this; });
}

std::vector<SoundPlayer*> SoundPlayer::all() {
    std::vector<SoundPlayer*> result;
    for (auto& p : Players().enabled)
        if (p) result.push_back(p.get());
    return result;
}

void SoundPlayer::PlayOneShot(const std::string& sound, float shotVolume) {
    // Added first, then trimmed from the front: a 33rd waiting shot pushes out the oldest.
    shots_.push_back(Shot{sound, shotVolume});
    while (shots_.size() > kKeptShots) shots_.pop_front();
}

std::vector<SoundPlayer::Shot> SoundPlayer::TakeShots() {
    std::vector<Shot> taken(shots_.begin(), shots_.end());
    shots_.clear();
    return taken;
}

}  // namespace Kestrov::Engine

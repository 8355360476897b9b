#include "engine/SoundPlayer.h"

namespace Kestrov::Engine {

void SoundPlayer::PlayOneShot(const std::string& sound, float shotVolume) {
    shots_.push_back(Shot{sound, shotVolume});
    while (shots_.size() > kKeptShots) shots_.pop_front();
}

std::vector<SoundPlayer::Shot> SoundPlayer::TakeShots() {
    std::vector<Shot> taken(shots_.begin(), shots_.end());
    shots_.clear();
    return taken;
}

}  // namespace Kestrov::Engine

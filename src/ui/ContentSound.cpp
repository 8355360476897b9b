/*
 * Resolves a content's key through a map built from `clips` at Awake, then starts the sound and
 * any vibration of that key.
 */
#include "ui/ContentSound.h"

#include "engine/GameObject.h"
#include "ui/AudioAssistant.h"
#include "ui/ContentVibration.h"
#include "ui/UISources.h"

namespace Kestrov::UI {

void ContentSound::Awake() {
    map_.clear();
    for (auto& c : clips) map_[c.name] = c.clip;
}

void ContentSound::Play(const std::string& key) {
    if (onlyDuringSession && !UISources::current().SessionIsRunning()) return;
    auto it = map_.find(key);
    // A key without a sound ends here, so a vibration listed under it is not started either.
    if (it == map_.end()) return;
    AudioAssistant::Shot(it->second);
    if (auto* vibration = GetComponent<ContentVibration>(); vibration && vibration->Has(key))
        vibration->Shot(key);
}

std::vector<std::string> ContentSound::GetClipNames() const {
    std::vector<std::string> names;
    for (auto& [key, clip] : map_) names.push_back(key);
    return names;
}

}  // namespace Kestrov::UI

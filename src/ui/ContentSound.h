#pragma once
// The sound companion of a content: turns a key ("Destroying", "Landing") into a sound of the audio
// component, and asks for the vibration of the same key when the content has one.

#include <map>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace Kestrov::UI {

class ContentSound : public Engine::Component {
    KESTROV_COMPONENT(ContentSound)
public:
    struct SoundClip {
        std::string name;  // The key.
        std::string clip;  // Full sound name in AudioAssistant.
    };
    std::vector<SoundClip> clips;
    // When set, the content is silent outside a level session (a chip on a menu preview).
    bool onlyDuringSession = false;

    void Play(const std::string& key);
    std::vector<std::string> GetClipNames() const;

protected:
    void Awake() override;

private:
    std::map<std::string, std::string> map_;
};

}  // namespace Kestrov::UI

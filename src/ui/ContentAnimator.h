#pragma once
// The animation companion of a live content (chip, block, effect): turns short keys ("Destroying",
// "Landing", "Hit") into clips on the object's animation player and lets a routine wait for them.
// Keys without a clip are ignored by every operation. With `ignoreTimeScale` the clips keep running
// while the game clock is stopped.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/AnimationClip.h"
#include "engine/Component.h"

namespace Kestrov::Engine {
class AnimationPlayer;
}

namespace Kestrov::UI {

class ContentAnimator : public Engine::Component {
    KESTROV_COMPONENT(ContentAnimator)
public:
    struct Clip {
        std::string name;                           // The key.
        std::optional<Engine::AnimationClip> clip;  // Without a clip the key is skipped.
    };

    std::vector<Clip> clips;
    bool ignoreTimeScale = false;
    std::string current_clip;

    void Play(const std::string& key);
    // A condition that holds while the key's clip plays (already false for a key without a clip):
    // `co_await WaitWhile(animator->PlayAndWait("Destroying"))`. Safe after the content is gone.
    std::function<bool()> PlayAndWait(const std::string& key);
    void Stop(const std::string& key);
    void Complete(const std::string& key);
    void CompleteAndPlay(const std::string& key);
    bool IsPlaying(const std::string& key) const;
    bool IsPlaying() const;
    std::vector<std::string> GetClipNames() const;

protected:
    void Awake() override;
    void Update() override;

private:
    Engine::AnimationPlayer* player() const;
    const std::string* ClipName(const std::string& key) const;

    std::map<std::string, std::string> keyToClip_;  // Key to the clip's own name on the player.
};

}  // namespace Kestrov::UI

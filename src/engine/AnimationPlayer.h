#pragma once
// Plays animation clips by name on its object. A playing clip advances each frame by the game's
// frame time (or by the unscaled frame time, for players that run while the game is paused) and is
// sampled onto the object; a clip played once stops at its end, sampled at its length. Owners that
// drive a clip themselves (panels, which always use real time) sample it with `Sample`.

#include <string>
#include <vector>

#include "engine/AnimationClip.h"
#include "engine/Component.h"

namespace Kestrov::Engine {

class AnimationPlayer : public Component {
    KESTROV_COMPONENT(AnimationPlayer)
public:
    enum class TimeMode { GameTime, UnscaledTime };

    TimeMode timeMode = TimeMode::GameTime;
    std::string playOnEnable;  // A clip started each time the player is enabled; empty = none.

    void AddClip(AnimationClip clip);  // Replaces a clip of the same name.
    bool HasClip(const std::string& name) const { return Find(name) != nullptr; }
    const AnimationClip* GetClip(const std::string& name) const;
    std::vector<std::string> GetClipNames() const;
    float Length(const std::string& name) const;

    // Starts the clip at time 0 (nothing for an unknown name).
    void Play(const std::string& name);
    void Stop(const std::string& name);
    void Stop();
    bool IsPlaying(const std::string& name) const;
    bool IsPlaying() const;
    // Jumps to the end: samples the clip at its length and stops it.
    void Complete(const std::string& name);

    float GetTime(const std::string& name) const;
    void SetTime(const std::string& name, float time);
    // Writes the clip's values at `time` onto the object without changing what plays.
    void Sample(const std::string& name, float time);
    // Advances the playing clips by `seconds` and samples them (what Update does each frame).
    void Advance(float seconds);

protected:
    void OnEnable() override;
    void Update() override;

private:
    struct State {
        AnimationClip clip;
        float time = 0;
        bool playing = false;
    };
    State* Find(const std::string& name);
    const State* Find(const std::string& name) const;

    std::vector<State> states_;
};

}  // namespace Kestrov::Engine

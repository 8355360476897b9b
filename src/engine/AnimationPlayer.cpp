/*
 * Keeps a list of named clips, each with its own time and playing flag, and moves the playing ones
 * forward. Update picks the frame time and hands it to Advance, which works out each clip's new
 * time and samples the clip onto the object. Several clips can play at once; they are sampled in
 * the order they were added, so the last one wins where they set the same property.
 */
#include "engine/AnimationPlayer.h"

#include <cmath>

#include "engine/World.h"

namespace Kestrov::Engine {

AnimationPlayer::State* AnimationPlayer::Find(const std::string& name) {
    for (auto& s : states_)
        if (s.clip.name == name) return &s;
    return nullptr;
}

const AnimationPlayer::State* AnimationPlayer::Find(const std::string& name) const {
    for (auto& s : states_)
        if (s.clip.name == name) return &s;
    return nullptr;
}

void AnimationPlayer::AddClip(AnimationClip clip) {
    if (State* existing = Find(clip.name)) {
        // Only the clip changes: time and playing flag stay, so a clip replaced while playing goes
        // on from the same time with the new tracks.
        existing->clip = std::move(clip);
        return;
    }
    // Growing the list can move the states, so a pointer from GetClip must not be kept across this
    // call.
    states_.push_back(State{std::move(clip)});
}

const AnimationClip* AnimationPlayer::GetClip(const std::string& name) const {
    const State* s = Find(name);
    return s ? &s->clip : nullptr;
}

std::vector<std::string> AnimationPlayer::GetClipNames() const {
    std::vector<std::string> names;
    for (auto& s : states_) names.push_back(s.clip.name);
    return names;
}

float AnimationPlayer::Length(const std::string& name) const {
    const State* s = Find(name);
    return s ? s->clip.Length() : 0;
}

void AnimationPlayer::Play(const std::string& name) {
    State* s = Find(name);
    if (!s) return;
    s->time = 0;
    s->playing = true;
    // Sampled at once, so the object takes the first pose without waiting for the next Advance.
    s->clip.Sample(gameObject(), 0);
}

void AnimationPlayer::Stop(const std::string& name) {
    if (State* s = Find(name)) s->playing = false;
}

void AnimationPlayer::Stop() {
    for (auto& s : states_) s.playing = false;
}

bool AnimationPlayer::IsPlaying(const std::string& name) const {
    const State* s = Find(name);
    return s && s->playing;
}

bool AnimationPlayer::IsPlaying() const {
    for (auto& s : states_)
        if (s.playing) return true;
    return false;
}

void AnimationPlayer::Complete(const std::string& name) {
    State* s = Find(name);
    if (!s) return;
    s->time = s->clip.Length();
    s->clip.Sample(gameObject(), s->time);
    s->playing = false;
}

float AnimationPlayer::GetTime(const std::string& name) const {
    const State* s = Find(name);
    return s ? s->time : 0;
}

void AnimationPlayer::SetTime(const std::string& name, float time) {
    // Nothing is sampled here; a playing clip shows the new time, plus that frame's step, at the
    // next Advance.
    if (State* s = Find(name)) s->time = time;
}

void AnimationPlayer::Sample(const std::string& name, float time) {
    if (State* s = Find(name)) s->clip.Sample(gameObject(), time);
}

void AnimationPlayer::Advance(float seconds) {
    for (auto& s : states_) {
        if (!s.playing) continue;
        const float length = s.clip.Length();
        s.time += seconds;
        if (s.time >= length) {
            if (s.clip.wrap == AnimationClip::Wrap::Loop && length > 0) {
                // The overshoot carries into the next round: with length 2, 1.9 plus 0.3 gives
                // 2.2, then 0.2. The check above keeps a zero length out of fmod, which would give
                // NaN.
                s.time = std::fmod(s.time, length);
            } else {
                s.time = length;
                s.playing = false;
            }
        }
        s.clip.Sample(gameObject(), s.time);
    }
}

void AnimationPlayer::OnEnable() {
    if (!playOnEnable.empty()) Play(playOnEnable);
}

void AnimationPlayer::Update() {
    const Clock& clock = World::Current().clock();
    Advance(timeMode == TimeMode::UnscaledTime ? clock.unscaledDeltaTime() : clock.deltaTime());
}

}  // namespace Kestrov::Engine

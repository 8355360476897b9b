/*
 * Maps short keys to clip names and forwards requests to the object's animation player. Awake
 * fills the map and registers the clips, so until it has run every key counts as unknown.
 * `current_clip` remembers a key, not a clip name; CompleteAndPlay finishes that clip, and Update
 * moves it while the game clock stands still.
 */
#include "ui/ContentAnimator.h"

#include "engine/AnimationPlayer.h"
#include "engine/World.h"

namespace Kestrov::UI {

Engine::AnimationPlayer* ContentAnimator::player() const { return GetComponent<Engine::AnimationPlayer>(); }

void ContentAnimator::Awake() {
    Engine::AnimationPlayer* p = player();
    if (!p) p = gameObject()->AddComponent<Engine::AnimationPlayer>();
    keyToClip_.clear();
    for (auto& entry : clips) {
        if (!entry.clip) continue;
        // For a repeated key the last entry wins in the map, though each entry's clip is still
        // added to the player.
        keyToClip_[entry.name] = entry.clip->name;
        p->AddClip(*entry.clip);
    }
}

const std::string* ContentAnimator::ClipName(const std::string& key) const {
    auto it = keyToClip_.find(key);
    return it == keyToClip_.end() ? nullptr : &it->second;
}

void ContentAnimator::Play(const std::string& key) {
    const std::string* clip = ClipName(key);
    Engine::AnimationPlayer* p = player();
    if (!clip || !p) return;
    current_clip = key;
    p->Play(*clip);
}

std::function<bool()> ContentAnimator::PlayAndWait(const std::string& key) {
    const std::string* clip = ClipName(key);
    if (!clip) return [] { return false; };
    Play(key);
    // The condition captures a weak reference and a copy of the clip name, not `this` or the
    // pointer into the map, so it can outlive this component. Once the player is gone it returns
    // false and the wait ends.
    Engine::WeakRef<Engine::AnimationPlayer> p(player());
    std::string name = *clip;
    return [p, name] { return p && p->IsPlaying(name); };
}

void ContentAnimator::Stop(const std::string& key) {
    const std::string* clip = ClipName(key);
    if (!clip) return;
    if (Engine::AnimationPlayer* p = player()) p->Stop(*clip);
    current_clip.clear();
}

void ContentAnimator::Complete(const std::string& key) {
    const std::string* clip = ClipName(key);
    if (!clip) return;
    if (Engine::AnimationPlayer* p = player()) p->Complete(*clip);
}

void ContentAnimator::CompleteAndPlay(const std::string& key) {
    // Has to come before Play, which overwrites `current_clip`. The key stays set when a clip runs
    // out by itself, so this may also complete one that has already ended.
    if (!current_clip.empty()) Complete(current_clip);
    Play(key);
}

bool ContentAnimator::IsPlaying(const std::string& key) const {
    const std::string* clip = ClipName(key);
    Engine::AnimationPlayer* p = player();
    return clip && p && p->IsPlaying(*clip);
}

bool ContentAnimator::IsPlaying() const {
    Engine::AnimationPlayer* p = player();
    return p && p->IsPlaying();
}

std::vector<std::string> ContentAnimator::GetClipNames() const {
    std::vector<std::string> names;
    for (auto& [key, clip] : keyToClip_) names.push_back(key);
    return names;
}

void ContentAnimator::Update() {
    const Engine::Clock& clock = Engine::World::Current().clock();
    // At a scale of 0.5 the player still advances by itself at half speed; adding real time here
    // as well would move the clip twice in a frame.
    if (!ignoreTimeScale || clock.timeScale() != 0 || current_clip.empty()) return;
    const std::string* clip = ClipName(current_clip);
    Engine::AnimationPlayer* p = player();
    // The player itself advances by game time, which is 0 now; move the current clip on real time.
    if (clip && p && p->IsPlaying(*clip)) p->Advance(clock.unscaledDeltaTime());
}

}  // namespace Kestrov::UI

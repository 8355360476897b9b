/*
 * Turns key frames into values and writes them onto a tree of objects. Sample goes through the
 * tracks in order, finds each target from its path, asks Evaluate for the value and stores it. No
 * time is kept between calls, so the caller decides when to sample. Where two tracks set the same
 * property of one object, the later track wins.
 */
#include "engine/AnimationClip.h"

#include <algorithm>

#include "engine/CanvasGroup.h"
#include "engine/GameObject.h"

namespace Kestrov::Engine {

namespace {
float Shape(float t, AnimationKey::Ease ease) {
    switch (ease) {
        case AnimationKey::Ease::Linear: return t;
        case AnimationKey::Ease::In: return t * t;
        case AnimationKey::Ease::Out: return 1 - (1 - t) * (1 - t);
        case AnimationKey::Ease::InOut: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    }
    return t;
}

// Each pass steps down one name: "Panel/Button" finds Panel, then Button under it. A missing child
// makes `current` null, which ends the walk.
GameObject* FindPath(GameObject* root, const std::string& path) {
    GameObject* current = root;
    size_t start = 0;
    while (current && start < path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        current = current->FindChild(std::string_view(path).substr(start, slash - start));
        start = slash + 1;
    }
    return current;
}
}  // namespace

Vector3 AnimationTrack::Evaluate(float time) const {
    if (keys.empty()) return {};
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The checks above leave a time strictly between the first and last key, so `next` is neither
    // the first key nor the end, and `previous` is valid.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const AnimationKey& key) { return t < key.time; });
    auto previous = next - 1;
    const float span = next->time - previous->time;
    // The arriving key's ease shapes the share: InOut from 1 s to 3 s, at 1.5 s, turns 0.25 into 2
    // * 0.25 * 0.25 = 0.125 of the way.
    const float t = span > 0 ? Shape((time - previous->time) / span, next->ease) : 1;
    return previous->value + (next->value - previous->value) * t;
}

float AnimationClip::Length() const {
    // A positive length wins even when keys lie beyond it.
    if (length > 0) return length;
    float last = 0;
    for (auto& track : tracks)
        if (!track.keys.empty()) last = std::max(last, track.keys.back().time);
    return last;
}

void AnimationClip::Sample(GameObject* root, float time) const {
    if (!root) return;
    for (auto& track : tracks) {
        GameObject* target = track.path.empty() ? root : FindPath(root, track.path);
        if (!target || track.keys.empty()) continue;
        const Vector3 value = track.Evaluate(time);
        switch (track.property) {
            case AnimationTrack::Property::Position:
                target->localPosition = {value.x, value.y, target->localPosition.z};
                target->NotifyPositionSet();
                break;
            case AnimationTrack::Property::Scale:
                target->localScale = {value.x, value.y, target->localScale.z};
                break;
            case AnimationTrack::Property::Rotation: target->localRotation = value.x; break;
            case AnimationTrack::Property::Alpha: {
                auto* group = target->GetComponent<CanvasGroup>();
                // The first fade of an object without a group adds one, which later samples then
                // find.
                if (!group) group = target->AddComponent<CanvasGroup>();
                group->alpha = value.x;
                break;
            }
        }
    }
}

}  // namespace Kestrov::Engine

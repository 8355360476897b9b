#pragma once
// Animation clips as data: tracks of key frames for the position, scale, rotation or fade of an
// object in the animated tree, sampled at a time in seconds. Values between keys are interpolated
// (linear or eased); before the first key the first value holds, after the last key the last one.

#include <string>
#include <vector>

#include "engine/Math.h"

namespace Kestrov::Engine {

class GameObject;

struct AnimationKey {
    enum class Ease { Linear, In, Out, InOut };
    float time = 0;   // Seconds from the clip's start.
    Vector3 value;    // Position/scale use x, y (z kept); rotation and alpha use x.
    Ease ease = Ease::Linear;  // How the stretch from the previous key to this one is shaped.
};

struct AnimationTrack {
    enum class Property { Position, Scale, Rotation, Alpha };
    std::string path;  // Child path from the animated object ("Panel/Button"); empty = the object itself.
    Property property = Property::Scale;
    std::vector<AnimationKey> keys;  // Sorted by time.

    Vector3 Evaluate(float time) const;
};

struct AnimationClip {
    enum class Wrap { Once, Loop };
    std::string name;
    float length = 0;  // Seconds; at least the time of the last key.
    Wrap wrap = Wrap::Once;
    std::vector<AnimationTrack> tracks;

    // Writes every track's value at `time` onto `root` and its children (a missing child is skipped).
    void Sample(GameObject* root, float time) const;
    // The length, or the last key's time when the length was left at 0.
    float Length() const;
};

}  // namespace Kestrov::Engine

#pragma once
// One counted item of a goal on screen: the number (or time) shown, the point collection effects
// fly to, and the "Complete" state. The front end draws `counter` while `counterVisible` is set;
// headless, the values are all there is.

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Life.h"
#include "level/ItemColor.h"

namespace Kestrov::Field {
class IContentAnimator;
}

namespace Kestrov::Session {

class ILevelGoal;

class TargetCounter : public Engine::Component {
    KESTROV_COMPONENT(TargetCounter)
public:
    static constexpr const char* kCompleteClip = "Complete";

    std::string counter;         // The label's text.
    bool counterVisible = true;  // Hidden once complete.
    Engine::WeakRef<Engine::GameObject>
        nodeTarget;  // Where collection effects fly to; the counter's object when unset.
    Engine::WeakRef<Field::IContentAnimator> animator;
    Engine::WeakRef<ILevelGoal> mode;  // The goal that owns the counter.
    bool complete = false;
    std::string lastClip;  // The clip played last (also without an animation player), for the front end.

    void SetGoal(ILevelGoal* goal);
    void ShowValue(const std::string& text);
    // Marks the item done: hides the label and plays "Complete".
    void Complete();
    static std::vector<std::string> GetAnimationNames() { return {kCompleteClip}; }
    // The object collection effects aim at.
    Engine::GameObject* Target() const;

    // A counter from the named prototype (a plain copy), or a bare one when there is no such
    // prototype, so goals count the same headless and without presentation assets.
    template <class T = TargetCounter>
    static T* Make(const std::string& prototypeName);

protected:
    void Awake() override;
};

// A counter for one colour: setting the colour repaints the counter's pictures (presentation).
class TargetCounterColor : public TargetCounter {
    KESTROV_COMPONENT(TargetCounterColor)
public:
    Level::ItemColor color = Level::ItemColor::Unknown;
    void SetColor(Level::ItemColor value) { color = value; }
};

}  // namespace Kestrov::Session

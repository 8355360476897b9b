#pragma once
// One counted item of a goal on screen: the number (or time) shown, the point collection effects
// fly to, and the "Complete" state. The value is kept in `counter` (headless, that is all there is)
// and written into `label` when the counter's scene data has one; completing hides the label and
// shows `check` (a tick) when there is one. `picture` is what the counter shows is collected.

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Life.h"
#include "level/ItemColor.h"

namespace Kestrov::Engine {
class Sprite;
class TextLabel;
}  // namespace Kestrov::Engine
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

    // Presentation, set by the counter's prototype (all optional; copies point at their own parts).
    Engine::WeakRef<Engine::TextLabel> label;   // Shows `counter`.
    Engine::WeakRef<Engine::Sprite> picture;    // What is collected.
    Engine::WeakRef<Engine::GameObject> check;  // Shown (activated) once complete.

    void SetGoal(ILevelGoal* goal);
    void ShowValue(const std::string& text);
    // Marks the item done: hides the label, shows the tick and plays "Complete".
    void Complete();
    static std::vector<std::string> GetAnimationNames() { return {kCompleteClip}; }
    // The object collection effects aim at.
    Engine::GameObject* Target() const;
    void RemapReferences(const Engine::CloneMap& map) override;

    // A counter from the named prototype (a plain copy), or a bare one when there is no such
    // prototype, so goals count the same headless and without presentation assets.
    template <class T = TargetCounter>
    static T* Make(const std::string& prototypeName);

protected:
    void Awake() override;
};

// A counter for one colour: setting the colour repaints the counter's picture in that colour. The
// picture of a colour is the image `colorImagePrefix` + the colour's name ("Chip" gives "ChipRed");
// without a prefix, or for a colour that is not physical, the picture stays as it is.
class TargetCounterColor : public TargetCounter {
    KESTROV_COMPONENT(TargetCounterColor)
public:
    Level::ItemColor color = Level::ItemColor::Unknown;
    std::string colorImagePrefix;  // Prototype field; empty: the picture is not repainted.
    void SetColor(Level::ItemColor value);
};

}  // namespace Kestrov::Session

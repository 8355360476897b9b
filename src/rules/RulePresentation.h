#pragma once
// What the rules ask of the screen and the speakers: sounds by name, the field camera, and texts by
// key. One presentation is installed per World (`RulePresentation::main()`); until the front end
// installs its own, the world holds a `HeadlessRulePresentation` that records the requests and whose
// camera arrives at once.

#include <memory>
#include <string>

#include "engine/Math.h"

namespace Kestrov::Rules {

class RulePresentation {
public:
    virtual ~RulePresentation() = default;

    virtual void PlaySound(const std::string& name) = 0;
    // Puts the camera at a scene position with an orthographic size (half the visible height).
    virtual void PlaceCamera(Engine::Vector2 position, float size) = 0;
    // Starts moving the camera onto the active window at `speed` scene units per second.
    virtual void ShowField(float speed) = 0;
    // Starts moving the camera off the field.
    virtual void HideField() = 0;
    virtual bool IsCameraMoving() const = 0;
    // The text of a language key in the current language.
    virtual std::string Localize(const std::string& key) const = 0;

    static RulePresentation& main();
    static void Install(std::unique_ptr<RulePresentation> presentation);
};

}  // namespace Kestrov::Rules

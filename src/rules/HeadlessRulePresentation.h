#pragma once
// A presentation without a screen: it records the sounds and camera requests and returns language
// keys as their own texts, so tests can read what the rule showed and played.

#include <string>
#include <vector>

#include "rules/RulePresentation.h"

namespace Kestrov::Rules {

class HeadlessRulePresentation : public RulePresentation {
public:
    void PlaySound(const std::string& name) override { sounds.push_back(name); }
    void PlaceCamera(Engine::Vector2 position, float size) override {
        cameraPosition = position;
        cameraSize = size;
        camera.push_back("Place");
    }
    void ShowField(float /*speed*/) override { camera.push_back("ShowField"); }
    void HideField() override { camera.push_back("HideField"); }
    bool IsCameraMoving() const override { return false; }
    std::string Localize(const std::string& key) const override { return key; }

    std::vector<std::string> sounds;
    std::vector<std::string> camera;
    Engine::Vector2 cameraPosition;
    float cameraSize = 0;
};

}  // namespace Kestrov::Rules

#pragma once
// Three stars lit by threshold: from the current session's score, or from the player's best score on
// the selected level.

#include "engine/Component.h"
#include "engine/Life.h"

namespace Kestrov::Engine {
class GameObject;
}

namespace Kestrov::UI {

class ScoreStar : public Engine::Component {
    KESTROV_COMPONENT(ScoreStar)
public:
    bool fromCurrentScore = true;
    Engine::WeakRef<Engine::GameObject> star1;
    Engine::WeakRef<Engine::GameObject> star2;
    Engine::WeakRef<Engine::GameObject> star3;
    bool filled = false;

    void Refresh();

protected:
    void OnEnable() override { Refresh(); }
    void RemapReferences(const Engine::CloneMap& map) override;
};

}  // namespace Kestrov::UI

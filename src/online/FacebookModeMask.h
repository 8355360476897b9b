#pragma once
// Shows, hides or locks scene objects by connection state: v = (Online.mode == targetMode) XOR
// negative, applied to `targets` (or, with `allChild`, every child of its own object) when it starts,
// whenever it is enabled and on every item counter refresh. `Deactivate` shows an object while v
// holds and hides it otherwise; `LockButton` makes its buttons pressable or not. While the game is
// `Disabled` (no server), a mask for another mode removes its targets and itself.

#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Life.h"
#include "online/FacebookMode.h"

namespace Kestrov::Engine {
class GameObject;
}

namespace Kestrov::Online {

class FacebookModeMask : public Engine::Component {
    KESTROV_COMPONENT(FacebookModeMask)
public:
    enum class ComparisonAction { Deactivate = 0, LockButton = 1 };

    FacebookModeMask() = default;
    FacebookModeMask(const FacebookModeMask& other)
        : Engine::Component(other),
          targetMode(other.targetMode),
          action(other.action),
          negative(other.negative),
          allChild(other.allChild),
          targets(other.targets) {}

    FacebookMode targetMode = FacebookMode::Online;
    ComparisonAction action = ComparisonAction::Deactivate;
    bool negative = false;
    bool allChild = false;
    std::vector<Engine::WeakRef<Engine::GameObject>> targets;

    void Apply();
    void RemapReferences(const Engine::CloneMap& map) override;

protected:
    void Awake() override;
    void OnEnable() override { Apply(); }
    void Start() override { Apply(); }
    void OnDestroy() override { listener_.Disconnect(); }

private:
    Engine::ScopedConnection listener_;
};

}  // namespace Kestrov::Online

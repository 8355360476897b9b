#pragma once
// The goal panel of the field page: one counter per counted item of every goal of the current
// session, kept up to date by the goals.

#include <vector>

#include "engine/Component.h"

namespace Kestrov::Session {

class ILevelGoal;
class TargetCounter;

class TargetPanel : public Engine::Component {
    KESTROV_COMPONENT(TargetPanel)
public:
    // Rebuilds the panel: removes its children, then takes every goal's counters, subscribes them,
    // shows their values and places them under the panel.
    void OnShow();
    std::vector<TargetCounter*> Counters() const;

    // The live goals of the current session, in the design's order.
    static std::vector<ILevelGoal*> SessionGoals();
    // Places counters under a panel object at local position zero and unit scale.
    static void Place(Engine::GameObject* panel, const std::vector<TargetCounter*>& counters);
    static void Clear(Engine::GameObject* panel);
};

}  // namespace Kestrov::Session

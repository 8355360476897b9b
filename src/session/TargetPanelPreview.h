#pragma once
// The goals shown before a level starts (the level popup) and in the result popups: for Current,
// the state of the current session's goals; otherwise what the selected design asks (Target) or
// every goal shown as done (Complete).

#include <vector>

#include "engine/Component.h"
#include "session/ILevelGoal.h"

namespace Kestrov::Session {

class TargetCounter;

class TargetPanelPreview : public Engine::Component {
    KESTROV_COMPONENT(TargetPanelPreview)
public:
    ILevelGoal::PreviewType type = ILevelGoal::PreviewType::Target;

    void OnShow();
    std::vector<TargetCounter*> Counters() const;
};

}  // namespace Kestrov::Session

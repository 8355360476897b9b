#pragma once
// The goals shown before a level starts (the level popup) and in the result popups: for Current,
// the state of the current session's goals; otherwise what the selected design asks (Target) or
// every goal shown as done (Complete). Rebuilt when shown (enabled) and when another design is
// selected (or another session runs) while it is shown; laid out as the play panel's row.

#include <memory>
#include <vector>

#include "engine/Component.h"
#include "session/ILevelGoal.h"
#include "session/TargetPanel.h"

namespace Kestrov::Session {

class TargetCounter;

class TargetPanelPreview : public Engine::Component {
    KESTROV_COMPONENT(TargetPanelPreview)
public:
    ILevelGoal::PreviewType type = ILevelGoal::PreviewType::Target;
    TargetPanel::Row row;

    void OnShow();
    std::vector<TargetCounter*> Counters() const;

protected:
    void OnEnable() override { OnShow(); }
    void Update() override;

private:
    std::weak_ptr<const void> builtFor_;  // The design (or session) shown.
};

}  // namespace Kestrov::Session

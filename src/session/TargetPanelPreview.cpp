#include "session/TargetPanelPreview.h"

#include "kit/Content.h"
#include "level/LevelDesign.h"
#include "session/SessionInfo.h"
#include "session/TargetCounter.h"
#include "session/TargetPanel.h"

namespace Kestrov::Session {

void TargetPanelPreview::OnShow() {
    TargetPanel::Clear(gameObject());
    if (type == ILevelGoal::PreviewType::Current) {
        SessionInfo* session = SessionInfo::current();
        if (!session || !session->hasDesign()) return;
        for (ILevelGoal* goal : TargetPanel::SessionGoals()) {
            const Level::LevelGoalInfo& goalInfo = goal->info;
            TargetPanel::Place(gameObject(),
                               goal->GetPreviewCounters(goal, session->design(), goalInfo, type));
        }
        return;
    }
    std::shared_ptr<Level::LevelDesign> design = Level::LevelDesign::selected();
    if (!design) return;
    // Registered goal prototypes the design uses, in registry order; the first entry naming a
    // prototype gives its parameters.
    for (ILevelGoal* prototype : Kit::Content::GetPrototypeList<ILevelGoal>()) {
        const std::string name = prototype->gameObject()->name();
        for (const auto& goalInfo : design->goals) {
            if (goalInfo.type != name) continue;
            TargetPanel::Place(gameObject(),
                               prototype->GetPreviewCounters(prototype, *design, goalInfo, type));
            break;
        }
    }
}

std::vector<TargetCounter*> TargetPanelPreview::Counters() const {
    std::vector<TargetCounter*> result;
    for (Engine::GameObject* child : gameObject()->children())
        if (auto* c = child->GetComponent<TargetCounter>(); c && child->exists()) result.push_back(c);
    return result;
}

}  // namespace Kestrov::Session

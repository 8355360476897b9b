#include "session/TargetPanel.h"

#include "kit/ILiveContent.h"
#include "session/ILevelGoal.h"
#include "session/SessionInfo.h"
#include "session/TargetCounter.h"

namespace Kestrov::Session {

std::vector<ILevelGoal*> TargetPanel::SessionGoals() {
    std::vector<ILevelGoal*> result;
    SessionInfo* session = SessionInfo::current();
    if (!session) return result;
    for (const auto& ref : session->GetGoals())
        if (ILevelGoal* goal = ref.get(); goal && goal->exists()) result.push_back(goal);
    return result;
}

void TargetPanel::Clear(Engine::GameObject* panel) {
    for (Engine::GameObject* child : panel->children()) Engine::GameObject::Destroy(child);
}

void TargetPanel::Place(Engine::GameObject* panel, const std::vector<TargetCounter*>& counters) {
    for (TargetCounter* c : counters) {
        Engine::GameObject* object = c->gameObject();
        object->SetParent(panel);
        object->localPosition = {};
        object->localScale = Engine::Vector3::One();
    }
}

void TargetPanel::OnShow() {
    Clear(gameObject());
    SessionInfo* session = SessionInfo::current();
    if (!session) return;
    for (ILevelGoal* goal : SessionGoals()) {
        std::vector<TargetCounter*> made = goal->GetCurrentCounters(*session);
        for (TargetCounter* c : made) goal->SubsribeToUpdate(c);
        goal->ForceUpdateCounters();
        Place(gameObject(), made);
    }
}

std::vector<TargetCounter*> TargetPanel::Counters() const {
    std::vector<TargetCounter*> result;
    for (Engine::GameObject* child : gameObject()->children())
        if (auto* c = child->GetComponent<TargetCounter>(); c && child->exists()) result.push_back(c);
    return result;
}

}  // namespace Kestrov::Session

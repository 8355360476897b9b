/*
 * Keeps one set of goal counters in step with the current session. OnShow clears the panel, asks
 * each live goal for counters, subscribes and fills them, then places and arranges them all
 * together. Update compares the session and goal count remembered by OnShow with the present ones
 * and rebuilds on a difference.
 */
#include "session/TargetPanel.h"

#include <algorithm>

#include "kit/ILiveContent.h"
#include "session/ILevelGoal.h"
#include "session/SessionInfo.h"
#include "session/TargetCounter.h"

namespace Kestrov::Session {

std::vector<ILevelGoal*> TargetPanel::SessionGoals() {
    std::vector<ILevelGoal*> result;
    SessionInfo* session = SessionInfo::current();
    if (!session) return result;
    // The session's references can be empty, so null goals and goals that no longer exist are left
    // out. Update's goal count relies on this same filter.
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

void TargetPanel::Arrange(const std::vector<TargetCounter*>& counters, Row row) {
    // Returning here leaves the zero position and unit scale that Place gave, so Place has to run
    // before Arrange.
    if (row.spacing <= 0 || counters.empty()) return;
    const size_t total = counters.size();
    const size_t perLine = row.perLine > 0 ? std::min(total, static_cast<size_t>(row.perLine)) : total;
    // Rounds up. Example: 5 counters, perLine 3, spacing 100, width 240, lineSpacing 80 give 2
    // lines, natural 300, scale 0.8 and step 80. The first line has x -80, 0, 80 at y 40; the
    // second holds two, at x -40 and 40, y -40.
    const size_t lines = (total + perLine - 1) / perLine;
    const float natural = static_cast<float>(perLine) * row.spacing;
    const float scale = row.width > 0 && natural > row.width ? row.width / natural : 1.0f;
    const float step = row.spacing * scale;
    for (size_t i = 0; i < total; ++i) {
        const size_t line = i / perLine;
        const float inLine = static_cast<float>(std::min(perLine, total - line * perLine));
        const float index = static_cast<float>(i % perLine);
        Engine::GameObject* object = counters[i]->gameObject();
        object->localPosition = {
            (index - (inLine - 1) / 2) * step,
            (static_cast<float>(lines - 1) / 2 - static_cast<float>(line)) * row.lineSpacing, 0};
        object->localScale = {scale, scale, 1};
    }
}

void TargetPanel::OnShow() {
    Clear(gameObject());
    std::shared_ptr<SessionInfo> session = SessionInfo::currentShared();
    // Stored even when null: Update then finds null equal to null and does not rebuild on every
    // frame while there is no session.
    builtFor_ = session;
    builtGoals_ = 0;
    if (!session) return;
    std::vector<TargetCounter*> all;
    for (ILevelGoal* goal : SessionGoals()) {
        std::vector<TargetCounter*> made = goal->GetCurrentCounters(*session);
        // Subscribing comes before ForceUpdateCounters, because counters from GetCurrentCounters
        // may carry no value yet and get their first one through that update.
        for (TargetCounter* c : made) goal->SubsribeToUpdate(c);
        goal->ForceUpdateCounters();
        Place(gameObject(), made);
        all.insert(all.end(), made.begin(), made.end());
        // Counts goals, not counters, since a goal may return several; Update compares it with the
        // size of SessionGoals().
        ++builtGoals_;
    }
    Arrange(all, row);
}

void TargetPanel::Update() {
    // Pages may show the field before the session's goals exist, and a restart brings a new session
    // while the page stays up.
    std::shared_ptr<SessionInfo> session = SessionInfo::currentShared();
    if (session != builtFor_.lock() || (session && SessionGoals().size() != builtGoals_)) OnShow();
}

std::vector<TargetCounter*> TargetPanel::Counters() const {
    std::vector<TargetCounter*> result;
    for (Engine::GameObject* child : gameObject()->children())
        if (auto* c = child->GetComponent<TargetCounter>(); c && child->exists()) result.push_back(c);
    return result;
}

}  // namespace Kestrov::Session

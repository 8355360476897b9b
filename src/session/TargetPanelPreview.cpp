/*
 * Fills a panel with goal counters outside of play. For Current it asks the running session's
 * goals to show their state; for the other types it asks registered goal prototypes to present the
 * selected design's entries. Both paths end in TargetPanel's Place and Arrange, and Update
 * rebuilds when the source object is no longer the one remembered.
 */
#include "session/TargetPanelPreview.h"

#include "kit/Content.h"
#include "level/LevelDesign.h"
#include "session/SessionInfo.h"
#include "session/TargetCounter.h"

namespace Kestrov::Session {

namespace {
// What a preview of the given type shows: the running session, or the selected design.
std::shared_ptr<const void> Source(ILevelGoal::PreviewType type) {
    // Both kinds of source are returned as a pointer to const void, so one weak reference can
    // remember either and Update can compare them by identity.
    if (type == ILevelGoal::PreviewType::Current) return SessionInfo::currentShared();
    return Level::LevelDesign::selected();
}
}  // namespace

void TargetPanelPreview::OnShow() {
    TargetPanel::Clear(gameObject());
    // Set before the early returns below, so a missing source is remembered as null and does not
    // cause a rebuild on every frame.
    builtFor_ = Source(type);
    std::vector<TargetCounter*> all;
    auto place = [this, &all](const std::vector<TargetCounter*>& made) {
        TargetPanel::Place(gameObject(), made);
        all.insert(all.end(), made.begin(), made.end());
    };
    if (type == ILevelGoal::PreviewType::Current) {
        SessionInfo* session = SessionInfo::current();
        if (!session || !session->hasDesign()) return;
        for (ILevelGoal* goal : TargetPanel::SessionGoals()) {
            const Level::LevelGoalInfo& goalInfo = goal->info;
            place(goal->GetPreviewCounters(goal, session->design(), goalInfo, type));
        }
        TargetPanel::Arrange(all, row);
        return;
    }
    std::shared_ptr<Level::LevelDesign> design = Level::LevelDesign::selected();
    if (!design) return;
    // Registered goal prototypes the design uses, in registry order; the first entry naming a
    // prototype gives its parameters.
    for (ILevelGoal* prototype : Kit::Content::GetPrototypeList<ILevelGoal>()) {
        const std::string name = prototype->gameObject()->name();
        for (const auto& goalInfo : design->goals) {
            // Entries are matched on the prototype object's name, not on its TypeName. An entry
            // whose type matches no registered prototype adds no counter.
            if (goalInfo.type != name) continue;
            place(prototype->GetPreviewCounters(prototype, *design, goalInfo, type));
            break;
        }
    }
    TargetPanel::Arrange(all, row);
}

void TargetPanelPreview::Update() {
    if (Source(type) != builtFor_.lock()) OnShow();
}

std::vector<TargetCounter*> TargetPanelPreview::Counters() const {
    std::vector<TargetCounter*> result;
    for (Engine::GameObject* child : gameObject()->children())
        if (auto* c = child->GetComponent<TargetCounter>(); c && child->exists()) result.push_back(c);
    return result;
}

}  // namespace Kestrov::Session

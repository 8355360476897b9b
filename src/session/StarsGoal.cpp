/*
 * Treats the third star as a level goal. Completion is judged on every call from the current
 * session's score and its design's threshold, so the goal stores no progress of its own. Counters
 * made here are handed back to the caller, and ShowValue fills them later with either the finished
 * state or the stars still missing.
 */
#include "session/StarsGoal.h"

#include "field/ISlotContent.h"
#include "field/Slot.h"
#include "level/Project.h"
#include "session/SessionInfo.h"
#include "session/TargetCounter.h"

namespace Kestrov::Session {

bool StarsGoal::IsComplete() {
    const SessionInfo* session = SessionInfo::current();
    // Tested left to right, so the design is read only once a session with a design is known to
    // exist. Without one the goal counts as not complete.
    return session && session->hasDesign() && session->GetScore() >= session->design().thirdStarScore;
}

Engine::Event<>* StarsGoal::GetControlEvent() { return &Level::Project::onReachedTheStar(); }

std::vector<TargetCounter*> StarsGoal::GetCurrentCounters(SessionInfo&) {
    TargetCounter* made = TargetCounter::Make(counter);
    made->SetGoal(this);
    return {made};
}

std::vector<TargetCounter*> StarsGoal::GetPreviewCounters(ILevelGoal* goal, const Level::LevelDesign&,
                                                          const Level::LevelGoalInfo&, PreviewType type) {
    TargetCounter* made = TargetCounter::Make(counter);
    switch (type) {
        case PreviewType::Target:
            made->ShowValue("3");
            break;
        case PreviewType::Complete:
            made->Complete();
            break;
        case PreviewType::Current:
            if (goal) goal->ShowValue(made);
            break;
    }
    return {made};
}

void StarsGoal::ShowValue(TargetCounter* target) {
    if (IsComplete()) {
        target->Complete();
        return;
    }
    const SessionInfo* session = SessionInfo::current();
    if (session && session->isPlaying) {
        // Completion has already returned above. With one star earned this shows 3 - 1 = 2.
        target->ShowValue(std::to_string(3 - session->GetStarCount()));
    } else {
        target->ShowValue("3");
    }
}

int StarsGoal::GetAssess(const Field::Slot* slot) const {
    if (!slot) return 0;
    int result = 0;
    for (Field::ISlotContent* content : slot->Content()) result += DestroyReward(content);
    return result;
}

}  // namespace Kestrov::Session

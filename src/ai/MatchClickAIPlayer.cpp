#include "ai/MatchClickAIPlayer.h"

#include "session/ILevelGoal.h"
#include "session/SessionInfo.h"

namespace Kestrov::AI {

bool MatchClickAIPlayer::IsSuitableFor(const Session::SessionInfo& /*session*/) const {
    // Suits sessions of the click rule, which this build does not have.
    return false;
}

std::optional<size_t> MatchClickAIPlayer::SelectBest(const std::vector<Group>& groups,
                                                     const Session::SessionInfo& session) {
    std::vector<Session::ILevelGoal*> open;
    for (const auto& reference : session.GetGoals())
        if (Session::ILevelGoal* goal = reference.get(); goal && !goal->IsComplete()) open.push_back(goal);
    std::vector<int> values;
    values.reserve(groups.size());
    for (const Group& group : groups) {
        int value = 0;
        for (const Field::Slot* slot : group)
            for (Session::ILevelGoal* goal : open) value += goal->GetAssess(slot);
        values.push_back(value);
    }
    return Largest(values);
}

Engine::Routine MatchClickAIPlayer::Work(Session::SessionInfo& /*session*/) {
    // Never started: IsSuitableFor suits no session until the click rule exists.
    co_return;
}

}  // namespace Kestrov::AI

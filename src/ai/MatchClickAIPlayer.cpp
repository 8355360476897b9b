#include "ai/MatchClickAIPlayer.h"

#include "field/Slot.h"
#include "rules/MatchClickRule.h"
#include "session/ILevelGoal.h"
#include "session/SessionInfo.h"

namespace Kestrov::AI {

bool MatchClickAIPlayer::IsSuitableFor(const Session::SessionInfo& session) const {
    return dynamic_cast<const Rules::MatchClickRule*>(session.rule()) != nullptr;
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

Field::Slot* MatchClickAIPlayer::FirstBomb() {
    for (Field::Slot* slot : Field::Slot::allActive())
        if (Rules::MatchClickRule::IsBomb(slot->GetCurrentContent())) return slot;
    return nullptr;
}

Engine::Routine MatchClickAIPlayer::Work(Session::SessionInfo& session) {
    auto* rule = dynamic_cast<Rules::MatchClickRule*>(session.rule());
    if (!rule) co_return;
    const Selection selection = co_await ChooseSelector();
    if (selection == Selection::None) co_return;
    for (;;) {
        while (rule->GetMode() != Rules::PlayingMode::Wait || Held())
            co_await Engine::WaitFrameUntil(&MayMove, rule);
        std::vector<Group> groups = rule->FindMoves();
        // A tutorial may open only some cells: the player taps a group at a cell it allows.
        for (Group& group : groups)
            std::erase_if(group, [](const Field::Slot* slot) { return !slot->IsInteractive(); });
        std::erase_if(groups, [](const Group& group) { return group.empty(); });
        std::optional<size_t> chosen;
        if (selection == Selection::Best) {
            chosen = SelectBest(groups, session);
        } else if (!groups.empty()) {
            chosen = static_cast<size_t>(RandomIndex(static_cast<int>(groups.size())));
        }
        Field::Slot* tapped = nullptr;
        if (chosen) {
            const Group& group = groups[*chosen];
            tapped = group[static_cast<size_t>(RandomIndex(static_cast<int>(group.size())))];
        } else {
            tapped = FirstBomb();
            if (tapped && !tapped->IsInteractive()) tapped = nullptr;
        }
        if (!tapped) {
            // Nothing it may tap yet (a tutorial has closed the field): look again shortly.
            co_await Engine::WaitSeconds(kLookAgainSeconds);
            continue;
        }
        if (tapped) {
            ReportMove(tapped->position, tapped->position);
            rule->StartRoutine(rule->Match(tapped));
        }
        // A tap that was refused leaves the mode in Wait; the player then waits for something
        // else to change it, as a person would look on.
        while (rule->GetMode() == Rules::PlayingMode::Wait) co_await Engine::WaitFrameUntil(&LeftWait, rule);
        co_await Engine::WaitSeconds(1);
    }
}

}  // namespace Kestrov::AI

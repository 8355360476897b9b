#pragma once
// The automatic player of the click rule: when the rule waits, it takes the rule's groups of
// touching chips of one colour, chooses one (the best by the open goals, or at random) and taps a
// random cell of it, then waits until the mode has left Wait and one second more.
//
// Groups are the rule's FindMoves: groups of two or more chips only. When there is no group but a
// bomb, the player taps the first bomb of the active window: the rule does not reshuffle a field
// that still has a bomb, so waiting for a group would wait for ever.

#include <optional>
#include <vector>

#include "ai/AIPlayer.h"

namespace Kestrov::Field {
class Slot;
}

namespace Kestrov::AI {

class MatchClickAIPlayer : public AIPlayer {
public:
    using Group = std::vector<Field::Slot*>;

    bool IsSuitableFor(const Session::SessionInfo& session) const override;
    Engine::Routine Work(Session::SessionInfo& session) override;
    std::unique_ptr<AIPlayer> NewInstance() const override { return std::make_unique<MatchClickAIPlayer>(); }

    // The best-group selector: the open goals are those not complete when it is called; a group's
    // value is the sum over its slots of every open goal's assessment; the largest value wins (ties
    // go to the group listed first). None for no groups.
    static std::optional<size_t> SelectBest(const std::vector<Group>& groups,
                                            const Session::SessionInfo& session);
    // The first slot of the active window whose current content is a bomb, or null.
    static Field::Slot* FirstBomb();
};

}  // namespace Kestrov::AI

#pragma once
// The automatic player of the swap rule: when the rule waits, it takes the rule's possible moves,
// chooses one (the best by the open goals, or at random), swaps it and waits one second.

#include <optional>
#include <vector>

#include "ai/AIPlayer.h"
#include "rules/Solution.h"

namespace Kestrov::AI {

class MatchThreeSwapAIPlayer : public AIPlayer {
public:
    bool IsSuitableFor(const Session::SessionInfo& session) const override;
    Engine::Routine Work(Session::SessionInfo& session) override;
    std::unique_ptr<AIPlayer> NewInstance() const override {
        return std::make_unique<MatchThreeSwapAIPlayer>();
    }

    // The best-move selector: adds to each move's solution potential the assessments of every open
    // goal (in goal order) for the slots of the solution's contents, then takes the largest. The
    // list is changed in place; none when it is empty.
    // Whether the player may touch the cell (a tutorial may open only some).
    static bool Allowed(Kit::int2 cell);
    static std::optional<size_t> SelectBest(std::vector<Rules::Move>& moves,
                                            const Session::SessionInfo& session);
};

}  // namespace Kestrov::AI

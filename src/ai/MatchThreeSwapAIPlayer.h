#pragma once
// The automatic player of the swap rule: when the rule waits, it takes the rule's possible moves,
// chooses one (the best by the open goals, or at random), swaps it and waits one second.

#include <optional>
#include <vector>

#include "ai/AIPlayer.h"
#include "rules/Solution.h"

namespace Kestrov::AI {

class FieldScan;

class MatchThreeSwapAIPlayer : public AIPlayer {
public:
    // Taken off a move that would strand an open goal (take the last of its targets off the field
    // while it needs more), so such a move is chosen only when every move does it.
    static constexpr int kStranding = 100000;
    // Taken off a move per target it would reach before the goal has enough of them on the field,
    // when they grow while left alone (more than a target's own assessment gives).
    static constexpr int kTooEarly = 30;
    // How far around a match its falls and blasts are taken to reach (eight-side distance).
    static constexpr int kReach = 2;

    bool IsSuitableFor(const Session::SessionInfo& session) const override;
    Engine::Routine Work(Session::SessionInfo& session) override;
    std::unique_ptr<AIPlayer> NewInstance() const override {
        return std::make_unique<MatchThreeSwapAIPlayer>();
    }

    // Whether the player may touch the cell (a tutorial may open only some).
    static bool Allowed(Kit::int2 cell);
    // The best-move selector: adds to each move's solution potential the assessments of every open
    // goal (in goal order) for the slots of the solution's contents, and for the cells beside the
    // match whose content the match breaks (StonesBesideMatch); takes kStranding off a move that
    // would strand a goal and kTooEarly per growing target in its Surroundings taken too early
    // (ILevelGoal::WouldStrand, TakenTooEarly); then takes the largest. The list is changed in
    // place; none when it is empty.
    // It reads the field once into a FieldScan for all the moves; SelectBestBySlots is the same
    // choice looking up the slots for every move (the reference it is held to).
    static std::optional<size_t> SelectBest(std::vector<Rules::Move>& moves,
                                            const Session::SessionInfo& session);
    static std::optional<size_t> SelectBestBySlots(std::vector<Rules::Move>& moves,
                                                   const Session::SessionInfo& session);
    // The cells on the four straight sides of the move's matched chips (where they stand after the
    // swap) that hold a content a match beside it breaks, without a block; each once. With a scan,
    // read from it (the same list).
    static std::vector<const Field::Slot*> StonesBesideMatch(const Rules::Move& move);
    static std::vector<const Field::Slot*> StonesBesideMatch(const Rules::Move& move, FieldScan& scan);
    // The active cells within kReach (eight-side distance) of the move's matched chips (where they
    // stand before and after the swap) and of the other cells it breaks. With a scan, read from it
    // into `around` (the same list).
    static std::vector<const Field::Slot*> Surroundings(const Rules::Move& move,
                                                        const std::vector<const Field::Slot*>& broken);
    static void Surroundings(const Rules::Move& move, const std::vector<const Field::Slot*>& broken,
                             FieldScan& scan, std::vector<const Field::Slot*>& around);

private:
    std::vector<Rules::Move> moves_;  // The moves of the current turn.
};

}  // namespace Kestrov::AI

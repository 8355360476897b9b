#pragma once
// The automatic player of the chain rule: when the rule waits, it takes the rule's chains (the
// longest found from each start cell), chooses one (the best by the open goals, or at random),
// draws and releases it, then waits until the mode has left Wait and one second more.

#include <optional>
#include <vector>

#include "ai/AIPlayer.h"

namespace Kestrov::Field {
class Slot;
}

namespace Kestrov::AI {

class MatchChainAIPlayer : public AIPlayer {
public:
    using Chain = std::vector<Field::Slot*>;

    bool IsSuitableFor(const Session::SessionInfo& session) const override;
    Engine::Routine Work(Session::SessionInfo& session) override;
    std::unique_ptr<AIPlayer> NewInstance() const override { return std::make_unique<MatchChainAIPlayer>(); }

    // The best-chain selector: `released[i]` is what releasing `chains[i]` destroys (the chain, or
    // every lit cell of a long line). A chain's value is the sum over those slots, the ice and
    // stones it breaks beside it and the cells its line bombs' blasts reach, of every open goal's
    // assessment, plus one per slot destroyed or blasted so that longer chains win ties of the
    // goals; a lock counts once for every layer the release takes off it (one per plain chip of the
    // chain), so a chain that opens locks beats one that only scratches them. The largest value
    // wins; of equal values the lowest chain on the field (the chips above it fall), then the one
    // listed first. None for no chains.
    // It reads the field once into a FieldScan for all the chains; SelectBestBySlots is the same
    // choice asking the slots for every chain (the reference it is held to).
    static std::optional<size_t> SelectBest(const std::vector<std::vector<Field::Slot*>>& chains,
                                            const std::vector<std::vector<Field::Slot*>>& released,
                                            const Session::SessionInfo& session);
    static std::optional<size_t> SelectBestBySlots(const std::vector<std::vector<Field::Slot*>>& chains,
                                                   const std::vector<std::vector<Field::Slot*>>& released,
                                                   const Session::SessionInfo& session);
};

}  // namespace Kestrov::AI

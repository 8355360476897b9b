#pragma once
// Drops given chips into random suitable cells every few moves (the pearl booster uses it). The
// move timing is drawn from the kit's shared seeded generator, so a replayed level repeats it.

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Life.h"
#include "field/IReactionProvider.h"
#include "kit/IntRange.h"

namespace Kestrov::Field {

class ISlotContent;

class ChipsProvider : public IReactionProvider {
public:
    int moves = 0;                        // Moves left until the next drop.
    Kit::IntRange movesPeriod;            // Moves between drops.
    Kit::IntRange chipsCount;             // Chips per drop when no count is given.
    std::vector<std::string> prototypes;  // Chip prototype names to drop.

    ChipsProvider(Kit::IntRange period, Kit::IntRange count, std::vector<std::string> prototypeNames);

    std::function<Engine::Routine()> GetReactorLogic() override;
    // One move passed: every `moves` moves, drops two chips (run on `host`, waited for).
    Engine::Routine Reaction();
    // Drops `count` chips (a draw from chipsCount when negative), 0.1 s apart.
    Engine::Routine AddChips(int count);

    // Attributes "moves", "period", "count" and "prefabs" (names joined by ",").
    void Serialize(pugi::xml_node element) const override;
    // Names no longer registered are dropped.
    void Deserizalie(pugi::xml_node element) override;
};

}  // namespace Kestrov::Field

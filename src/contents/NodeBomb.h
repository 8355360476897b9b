#pragma once
// The colour bomb: it sends a strike to every cell of one colour (reason Matching, so contents that
// answer only matches answer it too). Alone it picks its colour (its own, else one of the session's
// at random); mixed with a coloured chip it takes that chip's colour; mixed with another bomb it
// turns the plain chips of the colour into bombs of that kind and sets them off; mixed with another
// colour bomb it strikes every destroyable content (and spreads nothing).
//
// The mixing routine never waits: every strike is launched before it returns, and the hits land as
// the strikes arrive. So the routine may outlive the chip (a mix removes both chips right after it
// starts) without touching it again.

#include <string>
#include <vector>

#include "contents/BombChip.h"
#include "contents/IMixable.h"
#include "level/ItemColor.h"

namespace Kestrov::Contents {

class NodeBomb : public BombChip, public IMixable {
    KESTROV_COMPONENT(NodeBomb)
public:
    int mixingPriority = 0;
    std::string rocketEffect = "NodeEffect";  // Strike prototype sent to each target.
    Level::ItemColor targetColor = Level::ItemColor::Unknown;

    NodeBomb() { reward = 5; }

    Engine::Routine Destroying() override;
    int GetMixingLogicPriority() const override { return mixingPriority; }
    Engine::Routine Mixing(Field::IChip* secondChip) override;
    virtual std::vector<Field::Slot*> GetTargets(Field::IChip* secondChip);
    void Configure(const std::vector<Level::LevelParameter>& values) override;
};

}  // namespace Kestrov::Contents

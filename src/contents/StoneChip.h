#pragma once
// An uncoloured chip that matches never break directly: a chip destroyed by a match (or by a colour
// bomb's or rocket's hit) in the stone's cell or one of the four cells beside it hits the stone's
// cell. Other stones (and lava) breaking next to it do not. Bombs and other direct hits destroy it
// by the base rule. Worth 1 point to the hit, none of its own.

#include "contents/BlockerHelper.h"
#include "field/IChip.h"
#include "field/IDestroyable.h"
#include "field/IGenerated.h"
#include "field/IGeneratedWithProbability.h"

namespace Kestrov::Contents {

class StoneChip : public Field::IChip,
                  public Field::IDestroyable,
                  public Field::IGeneratedWithProbability,
                  public Field::IGenerated {
    KESTROV_COMPONENT(StoneChip)
public:
    int reward = 1;  // destroyReward.

    void Initialize() override;
    void OnKill() override;
    int destroyReward() const override { return reward; }
    bool BreaksBesideMatches() const override { return true; }
    // Plays "Destroying" (sound, then the clip to its end).
    Engine::Routine Destroying() override;
    std::vector<std::string> GetAnimationNames() const override { return {"Destroying"}; }
    std::vector<std::string> GetSoundNames() const override { return {"Destroying"}; }
    void Serialize(pugi::xml_node) const override {}
    void Deserialize(pugi::xml_node, Level::SlotContent&) override {}

private:
    void OnPrepareToDestroy(Field::ISlotContent* content);
    BlockerHelper::Listener listener_;
};

}  // namespace Kestrov::Contents

#pragma once
// The flood goal's chip: a coloured chip that matches like an ordinary one; each one destroyed
// raises the flood by a row. Whenever none is left on the active field, the soda reaction adds two.

#include "field/IChip.h"
#include "field/IColored.h"
#include "field/IDestroyable.h"
#include "field/IGenerated.h"
#include "field/IGeneratedWithProbability.h"
#include "field/INeedToBeSetup.h"
#include "session/IGoalExclusive.h"

namespace Kestrov::Contents {

class LifeBuoyChip : public Field::IChip,
                     public Field::IColored,
                     public Field::IDestroyable,
                     public Field::INeedToBeSetup,
                     public Session::IGoalExclusive,
                     public Field::IGeneratedWithProbability,
                     public Field::IGenerated {
    KESTROV_COMPONENT(LifeBuoyChip)
public:
    Level::ItemColor chipColor = Level::ItemColor::Unknown;
    int reward = 1;

    Level::ItemColor color() const override { return chipColor; }
    void SetColor(Level::ItemColor value) override { chipColor = value; }
    int destroyReward() const override { return reward; }
    // 1 score point, "Destroying" sound and clip.
    Engine::Routine Destroying() override;
    std::vector<std::string> GetAnimationNames() const override { return {"Destroying"}; }
    std::vector<std::string> GetSoundNames() const override { return {"Destroying"}; }
    // "color" (a session colour when it gives none).
    void OnSetupByContentInfo(Field::Slot* slot, const Level::SlotContent& info) override;
    // Always a colour of the session.
    void OnSetup(Field::Slot* slot) override;
    bool IsCompatibleWithGoal(const Session::ILevelGoal* goal) const override;
    void Serialize(pugi::xml_node element) const override;
    void Deserialize(pugi::xml_node element, Level::SlotContent& entry) override;
};

}  // namespace Kestrov::Contents

#pragma once
// An ingredient to bring down: an uncoloured chip that matches and blasts pass over; only on a
// collecting cell (IngredientHolder) does a hit destroy it, and the ingredient reaction hits every
// ingredient standing on one between moves. Generators whose cell allows it ("condition_<name>")
// make one while the ingredients goal needs more and fewer than its "active" count are on the field.

#include "field/IChip.h"
#include "field/IDestroyable.h"
#include "field/IGenerated.h"
#include "field/IGeneratedWithCondition.h"
#include "field/SlotTag.h"
#include "level/SlotSettings.h"
#include "session/IGoalExclusive.h"

namespace Kestrov::Contents {

class IngredientChip : public Field::IChip,
                       public Field::IDestroyable,
                       public Field::IGeneratedWithCondition,
                       public Field::IGenerated,
                       public Session::IGoalExclusive {
    KESTROV_COMPONENT(IngredientChip)
public:
    // The chance a generator cell that may make one passes on (a make needs a draw above it).
    static constexpr float kSkipChance = 0.4f;
    int reward = 1;

    // The match wave in which an ingredient was last destroyed (class-wide, per world); the
    // ingredient reaction resets it to 0.
    static int& lastDestroyDate();

    int destroyReward() const override { return reward; }
    // 0 and nothing happens off a collecting cell; the base rule on one.
    int Hit(const Field::HitContextPtr& hitContext) override;
    // Records `lastDestroyDate`, plays "Destroying".
    Engine::Routine Destroying() override;
    std::vector<std::string> GetAnimationNames() const override { return {"Destroying"}; }
    std::vector<std::string> GetSoundNames() const override { return {"Destroying"}; }
    bool GenerationCondition() const override;
    bool IsCompatibleWithGoal(const Session::ILevelGoal* goal) const override;
    void Serialize(pugi::xml_node) const override {}
    void Deserialize(pugi::xml_node, Level::SlotContent&) override {}
    // Its mark in the character view of a design, on the cells IsTagVisible accepts.
    static constexpr Field::SlotTag designTag{'i', 0x8D6E63, 5, "generator that makes ingredients"};
    static bool IsTagVisible(const Level::SlotSettings& cell);
};

}  // namespace Kestrov::Contents

#pragma once
// Bring ingredients down: every ingredient chip destroyed (they are destroyed when they reach an
// ingredient holder at the bottom) lowers the shared target count. The counts are class-wide, so
// two ingredient goals of one session share them; "active" caps how many ingredient chips stand
// on the field at once (read by the ingredient chip's generation condition).

#include "session/ILevelGoal.h"

namespace Kestrov::Session {

class IngredientsGoal : public ILevelGoal {
    KESTROV_COMPONENT(IngredientsGoal)
public:
    // Prototype field: the ingredient chip's prototype name.
    std::string ingredientChip = "IngredientChip";

    // Class-wide, per world.
    static int& targetCount();
    static int& activeCount();

    void SetInfo(const Level::LevelGoalInfo& goalInfo, SessionInfo& session) override;
    bool IsComplete() override { return targetCount() < 1; }
    std::vector<TargetCounter*> GetCurrentCounters(SessionInfo& session) override;
    std::vector<TargetCounter*> GetPreviewCounters(ILevelGoal* goal, const Level::LevelDesign& design,
                                                   const Level::LevelGoalInfo& goalInfo,
                                                   PreviewType type) override;
    void ShowValue(TargetCounter* counter) override;
    int GetAssess(const Field::Slot* slot) const override;
    void Serialize(pugi::xml_node element) const override;
    void Deserialize(pugi::xml_node element, Level::LevelGoalInfo& goalInfo) const override;
    std::string_view TypeName() const override { return "IngredientsGoal"; }

private:
    void OnDestroyed(Field::ISlotContent* content);
};

}  // namespace Kestrov::Session

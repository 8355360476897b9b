#pragma once
// Free every gummy bear: complete when no gummy bear is left on the field. A freed bear calls
// CollectionEffect, which flies its picture to the counter and refreshes it on arrival.

#include "session/ILevelGoal.h"

namespace Kestrov::Session {

class GummyBearGoal : public ILevelGoal {
    KESTROV_COMPONENT(GummyBearGoal)
public:
    // Prototype field: the gummy-bear content's prototype name.
    std::string gummyBear = "GummyBear";

    bool IsComplete() override;
    std::vector<TargetCounter*> GetCurrentCounters(SessionInfo& session) override;
    std::vector<TargetCounter*> GetPreviewCounters(ILevelGoal* goal, const Level::LevelDesign& design,
                                                   const Level::LevelGoalInfo& goalInfo,
                                                   PreviewType type) override;
    void ShowValue(TargetCounter* counter) override;
    int GetAssess(const Field::Slot* slot) const override;
    void Serialize(pugi::xml_node) const override {}
    void Deserialize(pugi::xml_node, Level::LevelGoalInfo&) const override {}
    std::string_view TypeName() const override { return "GummyBearGoal"; }

    // Called by a bear when it is freed: the icon's picture flies to the counter, which is
    // refreshed on arrival (at once without an effect or a counter).
    void CollectionEffect(Field::ISlotContent* bear, Engine::GameObject* icon);
    int LiveBears() const;
    // The live bears; until the field has placed any, the bears of the session's design.
    int BearsLeft() const;
    int DesignBears(const Level::LevelDesign& design) const;
    // A content of the `gummyBear` prototype, or any content that declares itself a bear of this
    // goal (IGoalExclusive).
    bool IsBear(const Field::ISlotContent* content) const;

private:
    mutable bool sawBears_ = false;  // A bear was seen live or freed: from then on the live ones count.
};

}  // namespace Kestrov::Session

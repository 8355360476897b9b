#pragma once
// Reach the third star: complete once the session's score reaches the third-star threshold.
// Re-evaluated whenever a star is reached.

#include "session/ILevelGoal.h"

namespace Kestrov::Session {

class StarsGoal : public ILevelGoal {
    KESTROV_COMPONENT(StarsGoal)
public:
    bool IsComplete() override;
    Engine::Event<>* GetControlEvent() override;
    std::vector<TargetCounter*> GetCurrentCounters(SessionInfo& session) override;
    std::vector<TargetCounter*> GetPreviewCounters(ILevelGoal* goal, const Level::LevelDesign& design,
                                                   const Level::LevelGoalInfo& goalInfo,
                                                   PreviewType type) override;
    void ShowValue(TargetCounter* counter) override;
    int GetAssess(const Field::Slot* slot) const override;
    void Serialize(pugi::xml_node) const override {}
    void Deserialize(pugi::xml_node, Level::LevelGoalInfo&) const override {}
    std::string_view TypeName() const override { return "StarsGoal"; }
};

}  // namespace Kestrov::Session

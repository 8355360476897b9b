#pragma once
// Destroy a number of chips of each of several colours. The design counts colours by their design
// index ("count_0" is the first physical colour); the session's colour mask says which colour is in
// play for each, so the goal keeps its targets by the colour in play.

#include <map>

#include "session/ILevelGoal.h"
#include "session/TargetCounter.h"

namespace Kestrov::Session {

class ColorCollectionGoal : public ILevelGoal {
    KESTROV_COMPONENT(ColorCollectionGoal)
public:
    std::map<Level::ItemColor, int> colorTarget;  // Colour in play -> left to destroy.
    std::map<Level::ItemColor, Engine::WeakRef<TargetCounterColor>> colorCounters;

    void SetInfo(const Level::LevelGoalInfo& goalInfo, SessionInfo& session) override;
    bool IsComplete() override;
    std::vector<TargetCounter*> GetCurrentCounters(SessionInfo& session) override;
    std::vector<TargetCounter*> GetPreviewCounters(ILevelGoal* goal, const Level::LevelDesign& design,
                                                   const Level::LevelGoalInfo& goalInfo,
                                                   PreviewType type) override;
    void ShowValue(TargetCounter* counter) override;
    int GetAssess(const Field::Slot* slot) const override;
    // "count": the targets left, in the order of the design's colours, joined with ",".
    void Serialize(pugi::xml_node element) const override;
    void Deserialize(pugi::xml_node element, Level::LevelGoalInfo& goalInfo) const override;
    std::string_view TypeName() const override { return "ColorCollectionGoal"; }
    // One entry for each colour still to collect, by its design colour ("ColorCollectionGoal Red").
    std::vector<std::string> OpenParts() override;

    static std::string CountName(int index) { return "count_" + std::to_string(index); }

private:
    void OnPrepareToDestroy(Field::ISlotContent* content);
    // The colour in play of each design colour, in design order (as many as the entry counts).
    std::vector<Level::ItemColor> designOrder_;
};

}  // namespace Kestrov::Session

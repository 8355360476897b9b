#pragma once
// Destroy a number of one content (a chip kind, a block, a modifier), or every one of them on the
// field. Counts contents of the target prototype as they are about to be destroyed; steers a deep
// level's window downwards to the remaining targets.

#include "session/IDeepLevelGoal.h"
#include "session/ILevelGoal.h"

namespace Kestrov::Session {

class CollectionGoal : public ILevelGoal, public IDeepLevelGoal {
    KESTROV_COMPONENT(CollectionGoal)
public:
    // Prototype fields.
    std::string target;                // Prototype name of the content to destroy.
    bool toDestroyAllTargets = false;  // Every target on the field instead of "count" of them.

    int count = 0;  // Left to destroy (without toDestroyAllTargets).

    void SetInfo(const Level::LevelGoalInfo& goalInfo, SessionInfo& session) override;
    bool IsComplete() override;
    std::vector<TargetCounter*> GetCurrentCounters(SessionInfo& session) override;
    std::vector<TargetCounter*> GetPreviewCounters(ILevelGoal* goal, const Level::LevelDesign& design,
                                                   const Level::LevelGoalInfo& goalInfo,
                                                   PreviewType type) override;
    void ShowValue(TargetCounter* counter) override;
    int GetAssess(const Field::Slot* slot) const override;
    // Breaking the cells takes every live target, of a kind that spreads when left alone, and
    // leaves part of "count" open.
    bool WouldStrand(const std::vector<const Field::Slot*>& broken) const override;
    int TakenTooEarly(const std::vector<const Field::Slot*>& broken) const override;
    void Serialize(pugi::xml_node element) const override;
    void Deserialize(pugi::xml_node element, Level::LevelGoalInfo& goalInfo) const override;
    std::string_view TypeName() const override { return "CollectionGoal"; }

    DeepLevelDirection GetDirection() const override { return DeepLevelDirection::Down; }
    int ChangeDeepIndex() const override;

    // Live targets that are not being destroyed.
    int LiveTargets() const;
    int Remaining() const { return toDestroyAllTargets ? LiveTargets() : count; }

private:
    void OnPrepareToDestroy(Field::ISlotContent* content);
    // The targets in these cells when they are of a kind that spreads when left alone, else 0 (and
    // 0 for a goal of every target or one already complete).
    int GrowingTargetsIn(const std::vector<const Field::Slot*>& broken) const;
};

}  // namespace Kestrov::Session

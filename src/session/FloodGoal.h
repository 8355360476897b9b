#pragma once
// Raise the flood to the top of the field: each life buoy destroyed raises the water by one row.
// The flood turns gravity around below the surface (contents float up to it) and steers a deep
// level's window upwards with the surface.

#include "engine/Routine.h"
#include "session/IDeepLevelGoal.h"
#include "session/ILevelGoal.h"

namespace Kestrov::Session {

class FloodGoal : public ILevelGoal, public IDeepLevelGoal {
    KESTROV_COMPONENT(FloodGoal)
public:
    static constexpr const char* kFloodLevelSound = "FloodLevel";
    static constexpr float kSurfaceSpeed = 5;  // Cells per second the surface moves at.

    // Prototype fields.
    std::string sodaChip = "LifeBuoyChip";  // The chip kind that raises the flood.
    std::string sodaLevel;                  // The water-surface prototype; a bare object when not registered.

    int count = 0;  // Flood level, rows from row 0.
    Engine::WeakRef<Engine::GameObject> surface;

    void SetInfo(const Level::LevelGoalInfo& goalInfo, SessionInfo& session) override;
    void OnKill() override;
    bool IsComplete() override;
    std::vector<TargetCounter*> GetCurrentCounters(SessionInfo& session) override;
    std::vector<TargetCounter*> GetPreviewCounters(ILevelGoal* goal, const Level::LevelDesign& design,
                                                   const Level::LevelGoalInfo& goalInfo,
                                                   PreviewType type) override;
    void ShowValue(TargetCounter* counter) override;
    int GetAssess(const Field::Slot* slot) const override;
    void Serialize(pugi::xml_node element) const override;
    void Deserialize(pugi::xml_node element, Level::LevelGoalInfo& goalInfo) const override;
    std::string_view TypeName() const override { return "FloodGoal"; }
    static std::vector<std::string> GetSoundNames() { return {kFloodLevelSound}; }

    DeepLevelDirection GetDirection() const override { return DeepLevelDirection::Up; }
    int ChangeDeepIndex() const override;

    // Rows the flood must reach: the deep height of a deep level, else the height.
    static int TargetRows(const Level::LevelDesign& design) {
        return design.deep ? design.deepHeight : design.height();
    }
    int TargetRows() const;
    // The row under the surface stands still, rows at or above it fall down, rows further below
    // fall up; then every slot finds its falling targets again.
    void ApplyFlood() const;

private:
    void OnPrepareToDestroy(Field::ISlotContent* content);
    Engine::Routine SurfaceRoutine();
};

}  // namespace Kestrov::Session

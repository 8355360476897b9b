#pragma once
// Finish the other goals before the time runs out. Complete once every other goal of the session
// is complete (at once when it is the only goal); failed when the time reaches 0 first. The clock
// counts down once per second of game time, only while the session is playing.

#include "engine/Routine.h"
#include "session/ILevelGoal.h"

namespace Kestrov::Session {

class TimerGoal : public ILevelGoal {
    KESTROV_COMPONENT(TimerGoal)
public:
    static constexpr const char* kTickTockSound = "TickTock";
    static constexpr int kTickTockFrom = 11;  // "TickTock" plays while fewer seconds than this are left.

    int time = 0;  // Seconds left.
    bool complete = false;

    void SetInfo(const Level::LevelGoalInfo& goalInfo, SessionInfo& session) override;
    bool IsComplete() override;
    bool IsFailed() override { return !complete && time < 1; }
    std::vector<TargetCounter*> GetCurrentCounters(SessionInfo& session) override;
    std::vector<TargetCounter*> GetPreviewCounters(ILevelGoal* goal, const Level::LevelDesign& design,
                                                   const Level::LevelGoalInfo& goalInfo,
                                                   PreviewType type) override;
    void ShowValue(TargetCounter* counter) override;
    int GetAssess(const Field::Slot*) const override { return 0; }
    void Serialize(pugi::xml_node element) const override;
    void Deserialize(pugi::xml_node element, Level::LevelGoalInfo& goalInfo) const override;
    std::string_view TypeName() const override { return "TimerGoal"; }
    static std::vector<std::string> GetSoundNames() { return {kTickTockSound}; }

    // "m:ss"; negative values count as 0 (75 gives "1:15", 5 gives "0:05").
    static std::string TimerFormat(int seconds);
    int ticks = 0;  // "TickTock" plays so far (the sound player may be missing headless).

private:
    Engine::Routine Countdown();
};

}  // namespace Kestrov::Session

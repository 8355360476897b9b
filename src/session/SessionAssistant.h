#pragma once
// The session flow: starts level attempts and ends them from outside the rule. It makes a session
// current and starts the rule's session routine, restarts a level or moves on to the next one,
// quits an attempt with the bookkeeping of giving up, shows the pause page when the application is
// interrupted during play, and plays the rule's sound track on pages that ask for it. What happens
// while the attempt is played, the bookkeeping of a win or a loss included, is the rule's.
//
// Contents
//   prototype lists      chips, blocks, slot modifiers and rules of the registry, filled on creation
//   StartSession         for a design, for a session (or the selected design); aims the rockets
//   navigation           PlayLevelRoutine, PlayNextLevel, RestartLevel, Continue
//   Quit                 giving up: events, field, record, life, statistics, analytics, profile
//   OnApplicationPause / OnShowPage
//   development commands CompleteTheLevel, FailTheLevel

#include <memory>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Life.h"
#include "engine/Routine.h"
#include "kit/ComponentAssistant.h"
#include "level/LevelDesign.h"

namespace Kestrov::Field {
class IChip;
class IBlock;
class ISlotContent;
class ISlotModifier;
class Slot;
}  // namespace Kestrov::Field
namespace Kestrov::Rules {
class LevelRule;
}

namespace Kestrov::Session {

class SessionInfo;

class SessionAssistant : public Kit::ComponentAssistant<SessionAssistant> {
    KESTROV_COMPONENT(SessionAssistant)
public:
    static constexpr const char* kSoundtrackTag = "SOUNDTRACK";
    static constexpr const char* kEscapedEvent = "Level Session Escaped";

    // Resume records are written and read; set on the scene object (off on creation).
    bool save_sessions = false;
    std::vector<Engine::WeakRef<Field::IChip>> chips;
    std::vector<Engine::WeakRef<Field::IBlock>> blocks;
    std::vector<Engine::WeakRef<Field::ISlotModifier>> slotModifiers;
    std::vector<Engine::WeakRef<Rules::LevelRule>> rules;

    SessionAssistant() = default;
    SessionAssistant(const SessionAssistant& other);

    // Refills the prototype lists from the registry (done on creation).
    void FillPrototypeLists();
    void StartSession(const Level::LevelDesign& design);
    // Null: a session for the selected design.
    void StartSession(std::shared_ptr<SessionInfo> session);
    Engine::Routine PlayLevelRoutine(int level);
    void PlayNextLevel();
    void RestartLevel();
    void Continue();
    void Quit();
    void OnApplicationPause(bool paused);
    void OnShowPage(const std::string& page);

    // Development commands (the development panel's "Complete the level", "Fail the level" and
    // "Add a bomb"). AddABomb returns the bomb put on the field, or null when none was (no session
    // playing, no bomb prototype, no cell that takes it).
    void CompleteTheLevel();
    void FailTheLevel();
    Field::ISlotContent* AddABomb();

    // How much the open goals of the current attempt want a cell: the sum of their assessments.
    // Installed as the rockets' measure whenever an attempt starts.
    static int AssessForOpenGoals(const Field::Slot* slot);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static bool PanelsAnimate();
    Engine::ScopedConnection pageListener_;
};

}  // namespace Kestrov::Session

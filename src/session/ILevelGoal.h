#pragma once
// The base of every level goal: a live object made from the prototype a goal entry of the design
// names. It counts what it watches by listening to game events, answers IsComplete / IsFailed when
// the rule checks targets, keeps its counters up to date, values a cell for automatic players and
// boosters (GetAssess), and writes its running state into the resume record.
//
// Contents
//   prototype fields   counter, collectionEffect (names of presentation prototypes)
//   life               Initialize (when emitted), SetInfo, InitializeGoal (once all goals exist), OnKill
//   counters           SubsribeToUpdate, Control / ForceUpdateCounters, GetCurrentCounters, preview
//   names              GetName, GetModeByName
//   helpers            prototype names of contents, collection effects, destroy rewards

#include <functional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Event.h"
#include "engine/Life.h"
#include "kit/ILiveContent.h"
#include "level/LevelDesign.h"
#include "level/LevelGoalInfo.h"

namespace Kestrov::Field {
class ISlotContent;
class IContentSound;
class Slot;
}  // namespace Kestrov::Field

namespace Kestrov::Session {

class SessionInfo;
class TargetCounter;

class ILevelGoal : public Kit::ILiveContent {
public:
    enum class PreviewType : int { Target = 0, Complete = 1, Current = 2 };
    static constexpr std::string_view postfix = "Goal";

    // Prototype fields.
    std::string counter;           // Counter prototype to emit; a bare counter when not registered.
    std::string collectionEffect;  // Collection effect prototype; empty: counts change at once.

    Level::LevelGoalInfo info;  // The entry the goal was set up with.
    std::vector<Engine::WeakRef<TargetCounter>> counters;
    Engine::WeakRef<Field::IContentSound> sound;
    Engine::Event<>* control = nullptr;  // The event whose firing re-evaluates the goal.

    // As a live object (when emitted): takes the sound player.
    void Initialize() override;
    void OnKill() override;
    // Reads the goal's parameters; each kind starts listening here.
    virtual void SetInfo(const Level::LevelGoalInfo& goalInfo, SessionInfo& session);
    // Called on every goal, in order, once all goals of the session exist: listens to the control
    // event with Control.
    virtual void InitializeGoal();
    virtual bool IsComplete() = 0;
    virtual bool IsFailed() { return false; }
    virtual Engine::Event<>* GetControlEvent() { return nullptr; }
    // Counters, values and assessments: a goal kind without them shows nothing and values no cell.
    virtual std::vector<TargetCounter*> GetCurrentCounters(SessionInfo& /*session*/) { return {}; }
    virtual std::vector<TargetCounter*> GetPreviewCounters(ILevelGoal* /*goal*/,
                                                           const Level::LevelDesign& /*design*/,
                                                           const Level::LevelGoalInfo& /*goalInfo*/,
                                                           PreviewType /*type*/) {
        return {};
    }
    virtual void ShowValue(TargetCounter* /*counter*/) {}
    virtual int GetAssess(const Field::Slot* /*slot*/) const { return 0; }
    // True when breaking what these cells hold would take the last of the goal's targets off the
    // field while the goal still needs more: a goal of targets that grow on the field (lava, ice)
    // is lost then. For the automatic players.
    virtual bool WouldStrand(const std::vector<const Field::Slot*>& /*broken*/) const { return false; }
    // How many of the goal's targets breaking these cells would take while it is better to let them
    // grow first (fewer on the field than the goal needs, and they spread when left alone); 0 when
    // breaking them now is as good as later.
    virtual int TakenTooEarly(const std::vector<const Field::Slot*>& /*broken*/) const { return 0; }
    // The goal's state in the resume record; the prototype reads it back into a goal entry.
    virtual void Serialize(pugi::xml_node element) const = 0;
    virtual void Deserialize(pugi::xml_node element, Level::LevelGoalInfo& goalInfo) const = 0;
    // The goal's class name ("CollectionGoal" ...).
    virtual std::string_view TypeName() const { return ""; }
    // What of the goal is still open, as a designer names it: its prototype ("CollectIce"); a goal
    // made of parts names each open one ("ColorCollectionGoal Red"). Empty once complete.
    virtual std::vector<std::string> OpenParts();

    void SubsribeToUpdate(TargetCounter* counter);
    // Drops counters that are gone, shows the value on every counter not yet complete, and stops
    // listening to the control event once the goal is complete.
    void Control();
    void ForceUpdateCounters() { Control(); }

    // The class name without "Goal", a space before each inner capital ("Color Collection"); ""
    // for a name that is not a goal class.
    static std::string GetName(std::string_view className);
    // The goal class whose name (as GetName gives it) is `name`, or "".
    static std::string GetModeByName(std::string_view name);
    static const std::vector<std::string>& GoalClassNames();

    // The prototype name of a live content ("" for none).
    static std::string PrototypeName(const Kit::ILiveContent* content);
    // The same name as a view of the prototype object's own name, without a copy; valid while that
    // object lives.
    static std::string_view PrototypeNameView(const Kit::ILiveContent* content);
    static bool IsOfPrototype(const Kit::ILiveContent* content, std::string_view name);
    // The destroy reward of a content, 0 when it cannot be destroyed.
    static int DestroyReward(Field::ISlotContent* content);
    // An integer parameter of an entry, `fallback` when missing.
    static int IntParameter(const Level::LevelGoalInfo& goalInfo, std::string_view name, int fallback = 0);

    ILevelGoal() = default;
    ILevelGoal(const ILevelGoal& other);

protected:
    // Counts one collected content: through a collection effect that flies from the content to
    // `target` when the goal has one and the counter exists, else at once. `apply` changes the
    // count; Control() follows either way.
    void Collect(Field::ISlotContent* content, TargetCounter* target, Level::ItemColor color,
                 std::function<void()> apply);
    TargetCounter* FirstCounter() const;
    void Listen(Engine::Connection connection) { listeners_.list.emplace_back(std::move(connection)); }
    void StopListening() { listeners_.list.clear(); }
    void PlayGoalSound(std::string_view name);

private:
    // Connections are the live goal's own: a copy (an emitted goal) starts without any.
    struct Listeners {
        std::vector<Engine::ScopedConnection> list;
        Listeners() = default;
        Listeners(const Listeners&) {}
        Listeners& operator=(const Listeners&) { return *this; }
    };
    Listeners listeners_;
    Engine::ScopedConnection controlConnection_;
};

}  // namespace Kestrov::Session

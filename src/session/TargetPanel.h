#pragma once
// The goal panel of the field page: one counter per counted item of every goal of the current
// session, kept up to date by the goals. The panel rebuilds itself when it is shown (enabled) and
// when a new session (or a session with other goals) takes over while it is shown.
//
// Placement: every counter goes under the panel at local position zero and unit scale. A panel with
// a `spacing` lays its counters out in a row centred on the panel, `spacing` scene units apart,
// shrunk (position and scale alike) when the row would be wider than `width`. With `perLine`, more
// counters than that go on further lines, `lineSpacing` apart and centred on the panel together (the
// last line holds the rest, centred); the widest line sets the shrinking.

#include <memory>
#include <vector>

#include "engine/Component.h"

namespace Kestrov::Session {

class ILevelGoal;
class SessionInfo;
class TargetCounter;

class TargetPanel : public Engine::Component {
    KESTROV_COMPONENT(TargetPanel)
public:
    struct Row {
        float spacing = 0;  // Scene units between the centres of two counters; 0 keeps all at zero.
        float width = 0;    // Widest the row may be, in scene units; 0 for no limit.
        int perLine = 0;    // Most counters on one line; 0 puts them all on one.
        float lineSpacing = 0;  // Scene units between the centres of two lines (not shrunk).
    };
    Row row;

    // Rebuilds the panel: removes its children, then takes every goal's counters, subscribes them,
    // shows their values and places them under the panel.
    void OnShow();
    std::vector<TargetCounter*> Counters() const;

    // The live goals of the current session, in the design's order.
    static std::vector<ILevelGoal*> SessionGoals();
    // Places counters under a panel object at local position zero and unit scale.
    static void Place(Engine::GameObject* panel, const std::vector<TargetCounter*>& counters);
    // Lays counters out in a row centred on their panel (nothing when `row.spacing` is 0).
    static void Arrange(const std::vector<TargetCounter*>& counters, Row row);
    static void Clear(Engine::GameObject* panel);

protected:
    void OnEnable() override { OnShow(); }
    void Update() override;

private:
    // What the panel was built for, so a new session rebuilds it.
    std::weak_ptr<SessionInfo> builtFor_;
    size_t builtGoals_ = 0;
};

}  // namespace Kestrov::Session

#pragma once
// A level's leaderboard: the players of `Online.players` with a best score on the selected level,
// highest first, each a copy of `itemPrototype` under this object, after a copy of
// `invitePrototype` at the head. It rebuilds whenever it is enabled and whenever the players change
// (friends arriving after signing in), one row every `rowDelay` seconds; rows sit `rowSpacing`
// apart from left to right, and at most `maximumRows` players show.

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Life.h"
#include "engine/Routine.h"

namespace Kestrov::Engine {
class GameObject;
}

namespace Kestrov::Online {

class Leaderboard : public Engine::Component {
    KESTROV_COMPONENT(Leaderboard)
public:
    Leaderboard() = default;
    Leaderboard(const Leaderboard& other)
        : Engine::Component(other),
          itemPrototype(other.itemPrototype),
          invitePrototype(other.invitePrototype),
          rowSpacing(other.rowSpacing),
          maximumRows(other.maximumRows) {}

    Engine::WeakRef<Engine::GameObject> itemPrototype;
    Engine::WeakRef<Engine::GameObject> invitePrototype;
    float rowSpacing = 1.5f;
    int maximumRows = 4;
    static constexpr double rowDelay = 0.1;

    void Rebuild();
    // The rows as shown, "place:name:score" joined by spaces ("none" when empty), for scripts.
    std::string Describe() const;

protected:
    void OnEnable() override { Rebuild(); }
    void OnDestroy() override { listener_.Disconnect(); }

private:
    Engine::Routine Build();
    Engine::RoutineHandle building_;
    Engine::ScopedConnection listener_;
};

}  // namespace Kestrov::Online

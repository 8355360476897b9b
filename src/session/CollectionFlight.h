#pragma once
// The flying picture of a collected content: it starts where the content stood, flies to a goal's
// counter at a steady speed and, on arrival, runs the goal's action (the count changes then) and
// ends. Its object carries the content's picture for the front end (`picture`, `color`, `order`).

#include <functional>
#include <string>

#include "engine/GameObject.h"
#include "engine/Life.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "kit/ILiveContent.h"
#include "level/ItemColor.h"

namespace Kestrov::Session {

class CollectionFlight : public Kit::ILiveContent {
    KESTROV_COMPONENT(CollectionFlight)
public:
    float speed = 12;     // Scene units per second.
    std::string picture;  // Prototype name of the content shown on the effect.
    Level::ItemColor color = Level::ItemColor::Unknown;
    int order = 100;  // Drawing order of the picture.
    Engine::WeakRef<Engine::GameObject> target;
    std::function<void()> onArrive;  // Runs once, on arrival (also when the target went away).

    // An effect from the named prototype (or a bare one when there is none) placed at `from` under
    // `parent`, flying to `to`.
    static CollectionFlight* Launch(const std::string& prototypeName, Engine::Vector3 from,
                                    Engine::GameObject* parent, Engine::GameObject* to,
                                    std::function<void()> arrive);
    bool arrived() const { return arrived_; }

private:
    Engine::Routine Fly();
    void Arrive();
    bool arrived_ = false;
};

}  // namespace Kestrov::Session

/*
 * Creates an effect object, moves it towards a target object frame by frame and runs a callback at
 * the end. Launch fills in the target and callback and starts Fly; Fly finishes in Arrive whether
 * the target was reached or has disappeared. Arrive runs the callback at most once and then kills
 * the effect.
 */
#include "session/CollectionFlight.h"

#include "engine/World.h"
#include "kit/Content.h"

namespace Kestrov::Session {

CollectionFlight* CollectionFlight::Launch(const std::string& prototypeName, Engine::Vector3 from,
                                           Engine::GameObject* parent, Engine::GameObject* to,
                                           std::function<void()> arrive) {
    CollectionFlight* flight = nullptr;
    if (Kit::Content::GetPrototype<CollectionFlight>(prototypeName))
        flight = Kit::Content::Emit<CollectionFlight>(prototypeName);
    if (!flight) {
        auto* object = Engine::GameObject::Create(prototypeName.empty() ? "CollectionFlight" : prototypeName);
        flight = object->AddComponent<CollectionFlight>();
        Kit::ILiveContent::Add(flight);
    }
    if (parent) flight->gameObject()->SetParent(parent, true);
    flight->gameObject()->SetPosition(from);
    // Target and callback are stored before Fly starts, because the routine reads them.
    flight->target = to;
    flight->onArrive = std::move(arrive);
    flight->StartRoutine(flight->Fly());
    return flight;
}

Engine::Routine CollectionFlight::Fly() {
    while (!arrived_) {
        co_await Engine::WaitFrame{};
        Engine::GameObject* destination = target.get();
        if (!destination) break;
        const Engine::Vector3 here = gameObject()->position();
        const Engine::Vector3 there = destination->position();
        const float step = speed * Engine::World::Current().clock().deltaTime();
        const Engine::Vector2 next = Engine::Vector2::MoveTowards({here.x, here.y}, {there.x, there.y}, step);
        gameObject()->SetPosition(Engine::Vector3(next.x, next.y, here.z));
        // Exact equality relies on MoveTowards returning the target itself once it lies within the
        // step.
        if (next.x == there.x && next.y == there.y) break;
    }
    Arrive();
}

void CollectionFlight::Arrive() {
    if (arrived_) return;
    // Set before the action runs, so a call made from inside it returns at once.
    arrived_ = true;
    auto action = std::move(onArrive);
    onArrive = nullptr;
    if (action) action();
    Kill();
}

}  // namespace Kestrov::Session

#pragma once
// A flying effect that carries a hit to a distant cell (colour-bomb strikes, rocket mixing). On
// launch it shows its "OnAwake" child and plays "OnAwake"; it follows its target (an object, or a
// fixed point once the object is gone) by its kind's motion law; on arrival it shows "OnDeath",
// plays "OnDeath", runs its on-reach action and then its on-reach routine (waiting for it), and
// ends when its animation ends. With `gravityLocker` set it holds the gravity lock for the whole
// flight and the on-reach routine, so nothing falls under a strike.

#include <functional>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Life.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "kit/ILiveContent.h"

namespace Kestrov::Contents {

class StrikeEffect : public Kit::ILiveContent {
public:
    bool gravityLocker = false;  // Prototype value.

    std::function<void()> onReach;
    std::function<Engine::Routine()> onReachRoutine;

    void SetTarget(Engine::GameObject* target);
    void SetTarget(Engine::Vector3 point);
    Engine::Vector3 TargetPosition() const;
    // Starts the flight.
    void Launch();
    bool reached() const { return reached_; }

    // Emits a strike from a prototype at `position` (under `parent` when given). A name that is not
    // registered gives a plain NodeEffect with its default ranges, so a blast never loses a hit for
    // a missing visual.
    static StrikeEffect* Create(std::string_view prototype, Engine::Vector3 position,
                                Engine::GameObject* parent);

protected:
    // The next position after `deltaTime` seconds; `Arrived` says when the target is reached.
    virtual Engine::Vector3 GetNewPosition(float deltaTime) = 0;
    virtual bool Arrived() const = 0;

    Engine::Vector3 start;  // Where the flight began.

private:
    Engine::Routine Flight();
    void ShowChild(std::string_view name);
    void Play(std::string_view name);

    Engine::WeakRef<Engine::GameObject> targetObject_;
    Engine::Vector3 targetPoint_;
    bool reached_ = false;
};

}  // namespace Kestrov::Contents

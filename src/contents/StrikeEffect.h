#pragma once
// A flying effect that carries a hit to a distant cell (colour-bomb strikes, rocket mixing). On
// launch it shows its "OnAwake" child and plays "OnAwake"; it follows its target (an object, or a
// fixed point once the object is gone) by its kind's motion law; on arrival it shows "OnDeath",
// plays "OnDeath", runs its on-reach action and then its on-reach routine (waiting for it), and
// ends when its animation ends. With `gravityLocker` set it holds the gravity lock for the whole
// flight and the on-reach routine, so nothing falls under a strike. A strike is an effect: callers
// set its target and actions, then Play it (which launches the flight once); it ends itself when its
// flight is over, so it does not wait for `killAfterLifetime`.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Life.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "field/IEffect.h"

namespace Kestrov::Contents {

class StrikeEffect : public Field::IEffect {
public:
    bool gravityLocker = false;  // Prototype value.

    StrikeEffect() { killAfterLifetime = false; }

    std::function<void()> onReach;
    std::function<Engine::Routine()> onReachRoutine;

    void SetTarget(Engine::GameObject* target);
    void SetTarget(Engine::Vector3 point);
    Engine::Vector3 TargetPosition() const;
    // Starts the flight (through Play, once).
    void Launch() override;
    // The flight, the on-reach routine and the "OnDeath" clip are over.
    bool IsComplete() const override { return finished_; }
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
    // How many more frames of `deltaTime` the flight takes when that follows from its motion law
    // alone (not from where the target is on the way); none when it does not.
    virtual std::optional<int64_t> FramesToArrive(float) const { return std::nullopt; }

    Engine::Vector3 start;  // Where the flight began.

private:
    Engine::Routine Flight();
    // In a simulated run (which skips quiet frames on the fixed clock) nothing reads a strike's place
    // on its way, only the frame it lands on: when the motion law tells how many frames that is, the
    // flight waits for that frame's game time instead of stepping every frame (the window and the
    // play command keep stepping, for the picture).
    std::optional<int64_t> FramesWithoutPicture() const;
    void ShowChild(std::string_view name);
    void PlayKey(std::string_view name);

    Engine::WeakRef<Engine::GameObject> targetObject_;
    Engine::Vector3 targetPoint_;
    bool reached_ = false;
    bool finished_ = false;
    int launches_ = 0;           // Flights started.
    bool landingAhead_ = false;  // A flight waits for its landing frame.
};

}  // namespace Kestrov::Contents

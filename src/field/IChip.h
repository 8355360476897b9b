#pragma once
// The base of every chip: the content that moves, falls and can be matched. Each chip runs its own
// motion routine (ChipPhysics) for its whole life: while the rule is in the Gravity mode it hops its
// logical place into the free slot below at once, then glides towards the new centre, accelerating.
//
// Contents
//   motion state      velocity, falling, impuls, toLand
//   ChipPhysics       resting check, falling step with sub-steps of at most 1/40 s, landing, impulse step
//   Explode           pushes the chips near a point

#include "engine/Math.h"
#include "engine/Routine.h"
#include "field/ISlotContent.h"

namespace Kestrov::Field {

struct FieldState;

class IChip : public ISlotContent {
public:
    Kind kind() const override { return Kind::Chip; }
    static constexpr float offsetThreshold = 1;
    static constexpr float maxImpuls = 6;     // Scene units per second; longer pushes are shortened.
    // Farthest a push moves a chip from its cell's centre, as a share of the cell.
    static constexpr float kThrowShare = 0.3f;
    static constexpr float minImpuls = 0.5f;  // Below this (and centred) an impulse ends.

    float velocity = 0;      // Falling speed, scene units per second; 0 at rest.
    bool falling = false;    // Off its slot's centre or carrying an impulse.
    Engine::Vector3 impuls;  // Push from explosions, scene units per second.
    bool toLand = false;     // Hopped into a new slot; cleared once OnLand has run.

    // Starts the motion routine as well.
    void Initialize() override;
    // Plays "Landing"; the sound too when the slot is active.
    virtual void OnLand();
    void AddImpuls(Engine::Vector3 vector) {
        impuls = impuls + vector;
        WakeResting();
    }
    // Pushes every chip of an active slot without a block within `radius` of `center`, by the
    // distance times force times ((radius - distance) / radius) squared.
    static void Explode(Engine::Vector2 center, float radius, float force);

    // The chip's offset from its slot's centre (its local position under the slot).
    Engine::Vector3 Offset() const;

    Engine::Routine ChipPhysics();
    // A resting chip's motion routine parks while its resting check says nothing can act. Whatever
    // can make the check true calls this at once: a position or impulse given from outside, a new
    // slot or none, a falling target of its slot coming free, new falling directions. (The session,
    // its mode and falling strategy are the scheduler's park guard; a destroyed object wakes all.)
    void WakeResting();

protected:
    void OnPositionSet() override { WakeResting(); }

private:
    // The park guard of the resting chips: the session, whether it plays, its mode and physic. Only
    // a change to a playing session, or into the Gravity mode, can turn a failing resting check true.
    static Engine::Scheduler::ParkKey RestingKey();
    static bool RestingKeyWakes(const Engine::Scheduler::ParkKey& before, const Engine::Scheduler::ParkKey& now);
    Engine::RoutineHandle physics_;
    // Whether resuming the motion routine of a resting chip this frame could do anything (move it,
    // hop it, remove it); false only when the resting check is certain to change nothing.
    static bool RestingCheckActs(const void* chip);
    // One frame of falling; true when the chip found nowhere to go and must land. `field` is this
    // world's field state (the steps take it from the motion routine, which looks it up once).
    bool FallingStep(FieldState& field);
    // Glides the rest of the way to the centre, then rests (OnLand when it hopped).
    Engine::Routine Landing();
    void ImpulseStep(FieldState& field);
};

}  // namespace Kestrov::Field

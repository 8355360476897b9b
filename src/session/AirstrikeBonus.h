#pragma once
// The air strike: each pass launches up to bombsCount rockets (one move each) from the upper
// right onto random cells of the window, the cells furthest up and right first. Each impact pushes
// the chips around it and hits its cell and the eight cells around it.

#include <vector>

#include "engine/Life.h"
#include "kit/int2.h"
#include "session/CompleteBonus.h"

namespace Kestrov::Field {
class Slot;
}

namespace Kestrov::Session {

class CollectionFlight;

class AirstrikeBonus : public CompleteBonus {
    KESTROV_COMPONENT(AirstrikeBonus)
public:
    static constexpr float kLaunchInterval = 0.1f;   // Seconds between launches.
    static constexpr float kWaitStep = 0.3f;         // Seconds between checks for flying rockets.
    static constexpr float kExplosionRadius = 3.0f;  // Cells pushed by an impact (scene units).
    static constexpr float kExplosionForce = 100;

    int bombsCount = 8;
    std::string rocketEffect;  // The flying rocket's prototype; a bare flight when not registered.

    Engine::Routine Logic() override;
    // No move left.
    bool IsComplete() override;
    // One rocket's impact: spends a move, pushes chips, hits the cell and its neighbours, shows the points.
    void Hit(Field::Slot* slot);

    // The cells of the last pass, in launch order (for the front end and tests).
    std::vector<Kit::int2> lastTargets;
    int lastScore = 0;  // Points of the last impact.

private:
    std::vector<Engine::WeakRef<CollectionFlight>> flying_;
};

}  // namespace Kestrov::Session

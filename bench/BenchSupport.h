#pragma once
// What several benchmarks share: running a world's frames until the field has stayed quiet.

#include "engine/World.h"

namespace Kestrov::Bench {

// Runs frames until `quiet()` has held for `quietSeconds` of game time (as the rule engine waits for
// a still field) or `limitSeconds` have passed; returns the game seconds that took.
template <class Quiet>
double RunUntilQuietFor(Engine::World& world, Quiet quiet, double quietSeconds = 0.1, double limitSeconds = 60) {
    const double start = world.clock().time();
    double quietSince = -1;
    while (world.clock().time() - start < limitSeconds) {
        world.Frame();
        if (!quiet()) {
            quietSince = -1;
        } else if (quietSince < 0) {
            quietSince = world.clock().time();
        } else if (world.clock().time() - quietSince >= quietSeconds - 1e-9) {
            break;
        }
    }
    return world.clock().time() - start;
}

}  // namespace Kestrov::Bench

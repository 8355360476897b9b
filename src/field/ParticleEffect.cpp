/*
 * Starts a burst's sound and particles, and turns the longest duration into the game time from
 * which the effect counts as complete.
 */
#include "field/ParticleEffect.h"

#include <algorithm>

#include "engine/ParticleSystem.h"
#include "engine/PlatformRandom.h"
#include "engine/World.h"
#include "field/IContentSound.h"

namespace Kestrov::Field {

namespace {
// The effects' generator: fixed start, so a replayed session also shows the same bursts.
struct EffectRandom {
    Engine::PlatformRandom random{0x6B657374726F76ull};
};
}  // namespace

bool ParticleEffect::IsComplete() const { return Engine::World::Current().clock().time() >= deathTime; }

void ParticleEffect::Launch() {
    if (IContentSound* player = sound()) player->Play("Destroying");
    Engine::World& world = Engine::World::Current();
    seed = world.State<EffectRandom>().random.Int32();
    float longest = 0;
    for (Engine::ParticleSystem* system :
         gameObject()->GetComponentsInChildren<Engine::ParticleSystem>(true)) {
        // The seed goes in before Play, so a system started here begins with it.
        system->seed = seed;
        if (!system->isPlaying()) system->Play();
        longest = std::max(longest, system->Duration());
    }
    // Systems of 0.5 and 1.2 seconds give now + 1.2; with no systems the effect is complete at
    // once.
    deathTime = world.clock().time() + longest;
}

}  // namespace Kestrov::Field

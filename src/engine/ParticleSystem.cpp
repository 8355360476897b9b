/*
 * Works out the particles of a play directly from elapsed time. Play records the start time;
 * Current turns the world clock into an age and passes it to Evaluate, which computes each
 * particle afresh from seed, index and age. The only state is the playing flag and that start
 * time, so Evaluate can be asked for ages in any order.
 */
#include "engine/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/World.h"

namespace Kestrov::Engine {

namespace {
constexpr float kRadians = 3.14159265358979f / 180.0f;

// splitmix64: a well-mixed 64-bit value from any input, so each (seed, particle, channel) has its
// own independent draw without a stored generator.
uint64_t Mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// A float in [0, 1) for one channel of one particle.
float Draw(int32_t seed, int index, int channel) {
    // The channel takes the low four bits, so channels must stay within 0 to 15 or they would
    // collide with another particle's draws.
    const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(seed)) << 32) ^
                         (static_cast<uint64_t>(static_cast<uint32_t>(index)) << 4) ^
                         static_cast<uint64_t>(channel);
    // A float holds 24 bits exactly, so the result can't round up to 1.
    return static_cast<float>(Mix(key) >> 40) / static_cast<float>(1u << 24);
}

float Between(float min, float max, float t) { return min + (max - min) * t; }
}  // namespace

void ParticleSystem::Play() {
    playing_ = true;
    startTime_ = World::Current().clock().time();
}

float ParticleSystem::Duration() const {
    return std::max(0.0f, duration) + std::max(lifetimeMin, lifetimeMax);
}

bool ParticleSystem::isPlaying() const {
    return playing_ && World::Current().clock().time() < startTime_ + Duration();
}

void ParticleSystem::Evaluate(double age, std::vector<Particle>& out, Listing listing) const {
    out.clear();
    if (count <= 0 || age < 0) return;
    const float span = std::max(0.0f, duration);
    const Particle none{{0, 0}, 0, 0, tint.WithAlpha(0), false};
    for (int i = 0; i < count; ++i) {
        // Five particles over 1 second are born at 0, 0.25, 0.5, 0.75 and 1; a single particle
        // skips the division by zero.
        const float born = count > 1 ? span * static_cast<float>(i) / static_cast<float>(count - 1) : 0;
        const float t = static_cast<float>(age) - born;
        const float life = Between(lifetimeMin, lifetimeMax, Draw(seed, i, 0));
        // Rejecting life <= 0 here also keeps the division below from being by zero.
        if (t < 0 || life <= 0 || t >= life) {
            if (listing == Listing::Every) out.push_back(none);
            continue;
        }
        const float u = t / life;
        const float angle = (direction + spread * (Draw(seed, i, 1) - 0.5f)) * kRadians;
        const float speed = Between(speedMin, speedMax, Draw(seed, i, 2));
        const float size = Between(sizeMin, sizeMax, Draw(seed, i, 3));
        Particle p;
        p.position = {std::cos(angle) * speed * t, std::sin(angle) * speed * t + 0.5f * gravity * t * t};
        p.size = size * Between(1.0f, endSize, u);
        p.rotation = spin * (2 * Draw(seed, i, 4) - 1) * t;
        p.color = tint.WithAlpha(tint.a * (1 - u));
        p.alive = true;
        out.push_back(p);
    }
}

void ParticleSystem::Current(std::vector<Particle>& out, Listing listing) const {
    out.clear();
    if (!isPlaying()) return;
    Evaluate(World::Current().clock().time() - startTime_, out, listing);
}

}  // namespace Kestrov::Engine

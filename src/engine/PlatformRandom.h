#pragma once
// The platform's unseeded random source: one generator per World, seeded from the operating system
// unless a seed is given (simulations and tests pass one so a run can be replayed exactly).
// xoshiro256** keeps the sequence identical on every build, unlike the standard distributions.

#include <cstdint>

namespace Kestrov::Engine {

class PlatformRandom {
public:
    PlatformRandom();                        // Seeded from the operating system.
    explicit PlatformRandom(uint64_t seed);  // Reproducible.

    void Seed(uint64_t seed);
    uint64_t NextU64();
    uint32_t NextU32() { return static_cast<uint32_t>(NextU64() >> 32); }

    // A float in [0, 1], both ends included (as the platform's `value`).
    float Value();
    // An integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // A float in [min, max].
    float Range(float min, float max);
    // A signed 32-bit integer over the whole range [-2147483648, 2147483647).
    int32_t Int32();

    static uint64_t SeedFromOperatingSystem();

private:
    uint64_t state_[4];
};

}  // namespace Kestrov::Engine

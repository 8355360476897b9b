/*
 * Chains Mix over the simulation seed, the level and the run to get the platform seed, then mixes
 * the kit and player seeds from it.
 */
#include "app/SimSeeds.h"

namespace Kestrov::App {

uint64_t SimSeeds::Mix(uint64_t value) {
    value += 0x9e3779b97f4a7c15ULL;
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ULL;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebULL;
    return value ^ (value >> 31);
}

SimSeeds SimSeeds::For(uint64_t simulationSeed, int level, int run) {
    // Going through uint32_t keeps a negative level number from setting the upper 32 bits.
    const uint64_t levelKey = Mix(simulationSeed) ^ static_cast<uint64_t>(static_cast<uint32_t>(level));
    const uint64_t runKey = Mix(levelKey) ^ (static_cast<uint64_t>(static_cast<uint32_t>(run)) << 1);
    SimSeeds seeds;
    seeds.platform = Mix(runKey);
    seeds.kit = static_cast<int32_t>(static_cast<uint32_t>(Mix(seeds.platform ^ 0x6b69745f73656564ULL)));
    seeds.player = Mix(seeds.platform ^ 0x706c617965722121ULL);
    return seeds;
}

}  // namespace Kestrov::App

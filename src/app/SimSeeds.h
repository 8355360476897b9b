#pragma once
// The seeds of one run, drawn from the simulation seed, the level number and the run index alone, so
// a run plays the same whichever thread takes it and whatever else runs.

#include <cstdint>

namespace Kestrov::App {

struct SimSeeds {
    uint64_t platform = 0;
    int32_t kit = 0;
    uint64_t player = 0;

    static SimSeeds For(uint64_t simulationSeed, int level, int run);
    // SplitMix64's finaliser: every bit of the input reaches every bit of the output.
    static uint64_t Mix(uint64_t value);
};

}  // namespace Kestrov::App

#pragma once
// Plays every run of every level over a number of threads. Each run is played inside a fresh World
// made current on the thread that takes it (its platform random source seeded from the run's seeds,
// its clock on the fixed step), so nothing of one run reaches another and the results, kept in
// (level, run) order, are the same for any number of threads.

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "app/SimLevel.h"
#include "app/SimRunResult.h"
#include "app/SimRunSetup.h"

namespace Kestrov::App {

class SimRunner {
public:
    // Plays one run inside the current World, on the calling thread; it must not throw.
    using PlayFunction = std::function<SimRunResult(const SimRunSetup&)>;
    // Called on the runner's own thread about ten times a second, and once at the end.
    using ProgressFunction = std::function<void(int done, int total)>;

    struct Settings {
        int runs = 100;     // Runs per level.
        int threads = 0;    // 0: every core.
        uint64_t seed = 1;  // The simulation seed S.
        SimRunSetup base;    // AI, step, limits and switches every run shares.
    };

    struct Results {
        // runs[i][r] is run r of levels[i].
        std::vector<std::vector<SimRunResult>> runs;
        double wallSeconds = 0;
        int threads = 0;
    };

    // The setup of run `run` of `level`: the shared settings with the level and its seeds.
    static SimRunSetup SetupFor(const Settings& settings, const SimLevel& level, int run);
    static int ThreadCount(int requested);

    Results Run(const std::vector<SimLevel>& levels, const Settings& settings, const PlayFunction& play,
                const ProgressFunction& progress = {}) const;
};

}  // namespace Kestrov::App

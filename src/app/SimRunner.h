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
#include "app/SimShard.h"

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
        SimShard shard;      // Which of the (level, run) pairs to play; by default all.
    };

    struct Results {
        // runs[i][r] is run r of levels[i]; a run outside the shard is left as it was made (an
        // Error without a message) and counts for nothing.
        std::vector<std::vector<SimRunResult>> runs;
        double wallSeconds = 0;
        int threads = 0;
        SimShard shard;
        // Whether run r of levels[i] was played (is in the shard).
        bool Played(size_t level, int run) const { return shard.Contains(PairIndex(level, run, runsPerLevel)); }
        // The runs of levels[i] that were played, in run order.
        std::vector<SimRunResult> PlayedRuns(size_t level) const;
        int runsPerLevel = 0;
    };

    // The index of run `run` of the level at `level` in the fixed order of (level, run) pairs.
    static long long PairIndex(size_t level, int run, int runsPerLevel) {
        return static_cast<long long>(level) * runsPerLevel + run;
    }

    // The setup of run `run` of `level`: the shared settings with the level and its seeds.
    static SimRunSetup SetupFor(const Settings& settings, const SimLevel& level, int run);
    static int ThreadCount(int requested);

    Results Run(const std::vector<SimLevel>& levels, const Settings& settings, const PlayFunction& play,
                const ProgressFunction& progress = {}) const;
};

}  // namespace Kestrov::App

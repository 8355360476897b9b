/*
 * Plays the (level, run) pairs of one shard on a pool of threads and gathers the results in a
 * table sized beforehand. Run lists the shard's pairs, and each worker takes the next one from a
 * shared counter, builds its setup and plays it in a World of its own. A second counter of
 * finished runs drives the progress reports and wakes the reporting thread at the end. Results are
 * read only after every worker has been joined.
 */
#include "app/SimRunner.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "app/SimSeeds.h"
#include "engine/World.h"

namespace Kestrov::App {

// Starts from the shared options; the level, run and seed fields of settings.base are overwritten,
// so values set there have no effect.
SimRunSetup SimRunner::SetupFor(const Settings& settings, const SimLevel& level, int run) {
    SimRunSetup setup = settings.base;
    setup.level = level.number;
    setup.file = level.file;
    setup.document = level.document;
    setup.run = run;
    const SimSeeds seeds = SimSeeds::For(settings.seed, level.number, run);
    setup.platformSeed = seeds.platform;
    setup.kitSeed = seeds.kit;
    setup.playerSeed = seeds.player;
    return setup;
}

int SimRunner::ThreadCount(int requested) {
    if (requested > 0) return requested;
    // hardware_concurrency may return 0 when the number of cores is unknown, hence the fallback to
    // one thread.
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? static_cast<int>(cores) : 1;
}

std::vector<SimRunResult> SimRunner::Results::PlayedRuns(size_t level) const {
    std::vector<SimRunResult> played;
    for (int run = 0; run < runsPerLevel; ++run)
        if (Played(level, run)) played.push_back(runs[level][static_cast<size_t>(run)]);
    return played;
}

SimRunner::Results SimRunner::Run(const std::vector<SimLevel>& levels, const Settings& settings,
                                  const PlayFunction& play, const ProgressFunction& progress) const {
    const auto started = std::chrono::steady_clock::now();
    const int runsPerLevel = std::max(0, settings.runs);

    Results results;
    results.shard = settings.shard;
    results.runsPerLevel = runsPerLevel;
    results.runs.resize(levels.size());
    // Every slot exists before the threads start, so workers store into different elements without
    // a lock and nothing is reallocated under them.
    for (auto& level : results.runs) level.resize(static_cast<size_t>(runsPerLevel));
    // The pairs of this shard, in pair order; the threads take them one after another.
    std::vector<long long> pairs;
    const long long allPairs = static_cast<long long>(levels.size()) * runsPerLevel;
    // With 3 levels of 4 runs, shard 1/5 takes pairs 1, 6 and 11: run 1 of the first level, run 2
    // of the second and run 3 of the third.
    for (long long pair = settings.shard.index; pair < allPairs; pair += settings.shard.count)
        pairs.push_back(pair);
    const int total = static_cast<int>(pairs.size());
    // No more threads than pairs, but at least one, which returns at once when there is nothing to
    // play.
    results.threads = std::max(1, std::min(ThreadCount(settings.threads), std::max(total, 1)));

    std::atomic<int> next{0};
    std::atomic<int> done{0};
    // The last run wakes the reporting thread, which would otherwise sleep out its tenth of a second.
    std::mutex finishedMutex;
    std::condition_variable finished;
    auto work = [&] {
        for (;;) {
            // Relaxed order is enough: the counter only has to hand out each position once, and
            // pairs was filled before the threads began.
            const int taken = next.fetch_add(1, std::memory_order_relaxed);
            if (taken >= total) return;
            const long long index = pairs[static_cast<size_t>(taken)];
            // Undoes PairIndex. With 0 runs per level the list of pairs is empty, so this division
            // is not reached.
            const size_t levelIndex = static_cast<size_t>(index / runsPerLevel);
            const int run = static_cast<int>(index % runsPerLevel);
            const SimLevel& level = levels[levelIndex];
            SimRunResult result;
            if (!level.error.empty()) {
                result.outcome = SimOutcome::Error;
                result.error = level.error;
            } else {
                const SimRunSetup setup = SetupFor(settings, level, run);
                Engine::World world(setup.platformSeed);
                Engine::WorldScope scope(world);
                world.clock().UseFixedStep(setup.stepSeconds);
                result = play(setup);
            }
            results.runs[levelIndex][static_cast<size_t>(run)] = std::move(result);
            if (done.fetch_add(1, std::memory_order_acq_rel) + 1 == total) {
                // Taking the mutex keeps this wake-up from falling between the reporter's check of
                // done and its wait, where it would be lost.
                std::lock_guard lock(finishedMutex);
                finished.notify_all();
            }
        }
    };

    std::vector<std::thread> workers;
    workers.reserve(static_cast<size_t>(results.threads));
    for (int i = 0; i < results.threads; ++i) workers.emplace_back(work);
    if (progress) {
        // Report while the workers play; joining below waits for the last runs.
        std::unique_lock lock(finishedMutex);
        while (done.load(std::memory_order_acquire) < total) {
            progress(done.load(std::memory_order_acquire), total);
            finished.wait_for(lock, std::chrono::milliseconds(100),
                              [&] { return done.load(std::memory_order_acquire) >= total; });
        }
    }
    for (auto& worker : workers) worker.join();
    if (progress) progress(total, total);

    results.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return results;
}

}  // namespace Kestrov::App

// The level simulator's speed: one core playing every shipped level with the best-move player on the
// fixed 1/60 s clock (the "game_s_per_wall_s" counter is game seconds simulated per wall second;
// target: at least 30,000; "allocs_per_frame" is heap allocations per simulated frame, set-up
// included), the cost of one run's setup alone (scene, prototypes, document, session,
// field), and all runs of the shipped levels spread over every core against one thread.

#include <benchmark/benchmark.h>

#include <thread>
#include <vector>

#include "AllocationCount.h"
#include "app/PrototypeCatalogue.h"
#include "app/SimGame.h"
#include "app/SimLevelList.h"
#include "app/SimRunner.h"
#include "engine/Resources.h"
#include "engine/World.h"

using namespace Kestrov;

namespace {

const std::vector<App::SimLevel>& ShippedLevels() {
    static const std::vector<App::SimLevel> levels = [] {
        auto gathered = App::SimLevelList::Gather({}, Engine::Resources::DefaultRoot() / "levels");
        return gathered ? gathered.value() : std::vector<App::SimLevel>{};
    }();
    return levels;
}

std::shared_ptr<const App::PrototypeCatalogue> Catalogue() {
    static const std::shared_ptr<const App::PrototypeCatalogue> catalogue = [] {
        auto loaded = App::PrototypeCatalogue::LoadFile(Engine::Resources::DefaultRoot() /
                                                        App::PrototypeCatalogue::kFileName);
        return loaded ? std::make_shared<const App::PrototypeCatalogue>(std::move(loaded.value())) : nullptr;
    }();
    return catalogue;
}

// Every shipped level once per iteration on this thread, a new run index each time.
void BM_PlayShippedLevelsOneCore(benchmark::State& state) {
    const auto& levels = ShippedLevels();
    App::SimRunner::Settings settings;
    settings.base.catalogue = Catalogue();
    settings.seed = 7;
    double gameSeconds = 0;
    int64_t runs = 0;
    int64_t quietFrames = 0;
    int iteration = 0;
    const uint64_t allocationsBefore = Bench::Allocations();
    for (auto _ : state) {
        for (const auto& level : levels) {
            const App::SimRunSetup setup = App::SimRunner::SetupFor(settings, level, iteration);
            Engine::World world(setup.platformSeed);
            Engine::WorldScope scope(world);
            const App::SimRunResult result = App::SimGame::Play(setup);
            gameSeconds += result.gameSeconds;
            quietFrames += world.quietFramesPassed();
            ++runs;
            benchmark::DoNotOptimize(result.score);
        }
        ++iteration;
    }
    state.counters["game_s_per_wall_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
    state.counters["runs_per_s"] = benchmark::Counter(static_cast<double>(runs), benchmark::Counter::kIsRate);
    const double frames = gameSeconds / settings.base.stepSeconds;
    state.counters["allocs_per_frame"] =
        frames > 0 ? static_cast<double>(Bench::Allocations() - allocationsBefore) / frames : 0;
    // The share of frames that passed on the clock alone (nothing to update or resume).
    state.counters["quiet_frame_share"] = frames > 0 ? static_cast<double>(quietFrames) / frames : 0;
}
BENCHMARK(BM_PlayShippedLevelsOneCore)->Unit(benchmark::kMillisecond)->UseRealTime();

// A run that ends at once: everything a run costs before its first frames.
void BM_RunSetup(benchmark::State& state) {
    const auto& levels = ShippedLevels();
    App::SimRunner::Settings settings;
    settings.base.catalogue = Catalogue();
    settings.base.gameSecondsLimit = 0;
    for (auto _ : state) {
        const App::SimRunSetup setup = App::SimRunner::SetupFor(settings, levels.front(), 0);
        Engine::World world(setup.platformSeed);
        Engine::WorldScope scope(world);
        benchmark::DoNotOptimize(App::SimGame::Play(setup).score);
    }
}
BENCHMARK(BM_RunSetup)->Unit(benchmark::kMicrosecond);

// Four runs of every shipped level through the runner on `threads` threads (0: every core).
void BM_RunnerThreads(benchmark::State& state) {
    const auto& levels = ShippedLevels();
    App::SimRunner::Settings settings;
    settings.base.catalogue = Catalogue();
    settings.runs = 4;
    settings.seed = 7;
    settings.threads = static_cast<int>(state.range(0));
    int64_t runs = 0;
    for (auto _ : state) {
        const auto results = App::SimRunner().Run(levels, settings, &App::SimGame::Play);
        runs += static_cast<int64_t>(levels.size()) * settings.runs;
        benchmark::DoNotOptimize(results.wallSeconds);
    }
    state.counters["runs_per_s"] = benchmark::Counter(static_cast<double>(runs), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RunnerThreads)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

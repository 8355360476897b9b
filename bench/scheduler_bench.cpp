// Resuming routines: the scheduler's cost per resumed routine, paid every frame by every falling
// chip, effect and waiting stage. 10,000 routines each wait one frame at a time, over 1,000 frames;
// the "resume" counter is the time per resume (target: at most 60 ns).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/World.h"

using namespace Kestrov;

namespace {

constexpr int kRoutines = 10000;
constexpr int kFrames = 1000;

Engine::Routine EveryFrame(int64_t* resumes) {
    for (;;) {
        co_await Engine::WaitFrame{};
        ++*resumes;
    }
}

struct Owner : Engine::Component {
    KESTROV_COMPONENT(Owner)
};

enum class Owning { Free, ByComponent };

void Run(benchmark::State& state, Owning owning) {
    int64_t total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<Engine::World>(1);  // Current on this thread until it goes.
        int64_t resumes = 0;
        if (owning == Owning::Free) {
            for (int i = 0; i < kRoutines; ++i) (void)world->scheduler().Start(EveryFrame(&resumes));
        } else {
            // A hundred objects with a hundred routines each, as chips and their effects hold them.
            for (int o = 0; o < kRoutines / 100; ++o) {
                auto* owner = Engine::GameObject::Create("o" + std::to_string(o))->AddComponent<Owner>();
                for (int i = 0; i < 100; ++i) owner->StartRoutine(EveryFrame(&resumes));
            }
        }
        state.ResumeTiming();
        world->RunFrames(kFrames);
        state.PauseTiming();
        if (resumes != int64_t{kRoutines} * kFrames) state.SkipWithError("a routine missed a frame");
        total += resumes;
        world.reset();
        state.ResumeTiming();
    }
    state.counters["resume"] = benchmark::Counter(static_cast<double>(total),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void TenThousandFreeRoutinesWaitingOneFrame(benchmark::State& state) { Run(state, Owning::Free); }
void TenThousandComponentRoutinesWaitingOneFrame(benchmark::State& state) { Run(state, Owning::ByComponent); }

BENCHMARK(TenThousandFreeRoutinesWaitingOneFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(TenThousandComponentRoutinesWaitingOneFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

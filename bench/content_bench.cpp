// Emitting and killing live objects: the cost paid for every chip, effect and block during play.

#include <benchmark/benchmark.h>

#include "engine/World.h"
#include "kit/Content.h"

using namespace Kestrov;

namespace {

struct BenchChip : Kit::ILiveContent {
    KESTROV_COMPONENT(BenchChip)
public:
    int color = 0;
    float speed = 1;
};
struct BenchSprite : Engine::Component {
    KESTROV_COMPONENT(BenchSprite)
public:
    std::string image = "chip_red";
    int order = 3;
};
struct BenchAnimator : Engine::Component {
    KESTROV_COMPONENT(BenchAnimator)
public:
    std::string clip = "Idle";
};

void EmitAndKillAPrototypeWithThreeComponents(benchmark::State& state) {
    Engine::World world(1);
    Engine::WorldScope scope(world);
    auto* registry = Engine::GameObject::Create("Content")->AddComponent<Kit::Content>();
    auto* prototype = registry->CreatePrototype("SimpleChip");
    prototype->AddComponent<BenchChip>();
    prototype->AddComponent<BenchSprite>();
    prototype->AddComponent<BenchAnimator>();
    Kit::Content::Initialize();
    int frame = 0;
    for (auto _ : state) {
        BenchChip* chip = Kit::Content::Emit<BenchChip>("SimpleChip");
        benchmark::DoNotOptimize(chip);
        chip->Kill();
        // Destruction is deferred to the frame's end; end a frame every 64 objects, as play does.
        if (++frame % 64 == 0) world.Frame();
    }
    world.Frame();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(EmitAndKillAPrototypeWithThreeComponents);

}  // namespace

BENCHMARK_MAIN();

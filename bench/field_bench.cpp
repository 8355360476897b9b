// Building a 12 x 12 field with generators on its top row and letting it fill from empty to rest,
// on the fixed 1/60 s clock: the work of every refill during play and of every simulated game.
// The figure that matters is game_s_per_wall_s: game seconds simulated per second of wall time.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "contents/RegisterFieldContents.h"
#include "engine/World.h"
#include "field/FieldAssistant.h"
#include "field/IChip.h"
#include "field/Slot.h"
#include "field/SlotGenerator.h"
#include "kit/Content.h"
#include "level/LevelDesign.h"
#include "level/Project.h"
#include "session/SessionInfo.h"

using namespace Kestrov;

namespace {

Level::LevelDesign EmptyFieldWithGenerators(int size) {
    Level::LevelDesign design;
    design.number = 1;
    design.fieldSize = {size, size};
    design.colorCount = 5;
    for (int x = 0; x < size; ++x)
        for (int y = 0; y < size; ++y) {
            Level::SlotSettings cell({x, y});
            if (y == size - 1) cell.content.emplace_back("Generator", Level::SlotContent::Type::Modifier);
            design.slots.push_back(std::move(cell));
        }
    return design;
}

// No chip moves and every generator cell holds a chip.
bool AtRest(const std::vector<Field::Slot*>& generatorCells) {
    for (Field::Slot* slot : Field::Slot::all()) {
        Field::IChip* chip = slot->chip();
        if (chip && (chip->falling || !(chip->Offset() == Engine::Vector3{}))) return false;
    }
    for (Field::Slot* slot : generatorCells)
        if (!slot->chip()) return false;
    return true;
}

// One whole run in a fresh world; the game seconds until the field came to rest. Tearing the world
// down afterwards is not timed: it is not part of play.
double BuildAndRefill(benchmark::State& state, const Level::LevelDesign& design, uint64_t seed) {
    auto owned = std::make_unique<Engine::World>(seed);
    Engine::World& world = *owned;
    Engine::WorldScope scope(world);
    Engine::GameObject* scene = Engine::GameObject::Create("Scene");
    auto* registry = scene->AddComponent<Kit::Content>();
    scene->AddComponent<Level::Project>();
    auto* field = scene->AddComponent<Field::FieldAssistant>();
    Contents::RegisterFieldContents(*registry);
    auto session = std::make_shared<Session::SessionInfo>(design);
    Session::SessionInfo::SetCurrent(session);
    session->isPlaying.Set(true);
    session->SetMode(Rules::PlayingMode::Wait);
    Engine::RoutineHandle build = field->StartRoutine(field->CreateField());
    while (world.scheduler().IsRunning(build)) world.Frame();
    std::vector<Field::Slot*> generatorCells;
    for (Field::Slot* slot : Field::Slot::all())
        if (slot->GetModifier<Field::SlotGenerator>()) generatorCells.push_back(slot);
    // At rest once the field has stayed quiet for 0.1 s, as the rule engine waits for it.
    const double seconds = Bench::RunUntilQuietFor(world, [&] { return AtRest(generatorCells); });
    state.PauseTiming();
    session.reset();
    owned.reset();
    state.ResumeTiming();
    return seconds;
}

void BuildA12By12FieldAndRefillItFromEmptyToRest(benchmark::State& state) {
    const Level::LevelDesign design = EmptyFieldWithGenerators(12);
    double gameSeconds = 0;
    uint64_t seed = 1;
    for (auto _ : state) gameSeconds += BuildAndRefill(state, design, seed++);
    state.counters["game_s_per_wall_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
    state.counters["game_s_per_run"] = benchmark::Counter(
        gameSeconds / static_cast<double>(state.iterations()), benchmark::Counter::kDefaults);
}
BENCHMARK(BuildA12By12FieldAndRefillItFromEmptyToRest)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

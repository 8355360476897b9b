// The heaviest blast of play: a colour bomb mixed with a line bomb on a full 9 x 9 field, every
// chip of the line bomb's colour turned into a line bomb and set off, then the field refilled and
// settled, on the fixed 1/60 s clock. The figures: wall time per mix from the swap to a quiet
// field, and game_s_per_wall_s (game seconds simulated per second of wall time; the simulator
// needs this far above 1).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchSupport.h"
#include "contents/IChipMix.h"
#include "contents/RegisterBombContents.h"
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

constexpr int kSize = 9;

Level::LevelDesign FullField() {
    Level::LevelDesign design;
    design.number = 1;
    design.fieldSize = {kSize, kSize};
    design.colorCount = 5;
    for (int x = 0; x < kSize; ++x)
        for (int y = 0; y < kSize; ++y) {
            Level::SlotSettings cell({x, y});
            Level::SlotContent chip("SimpleChip", Level::SlotContent::Type::Chip);
            chip["color"].ItemColor = static_cast<Level::ItemColor>((x * 2 + y * 3) % 5);
            cell.content.push_back(std::move(chip));
            if (y == kSize - 1) cell.content.emplace_back("Generator", Level::SlotContent::Type::Modifier);
            design.slots.push_back(std::move(cell));
        }
    return design;
}

bool Quiet() {
    if (Field::ISlotContent::IsGravityLocked()) return false;
    for (Field::Slot* slot : Field::Slot::all()) {
        Field::IChip* chip = slot->chip();
        if (!chip) return false;
        if (chip->destroying() || chip->falling || !(chip->Offset() == Engine::Vector3{})) return false;
    }
    return true;
}

// One mix in a fresh world; the game seconds from the swap until the field was quiet for 0.1 s.
double MixAndSettle(benchmark::State& state, const Level::LevelDesign& design, uint64_t seed) {
    state.PauseTiming();
    auto owned = std::make_unique<Engine::World>(seed);
    Engine::World& world = *owned;
    Engine::WorldScope scope(world);
    Engine::GameObject* scene = Engine::GameObject::Create("Scene");
    auto* registry = scene->AddComponent<Kit::Content>();
    scene->AddComponent<Level::Project>();
    auto* field = scene->AddComponent<Field::FieldAssistant>();
    Contents::RegisterFieldContents(*registry);
    Contents::RegisterBombContents(*registry);
    auto session = std::make_shared<Session::SessionInfo>(design);
    Session::SessionInfo::SetCurrent(session);
    session->isPlaying.Set(true);
    session->SetMode(Rules::PlayingMode::Wait);
    Engine::RoutineHandle build = field->StartRoutine(field->CreateField());
    while (world.scheduler().IsRunning(build)) world.Frame();
    Field::Slot* a = Field::Slot::HasSlot(4, 4);
    Field::Slot* b = Field::Slot::HasSlot(5, 4);
    field->Add("NodeBomb", a, Level::ItemColor::Unknown);
    field->Add("HorizontalBomb", b, b->color());
    state.ResumeTiming();

    // The swap rule's mix steps: a new wave, the mix at the second chip, the chips leave.
    session->matchDate += 1;
    Field::IChip* chipA = a->chip();
    Field::IChip* chipB = b->chip();
    auto* mix = Kit::Content::Emit<Contents::IChipMix>("IMixableChipMix");
    mix->gameObject()->SetPosition(chipB->gameObject()->position());
    mix->Prepare(chipA, chipB);
    auto context = Field::HitContext::Make(std::vector<Field::Slot*>{a, b}, Field::HitReason::Matching);
    mix->Activate();
    a->DetachContent(chipA);
    b->DetachContent(chipB);
    a->Hit(context);
    b->Hit(context);
    chipA->Hide();
    chipB->Hide();
    session->SetMode(Rules::PlayingMode::Gravity);
    const double seconds = Bench::RunUntilQuietFor(world, [&] { return Quiet(); });
    state.PauseTiming();
    session.reset();
    owned.reset();
    state.ResumeTiming();
    return seconds;
}

void MixAColourBombWithALineBombOnA9By9FieldAndSettle(benchmark::State& state) {
    const Level::LevelDesign design = FullField();
    double gameSeconds = 0;
    uint64_t seed = 1;
    for (auto _ : state) gameSeconds += MixAndSettle(state, design, seed++);
    state.counters["game_s_per_wall_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
    state.counters["game_s_per_run"] = benchmark::Counter(
        gameSeconds / static_cast<double>(state.iterations()), benchmark::Counter::kDefaults);
}
BENCHMARK(MixAColourBombWithALineBombOnA9By9FieldAndSettle)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

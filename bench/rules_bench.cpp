// The swap rule's hot paths: looking for moves (every Wait, every hint, every automatic player's
// turn), looking for matches (every Matching pass) and one whole move played on the fixed clock,
// which decides how fast the simulator plays levels.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <random>
#include <string>

#include "AllocationCount.h"
#include "contents/RegisterFieldContents.h"
#include "engine/World.h"
#include "field/FieldAssistant.h"
#include "field/Slot.h"
#include "kit/Content.h"
#include "level/LevelDesign.h"
#include "level/Project.h"
#include "rules/MatchGrid.h"
#include "rules/MatchThreeSwapRule.h"
#include "rules/RegisterRules.h"
#include "session/ILevelGoal.h"
#include "session/SessionInfo.h"

using namespace Kestrov;

namespace {

// A goal that is never reached, so the level never ends while the benchmark plays.
class EndlessGoal : public Session::ILevelGoal {
    KESTROV_COMPONENT(EndlessGoal)
public:
    bool IsComplete() override { return false; }
    void Serialize(pugi::xml_node) const override {}
    void Deserialize(pugi::xml_node, Level::LevelGoalInfo&) const override {}
};

using Colours = std::array<std::array<int, 9>, 9>;

// A 9 x 9 board of five colours drawn at random (fixed seed) without a ready match, by column.
Colours FullColours() {
    Colours colors{};
    std::mt19937 random(7);
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y) {
            for (;;) {
                const int c = static_cast<int>(random() % 5);
                const bool row = x >= 2 && colors[x - 1][y] == c && colors[x - 2][y] == c;
                const bool column = y >= 2 && colors[x][y - 1] == c && colors[x][y - 2] == c;
                const bool square = x >= 1 && y >= 1 && colors[x - 1][y] == c && colors[x][y - 1] == c &&
                                    colors[x - 1][y - 1] == c;
                if (row || column || square) continue;
                colors[x][y] = c;
                break;
            }
        }
    return colors;
}

// The board of FullColours as a level, as it starts; generators on the top row.
std::string FullField(int moves) {
    const Colours colors = FullColours();
    std::string slots;
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y) {
            slots += "<slot position=\"(" + std::to_string(x) + ", " + std::to_string(y) + ")\">";
            slots += "<c name=\"SimpleChip\" type=\"0\"><p name=\"color\" value=\"0\" color=\"" +
                     std::to_string(colors[x][y]) + "\"/></c>";
            if (y == 8) slots += "<c name=\"Generator\" type=\"2\"/>";
            slots += "</slot>";
        }
    return "<level type=\"MatchThreeSwapRule\" bonus=\"\" number=\"1\" deep=\"0\" deepHeight=\"12\" "
           "color=\"5\" "
           "r_colors=\"0\" size=\"(9, 9)\" star1=\"10\" star2=\"20\" star3=\"30\" moves=\"" +
           std::to_string(moves) +
           "\" path=\"\"><parameters/><goals><goal type=\"EndlessGoal\"/></goals><extensions/><slots>" +
           slots + "</slots></level>";
}

struct Game {
    Engine::World world{5};
    Engine::WorldScope scope{world};
    Field::FieldAssistant* field = nullptr;
    std::shared_ptr<Session::SessionInfo> session;
    Rules::MatchThreeSwapRule* rule = nullptr;

    explicit Game(int moves) {
        Engine::GameObject* scene = Engine::GameObject::Create("Scene");
        auto* content = scene->AddComponent<Kit::Content>();
        scene->AddComponent<Level::Project>();
        field = scene->AddComponent<Field::FieldAssistant>();
        Contents::RegisterFieldContents(*content);
        (void)Rules::RegisterRules(*content);
        content->CreatePrototype("EndlessGoal")->AddComponent<EndlessGoal>();
        Kit::Content::Initialize();
        auto design = Level::LevelDesign::Parse(FullField(moves));
        session = std::make_shared<Session::SessionInfo>(design.value());
        session->settings.sBoostersEnable = false;
        session->settings.showHints = false;
        Session::SessionInfo::SetCurrent(session);
        rule = dynamic_cast<Rules::MatchThreeSwapRule*>(session->rule());
    }
    // Builds the field only: the rule's searches can then be called directly.
    void Build() {
        Engine::RoutineHandle build = field->StartRoutine(field->CreateField());
        world.RunUntil([&] { return !world.scheduler().IsRunning(build); }, 10);
        session->isPlaying.Set(true);
        rule->mode.Set(Rules::PlayingMode::Wait);
    }
    bool WaitForPlayer() {
        return world.RunUntil([&] { return rule->GetMode() == Rules::PlayingMode::Wait && !rule->swaping; },
                              120);
    }
};

// Into a list kept from call to call, as the swap player keeps its list from turn to turn.
// "allocs_per_call" counts the heap allocations of a call.
void FindMovesOnAFullNineByNineFieldOfFiveColours(benchmark::State& state) {
    Game game(30);
    game.Build();
    std::vector<Rules::Move> moves;
    const uint64_t before = Bench::Allocations();
    for (auto _ : state) {
        game.rule->FindMoves(moves);
        benchmark::DoNotOptimize(moves.data());
    }
    state.counters["moves"] = static_cast<double>(moves.size());
    state.counters["allocs_per_call"] = static_cast<double>(Bench::Allocations() - before) /
                                        static_cast<double>(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(FindMovesOnAFullNineByNineFieldOfFiveColours)->Unit(benchmark::kMicrosecond);

// The same search returning a new list (the hint, the auto-play bonus): every move's contents are
// allocated afresh.
void FindMovesIntoANewListOnAFullNineByNineFieldOfFiveColours(benchmark::State& state) {
    Game game(30);
    game.Build();
    size_t found = 0;
    for (auto _ : state) {
        auto moves = game.rule->FindMoves();
        found = moves.size();
        benchmark::DoNotOptimize(moves.data());
    }
    state.counters["moves"] = static_cast<double>(found);
}
BENCHMARK(FindMovesIntoANewListOnAFullNineByNineFieldOfFiveColours)->Unit(benchmark::kMicrosecond);

// The grid's swap scan alone, on the same board: with nothing changed since the last scan, and
// with one cell changed before each scan (a cell after the other takes another colour and then its
// own again), so what the grid keeps per cell is worked out again around it.
void ListSwapsOnAFullNineByNineGrid(benchmark::State& state) {
    const Colours colors = FullColours();
    Rules::MatchGrid grid(Kit::area({0, 0}, {9, 9}));
    std::vector<Kit::int2> order;
    auto cellOf = [](int color) {
        Rules::MatchGrid::Cell cell;
        cell.exists = cell.chip = cell.colored = cell.origin = cell.member = true;
        cell.color = static_cast<Level::ItemColor>(color);
        return cell;
    };
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y) {
            grid.Edit({x, y}) = cellOf(colors[x][y]);
            order.push_back({x, y});
        }
    grid.LinkNeighbours();
    const bool changing = state.range(0) != 0;
    std::vector<Rules::MatchGrid::Swap> swaps;
    std::vector<Rules::MatchGrid::Match> matches;
    size_t step = 0;
    for (auto _ : state) {
        if (changing) {
            const Kit::int2 cell = order[(step / 2) % order.size()];
            const int color = colors[cell.x][cell.y];
            grid.Update(cell, cellOf(step % 2 ? color : (color + 1) % 5));
            ++step;
        }
        grid.ListSwaps(order, false, true, false, swaps, matches);
        benchmark::DoNotOptimize(swaps.data());
    }
    state.counters["swaps"] = static_cast<double>(swaps.size());
}
BENCHMARK(ListSwapsOnAFullNineByNineGrid)->ArgName("oneCellChanged")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void FindSolutionsOnAFullNineByNineFieldOfFiveColours(benchmark::State& state) {
    Game game(30);
    game.Build();
    for (auto _ : state) {
        auto solutions = game.rule->FindSolutions();
        benchmark::DoNotOptimize(solutions.data());
    }
}
BENCHMARK(FindSolutionsOnAFullNineByNineFieldOfFiveColours)->Unit(benchmark::kMicrosecond);

// One move: the best swap, its matches, the cascades and the refill, until the rule waits again.
// "speedup" is game time played per second of real time.
void OneWholeMoveOnTheFixedClock(benchmark::State& state) {
    Game game(1000000);
    game.rule->Run();
    game.WaitForPlayer();
    double gameSeconds = 0;
    double realSeconds = 0;
    for (auto _ : state) {
        auto moves = game.rule->FindMoves();
        if (moves.empty()) {
            state.SkipWithError("no move left on the field");
            break;
        }
        const auto& move = moves.front();
        const double startGame = game.world.clock().time();
        const auto startReal = std::chrono::steady_clock::now();
        game.rule->StartRoutine(game.rule->SwapByPlayerRoutine(Field::Slot::HasSlot(move.from.x, move.from.y),
                                                               Field::Slot::HasSlot(move.to.x, move.to.y)));
        game.world.Frame();
        game.WaitForPlayer();
        realSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - startReal).count();
        gameSeconds += game.world.clock().time() - startGame;
    }
    state.counters["speedup"] = realSeconds > 0 ? gameSeconds / realSeconds : 0;
    state.counters["gameSecondsPerMove"] =
        state.iterations() ? gameSeconds / static_cast<double>(state.iterations()) : 0;
}
BENCHMARK(OneWholeMoveOnTheFixedClock)->Unit(benchmark::kMillisecond);

// A frame in which nothing moves: the rule waits for the player (no hints), every chip rests.
// "allocs_per_frame" counts the heap allocations of those frames (target: none).
void AStillFrameWhileTheRuleWaitsForThePlayer(benchmark::State& state) {
    Game game(1000000);
    game.rule->Run();
    game.WaitForPlayer();
    game.world.RunFrames(60);  // Past the first frames of the wait.
    const uint64_t before = Bench::Allocations();
    int64_t frames = 0;
    for (auto _ : state) {
        game.world.Frame();
        ++frames;
    }
    if (game.rule->GetMode() != Rules::PlayingMode::Wait) state.SkipWithError("the rule stopped waiting");
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(Bench::Allocations() - before) / static_cast<double>(frames) : 0;
}
BENCHMARK(AStillFrameWhileTheRuleWaitsForThePlayer)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// The click rule's hot paths: the group search of one tap, the search of every group (every Wait for
// the hints, every automatic player's turn) and one whole tap played on the fixed clock, which
// decides how fast the simulator plays click levels.

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <string>

#include "contents/RegisterFieldContents.h"
#include "engine/World.h"
#include "field/FieldAssistant.h"
#include "field/Slot.h"
#include "kit/Content.h"
#include "level/LevelDesign.h"
#include "level/Project.h"
#include "rules/MatchClickRule.h"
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

// A 9 x 9 field of `colors` colours drawn at random (fixed seed); generators on the top row.
std::string FullField(int moves, int colors) {
    std::mt19937 random(7);
    std::string slots;
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y) {
            slots += "<slot position=\"(" + std::to_string(x) + ", " + std::to_string(y) + ")\">";
            slots += "<c name=\"SimpleChip\" type=\"0\"><p name=\"color\" value=\"0\" color=\"" +
                     std::to_string(random() % static_cast<unsigned>(colors)) + "\"/></c>";
            if (y == 8) slots += "<c name=\"Generator\" type=\"2\"/>";
            slots += "</slot>";
        }
    return "<level type=\"MatchClickRule\" bonus=\"\" number=\"1\" deep=\"0\" deepHeight=\"12\" color=\"" +
           std::to_string(colors) +
           "\" r_colors=\"0\" size=\"(9, 9)\" star1=\"10\" star2=\"20\" star3=\"30\" moves=\"" +
           std::to_string(moves) +
           "\" path=\"\"><parameters/><goals><goal type=\"EndlessGoal\"/></goals><extensions/><slots>" +
           slots + "</slots></level>";
}

struct Game {
    Engine::World world{5};
    Engine::WorldScope scope{world};
    Field::FieldAssistant* field = nullptr;
    std::shared_ptr<Session::SessionInfo> session;
    Rules::MatchClickRule* rule = nullptr;

    Game(int moves, int colors) {
        Engine::GameObject* scene = Engine::GameObject::Create("Scene");
        auto* content = scene->AddComponent<Kit::Content>();
        scene->AddComponent<Level::Project>();
        field = scene->AddComponent<Field::FieldAssistant>();
        Contents::RegisterFieldContents(*content);
        (void)Rules::RegisterRules(*content);
        content->CreatePrototype("EndlessGoal")->AddComponent<EndlessGoal>();
        Kit::Content::Initialize();
        auto design = Level::LevelDesign::Parse(FullField(moves, colors));
        session = std::make_shared<Session::SessionInfo>(design.value());
        session->settings.sBoostersEnable = false;
        Session::SessionInfo::SetCurrent(session);
        rule = dynamic_cast<Rules::MatchClickRule*>(session->rule());
    }
    void Build() {
        Engine::RoutineHandle build = field->StartRoutine(field->CreateField());
        world.RunUntil([&] { return !world.scheduler().IsRunning(build); }, 10);
        session->isPlaying.Set(true);
        rule->mode.Set(Rules::PlayingMode::Wait);
    }
    bool WaitForPlayer() {
        return world.RunUntil([&] { return rule->GetMode() == Rules::PlayingMode::Wait && !rule->matching; },
                              120);
    }
    // The first slot of the largest group on the field, or null.
    Field::Slot* LargestGroup() const {
        Field::Slot* best = nullptr;
        size_t size = 0;
        for (const auto& group : rule->FindMoves())
            if (group.size() > size) {
                size = group.size();
                best = group.front();
            }
        return best;
    }
};

// The group search of one tap, from a slot of the largest group of a field of three colours (the
// fewer the colours, the larger the groups).
void GroupSearchOfOneTapOnANineByNineField(benchmark::State& state) {
    Game game(30, 3);
    game.Build();
    Field::Slot* tapped = game.LargestGroup();
    size_t members = 0;
    for (auto _ : state) {
        Rules::MatchClickRule::Group group;
        Rules::MatchClickRule::Matcher(group, tapped);
        members = group.size();
        benchmark::DoNotOptimize(group.data());
    }
    state.counters["members"] = static_cast<double>(members);
}
BENCHMARK(GroupSearchOfOneTapOnANineByNineField)->Unit(benchmark::kMicrosecond);

// Every group of a full field (the hints of each Wait, the automatic player's turn).
void FindMovesOnANineByNineFieldOfFiveColours(benchmark::State& state) {
    Game game(30, 5);
    game.Build();
    size_t found = 0;
    for (auto _ : state) {
        auto groups = game.rule->FindMoves();
        found = groups.size();
        benchmark::DoNotOptimize(groups.data());
    }
    state.counters["groups"] = static_cast<double>(found);
}
BENCHMARK(FindMovesOnANineByNineFieldOfFiveColours)->Unit(benchmark::kMicrosecond);

// One move: a tap on the largest group, its destruction, the bomb it may leave, the refill and the
// checks, until the rule waits again. "speedup" is game time played per second of real time.
void OneWholeTapOnTheFixedClock(benchmark::State& state) {
    Game game(1000000, 5);
    game.rule->Run();
    game.WaitForPlayer();
    double gameSeconds = 0;
    double realSeconds = 0;
    for (auto _ : state) {
        Field::Slot* tapped = game.LargestGroup();
        if (!tapped) {
            state.SkipWithError("no group left on the field");
            break;
        }
        const double startGame = game.world.clock().time();
        const auto startReal = std::chrono::steady_clock::now();
        game.rule->StartRoutine(game.rule->Match(tapped));
        game.world.Frame();
        game.WaitForPlayer();
        realSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - startReal).count();
        gameSeconds += game.world.clock().time() - startGame;
    }
    state.counters["speedup"] = realSeconds > 0 ? gameSeconds / realSeconds : 0;
    state.counters["gameSecondsPerMove"] =
        state.iterations() ? gameSeconds / static_cast<double>(state.iterations()) : 0;
}
BENCHMARK(OneWholeTapOnTheFixedClock)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

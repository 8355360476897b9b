// The chain rule's hot path: finding the chains of a whole field (every turn of the chain player)
// and the possible-move check of every shuffle stage, on 9 x 9 fields of five and of three colours
// (the fewer the colours, the longer the chains and the deeper the search).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>

#include "contents/RegisterFieldContents.h"
#include "engine/World.h"
#include "field/FieldAssistant.h"
#include "field/Slot.h"
#include "kit/Content.h"
#include "level/LevelDesign.h"
#include "level/Project.h"
#include "rules/MatchChainRule.h"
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
    return "<level type=\"MatchChainRule\" bonus=\"\" number=\"1\" deep=\"0\" deepHeight=\"12\" color=\"" +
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
    Rules::MatchChainRule* rule = nullptr;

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
        rule = dynamic_cast<Rules::MatchChainRule*>(session->rule());
    }
    void Build() {
        Engine::RoutineHandle build = field->StartRoutine(field->CreateField());
        world.RunUntil([&] { return !world.scheduler().IsRunning(build); }, 10);
        session->isPlaying.Set(true);
        rule->mode.Set(Rules::PlayingMode::Wait);
    }
};

void FindChainsOnANineByNineField(benchmark::State& state) {
    Game game(30, static_cast<int>(state.range(0)));
    game.Build();
    size_t found = 0, longest = 0;
    for (auto _ : state) {
        auto chains = game.rule->FindChains();
        found = chains.size();
        for (const auto& chain : chains) longest = std::max(longest, chain.size());
        benchmark::DoNotOptimize(chains.data());
    }
    state.counters["chains"] = static_cast<double>(found);
    state.counters["longest"] = static_cast<double>(longest);
}
BENCHMARK(FindChainsOnANineByNineField)->Arg(5)->Arg(3)->Unit(benchmark::kMicrosecond);

void PossibleMoveCheckOnANineByNineField(benchmark::State& state) {
    Game game(30, 5);
    game.Build();
    bool any = false;
    for (auto _ : state) {
        any = game.rule->IsThereAnyMoves();
        benchmark::DoNotOptimize(any);
    }
    state.counters["found"] = any ? 1 : 0;
}
BENCHMARK(PossibleMoveCheckOnANineByNineField)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// The automatic players' choice of a move: the swap player's best-move selection over every move of
// a shipped level's board at its first wait (levels 12: collect chips, 33: locks, 53: lava that
// grows while left alone, where every move's surroundings are asked about), read from a scan of the
// field and walking the slots; the chain player's choice on a chain level's first board the same
// two ways. "moves" is the number of moves (or chains) chosen among.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "ai/MatchChainAIPlayer.h"
#include "ai/MatchThreeSwapAIPlayer.h"
#include "app/PrototypeCatalogue.h"
#include "app/SimLevelList.h"
#include "app/SimScene.h"
#include "dialogue/SpeechBubble.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "kit/Content.h"
#include "level/LevelDesign.h"
#include "rules/MatchChainRule.h"
#include "rules/MatchThreeSwapRule.h"
#include "session/SessionInfo.h"

using namespace Kestrov;

namespace {

// One shipped level started in a world of its own and run until its rule waits for the first move.
struct StartedLevel {
    Engine::World world{3};
    Engine::WorldScope scope{world};
    App::SimScene scene;
    std::shared_ptr<Session::SessionInfo> session;
    std::string error;

    explicit StartedLevel(int number) {
        auto catalogue = App::PrototypeCatalogue::LoadDefault();
        auto levels =
            App::SimLevelList::Gather({std::to_string(number)}, Engine::Resources::DefaultRoot() / "levels");
        if (!catalogue || !levels || levels.value().empty()) {
            error = "level " + std::to_string(number) + " or the prototypes did not load";
            return;
        }
        if (!scene.Build(catalogue.value())) {
            error = "the scene was not built";
            return;
        }
        Kit::Content::Initialize();
        auto design = Level::LevelDesign::Parse(levels.value().front().document);
        if (!design) {
            error = design.error();
            return;
        }
        session = std::make_shared<Session::SessionInfo>(design.value());
        session->settings.sBoostersEnable = false;
        session->boosterSelected = true;
        Session::SessionInfo::SetCurrent(session);
        Dialogues::SpeechBubble::autoAcknowledge() = true;
        Rules::LevelRule* rule = session->rule();
        if (!rule) {
            error = "no rule";
            return;
        }
        rule->Run();
        if (!world.RunUntil([&] { return rule->GetMode() == Rules::PlayingMode::Wait; }, 30))
            error = "the level did not wait for a move";
    }
};

template <bool kScan>
void BM_SwapSelectBest(benchmark::State& state) {
    StartedLevel level(static_cast<int>(state.range(0)));
    auto* rule = level.session ? dynamic_cast<Rules::MatchThreeSwapRule*>(level.session->rule()) : nullptr;
    if (!level.error.empty() || !rule) {
        state.SkipWithError(level.error.empty() ? "not a swap level" : level.error.c_str());
        return;
    }
    const std::vector<Rules::Move> found = rule->FindMoves();
    for (auto _ : state) {
        std::vector<Rules::Move> moves = found;
        const auto chosen = kScan ? AI::MatchThreeSwapAIPlayer::SelectBest(moves, *level.session)
                                  : AI::MatchThreeSwapAIPlayer::SelectBestBySlots(moves, *level.session);
        benchmark::DoNotOptimize(chosen);
    }
    state.counters["moves"] = static_cast<double>(found.size());
}
BENCHMARK_TEMPLATE(BM_SwapSelectBest, true)->Name("BM_SwapSelectBest")->Arg(12)->Arg(33)->Arg(53);
BENCHMARK_TEMPLATE(BM_SwapSelectBest, false)->Name("BM_SwapSelectBestBySlots")->Arg(12)->Arg(33)->Arg(53);

template <bool kScan>
void BM_ChainSelectBest(benchmark::State& state) {
    StartedLevel level(static_cast<int>(state.range(0)));
    auto* rule = level.session ? dynamic_cast<Rules::MatchChainRule*>(level.session->rule()) : nullptr;
    if (!level.error.empty() || !rule) {
        state.SkipWithError(level.error.empty() ? "not a chain level" : level.error.c_str());
        return;
    }
    const std::vector<AI::MatchChainAIPlayer::Chain> chains = rule->FindChains();
    std::vector<std::vector<Field::Slot*>> released;
    for (const auto& chain : chains) released.push_back(rule->ReleasedBy(chain));
    for (auto _ : state) {
        const auto chosen = kScan
                                ? AI::MatchChainAIPlayer::SelectBest(chains, released, *level.session)
                                : AI::MatchChainAIPlayer::SelectBestBySlots(chains, released, *level.session);
        benchmark::DoNotOptimize(chosen);
    }
    state.counters["moves"] = static_cast<double>(chains.size());
}
BENCHMARK_TEMPLATE(BM_ChainSelectBest, true)->Name("BM_ChainSelectBest")->Arg(62)->Arg(64);
BENCHMARK_TEMPLATE(BM_ChainSelectBest, false)->Name("BM_ChainSelectBestBySlots")->Arg(62)->Arg(64);

}  // namespace

BENCHMARK_MAIN();

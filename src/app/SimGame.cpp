#include "app/SimGame.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ai/AIPlayer.h"
#include "dialogue/SpeechBubble.h"
#include "app/PrototypeCatalogue.h"
#include "app/SimBoosterPlayer.h"
#include "boosters/BoosterAssistant.h"
#include "boosters/BoosterPanel.h"
#include "boosters/ISingleUseBooster.h"
#include "profile/CurrentUser.h"
#include "app/SimQuestionAnswerer.h"
#include "app/SimScene.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "field/FieldAssistant.h"
#include "field/FieldPicture.h"
#include "field/Slot.h"
#include "kit/URandom.h"
#include "level/LevelAssistant.h"
#include "level/LevelDesign.h"
#include "level/Project.h"
#include "rules/LevelRule.h"
#include "rules/MatchChainRule.h"
#include "rules/MatchClickRule.h"
#include "rules/MatchThreeSwapRule.h"
#include "session/ILevelGoal.h"
#include "session/LevelDesignNames.h"
#include "session/SessionAssistant.h"
#include "session/SessionInfo.h"

namespace Kestrov::App {

namespace {

struct RunState {
    bool ended = false;
    SimOutcome outcome = SimOutcome::Stuck;
    std::string error;
    int movesLeftAtWin = -1;
};

// Makes the recorded moves: each at its game time, once the rule waits for the player. A move whose
// two cells are one cell is a tap of the click rule; a move with chain cells a chain of the chain
// rule; any other a swap of the swap rule.
Engine::Routine ReplayMoves(const std::vector<SimMove>* moves, Rules::LevelRule* rule) {
    auto& clock = Engine::World::Current().clock();
    auto* swapRule = dynamic_cast<Rules::MatchThreeSwapRule*>(rule);
    auto* clickRule = dynamic_cast<Rules::MatchClickRule*>(rule);
    auto* chainRule = dynamic_cast<Rules::MatchChainRule*>(rule);
    for (const SimMove& move : *moves) {
        if (!move.booster.empty()) continue;  // Made by the replay's booster player.
        co_await Engine::WaitUntil(
            [&clock, &move] { return Engine::Clock::Reached(clock.time(), move.gameTime); });
        Field::Slot* from = Field::Slot::allActive().Find(move.from);
        Field::Slot* to = Field::Slot::allActive().Find(move.to);
        if (!move.chain.empty()) {
            std::vector<Field::Slot*> cells;
            for (Kit::int2 cell : move.chain)
                if (Field::Slot* slot = Field::Slot::allActive().Find(cell)) cells.push_back(slot);
            if (!chainRule || rule->GetMode() != Rules::PlayingMode::Wait || cells.size() != move.chain.size() ||
                !chainRule->MakeChain(cells)) {
                Engine::LogWarning("The replay has diverged from its record at game time " +
                                   std::to_string(move.gameTime));
                co_return;
            }
            continue;
        }
        const bool tap = move.from == move.to;
        if (rule->GetMode() != Rules::PlayingMode::Wait || !from || !to || (tap ? !clickRule : !swapRule)) {
            // The game no longer matches the record; the run plays on without moves and its end
            // shows the difference.
            Engine::LogWarning("The replay has diverged from its record at game time " +
                               std::to_string(move.gameTime));
            co_return;
        }
        if (tap) {
            rule->StartRoutine(clickRule->Match(from));
        } else {
            rule->StartRoutine(swapRule->SwapByPlayerRoutine(from, to));
        }
    }
}

// The documents this thread parsed last and what parsing gave. A document is parsed once for the
// runs of its level that this thread plays; each run starts from its own unshared copy, so the
// kept design is never written and the threads share nothing.
const Engine::Result<Level::LevelDesign>& ParsedOnThisThread(const std::string& document) {
    struct Parsed {
        std::string document;
        Engine::Result<Level::LevelDesign> design;
    };
    constexpr size_t kKept = 4;
    thread_local std::vector<Parsed> kept;
    for (size_t i = 0; i < kept.size(); ++i) {
        if (kept[i].document != document) continue;
        if (i != 0)
            std::rotate(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(i),
                        kept.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        return kept.front().design;
    }
    if (kept.size() == kKept) kept.pop_back();
    kept.insert(kept.begin(), Parsed{document, Level::LevelDesign::Parse(document)});
    return kept.front().design;
}

void Capture(SimRunResult& result, const Session::SessionInfo& session, const RunState& state,
             bool keepPicture) {
    result.score = session.GetScore();
    // Swaps of the swap rule, or taps of the click rule that spent a move.
    result.movesUsed = session.swapEvent;
    if (const auto* click = dynamic_cast<const Rules::MatchClickRule*>(session.rule()))
        result.movesUsed += click->acceptedTaps;
    if (const auto* chain = dynamic_cast<const Rules::MatchChainRule*>(session.rule()))
        result.movesUsed += chain->acceptedChains;
    result.movesLeft = state.movesLeftAtWin >= 0 ? state.movesLeftAtWin : session.GetMovesCount();
    result.stars = state.outcome == SimOutcome::Win ? session.GetStarCount() : 0;
    result.unfinishedGoals.clear();
    for (const auto& reference : session.GetGoals()) {
        Session::ILevelGoal* goal = reference.get();
        if (!goal) continue;
        for (std::string& open : goal->OpenParts()) result.unfinishedGoals.push_back(std::move(open));
    }
    if (keepPicture) result.picture = Field::FieldPicture::Draw();
}

}  // namespace

SimRunResult SimGame::Play(const SimRunSetup& setup) {
    SimRunResult result;
    Engine::World& world = Engine::World::Current();
    world.clock().UseFixedStep(setup.stepSeconds);
    // Nothing watches the frames of a simulated run: those on which nothing happens pass on the clock.
    world.SetSkipQuietFrames(setup.passQuietFrames);
    Kit::URandom::main() = Kit::URandom(setup.kitSeed);

    const Engine::Result<Level::LevelDesign>& parsed = ParsedOnThisThread(setup.document);
    if (!parsed) {
        result.error = parsed.error();
        return result;
    }
    Level::LevelDesign design = parsed.value().Unshared();
    result.rule = design.type;

    std::shared_ptr<const PrototypeCatalogue> catalogue = setup.catalogue;
    if (!catalogue) {
        auto loaded = PrototypeCatalogue::LoadDefault();
        if (!loaded) {
            result.error = loaded.error();
            return result;
        }
        catalogue = std::make_shared<const PrototypeCatalogue>(std::move(loaded.value()));
    }
    SimScene scene;
    if (auto built = scene.Build(*catalogue); !built) {
        result.error = built.error();
        return result;
    }
    if (const std::string unknown = Session::LevelDesignNames::FindUnknown(design); !unknown.empty()) {
        result.error = unknown;
        return result;
    }
    scene.answerer->aiAnswer = setup.ai == SimAI::Random ? 1 : 0;
    scene.answerer->acceptOffers = setup.acceptOffers;

    // Selecting the level: a new colour seed, the design made the selected one.
    design.number = setup.level;
    Level::Project::DrawRandomSeed();
    Level::LevelDesign::selected() = std::make_shared<Level::LevelDesign>(std::move(design));

    auto session = std::make_shared<Session::SessionInfo>(*Level::LevelDesign::selected());
    if (!session->rule()) {
        result.error = "the rule \"" + result.rule + "\" has no prototype in this build";
        return result;
    }
    // The booster menu is skipped, also when a tutorial's settings switch it on.
    session->settings.sBoostersEnable = false;
    session->boosterSelected = true;
    // The automatic player reads a tutorial's speech and taps on; it makes no move before.
    Dialogues::SpeechBubble::autoAcknowledge() = true;
    AI::AIPlayer::holdMoves() = &Dialogues::SpeechBubble::AnyWaiting;
    // The boosters chosen for the run, each where the level suits it; the player holds what it uses.
    for (const std::string& name : setup.boosters) {
        auto* booster = dynamic_cast<Boosters::ISingleUseBooster*>(Boosters::IBooster::FindPrototype(name));
        if (!booster) {
            result.error = "\"" + name + "\" is not a booster chosen before a level in this game";
            return result;
        }
        if (!Boosters::BoosterPanel::Suits(booster, session.get())) continue;
        session->selectedBoosters.emplace_back(booster);
        (*scene.user)[booster->itemID] += 1;
    }
    std::unique_ptr<SimBoosterPlayer> boosterPlayer;
    bool replayedUses = false;
    if (setup.replay)
        for (const SimMove& move : *setup.replay) replayedUses = replayedUses || !move.booster.empty();
    if (setup.useBoosters || replayedUses) {
        boosterPlayer = std::make_unique<SimBoosterPlayer>(setup.replay);
        if (!setup.replay) boosterPlayer->onUse = [&result](const SimMove& use) { result.moves.push_back(use); };
        if (auto* firework = Boosters::IBooster::FindPrototype(SimBoosterPlayer::kFirework))
            (*scene.user)[firework->itemID] += 1;
    }

    RunState state;
    Engine::PlatformRandom playerRandom(setup.playerSeed);
    std::vector<Engine::ScopedConnection> listeners;
    // The catalogue's test run attaches the player when the level starts, through its hook.
    Level::LevelAssistant::hooks().startAIPlayer = [&] {
        Session::SessionInfo* current = Session::SessionInfo::current();
        if (!current) return false;
        if (setup.replay) {
            Rules::LevelRule* rule = current->rule();
            if (!dynamic_cast<Rules::MatchThreeSwapRule*>(rule) && !dynamic_cast<Rules::MatchClickRule*>(rule) &&
                !dynamic_cast<Rules::MatchChainRule*>(rule)) {
                state.error = "recorded moves can only be replayed under the swap, click and chain rules";
                return false;
            }
            rule->StartRoutine(ReplayMoves(setup.replay, rule));
            return true;
        }
        const bool started = AI::AIPlayer::StartFor(*current, [&](AI::AIPlayer& player) {
            player.randomIndex = [&playerRandom](int count) { return playerRandom.Range(0, count); };
            player.onMove = [&result, &world](Kit::int2 from, Kit::int2 to) {
                result.moves.push_back({from, to, world.clock().time(), {}});
            };
            player.onChain = [&result, &world](const std::vector<Kit::int2>& cells) {
                result.moves.push_back({cells.front(), cells.back(), world.clock().time(), cells});
            };
        });
        if (!started)
            state.error = std::string(AI::AIPlayer::kNotImplemented) + " (rule \"" + result.rule + "\")";
        return started;
    };
    Level::LevelAssistant::RunAI();
    listeners.emplace_back(Boosters::BoosterAssistant::onBoosterUsed().Connect(
        [&result](const std::string& booster) { result.boosters.push_back(booster); }));
    listeners.emplace_back(Level::Project::onPlayingModeChanged().Connect([&](Rules::PlayingMode mode) {
        // Moves left when the level is won, before a completion bonus spends them.
        if ((mode == Rules::PlayingMode::Bonus || mode == Rules::PlayingMode::YouWin) &&
            state.movesLeftAtWin < 0)
            state.movesLeftAtWin = session->GetMovesCount();
    }));
    auto finish = [&](SimOutcome outcome) {
        if (state.ended) return;
        state.ended = true;
        state.outcome = outcome;
        result.gameSeconds = world.clock().time();
        Capture(result, *session, state, setup.keepPicture);
    };
    listeners.emplace_back(Level::Project::onLevelComplete().Connect([&] { finish(SimOutcome::Win); }));
    listeners.emplace_back(Level::Project::onLevelFailed().Connect([&] { finish(SimOutcome::Lose); }));

    scene.sessions->StartSession(session);
    world.RunUntil([&] { return state.ended || !state.error.empty() || !scene.field->buildError.empty(); },
                   setup.gameSecondsLimit);

    if (!state.error.empty() || !scene.field->buildError.empty()) {
        result.outcome = SimOutcome::Error;
        result.error =
            !state.error.empty() ? state.error : "the field cannot be built: " + scene.field->buildError;
        return result;
    }
    if (!state.ended) {
        state.outcome = SimOutcome::Stuck;
        result.gameSeconds = world.clock().time();
        Capture(result, *session, state, setup.keepPicture);
    }
    result.outcome = state.outcome;
    return result;
}

}  // namespace Kestrov::App

/*
 * Picks an automatic player for a session and runs it as a routine on the session's rule; the rest
 * are helpers for timing, choosing and looking at the field. The world's registry keeps one
 * prototype of each kind. Create returns a new instance of the first that suits the session, and
 * Start hands it to the routine that owns it.
 */
#include "ai/AIPlayer.h"

#include <algorithm>

#include "ai/MatchChainAIPlayer.h"
#include "ai/MatchClickAIPlayer.h"
#include "ai/MatchThreeSwapAIPlayer.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "field/IBlock.h"
#include "field/ISlotContent.h"
#include "field/Slot.h"
#include "kit/Utils.h"
#include "level/LevelAssistant.h"
#include "meta/Question.h"
#include "rules/LevelRule.h"
#include "session/SessionInfo.h"

namespace Kestrov::AI {

namespace {

// `holdMoves` may be set before the players are asked for, so `built` tells whether `players` is
// filled.
struct PlayerRegistry {
    std::vector<std::unique_ptr<AIPlayer>> players;
    bool built = false;
    std::function<bool()> holdMoves;
};

}  // namespace

const std::vector<std::unique_ptr<AIPlayer>>& AIPlayer::players() {
    auto& registry = Engine::World::Current().State<PlayerRegistry>();
    if (!registry.built) {
        registry.players.push_back(std::make_unique<MatchClickAIPlayer>());
        registry.players.push_back(std::make_unique<MatchThreeSwapAIPlayer>());
        registry.players.push_back(std::make_unique<MatchChainAIPlayer>());
        registry.built = true;
    }
    return registry.players;
}

std::function<bool()>& AIPlayer::holdMoves() { return Engine::World::Current().State<PlayerRegistry>().holdMoves; }

std::unique_ptr<AIPlayer> AIPlayer::Create(const Session::SessionInfo& session) {
    for (const auto& player : players())
        if (player->IsSuitableFor(session)) return player->NewInstance();
    return nullptr;
}

namespace {

// Owns the player for as long as its Work runs.
Engine::Routine Own(std::unique_ptr<AIPlayer> player, Session::SessionInfo* session) {
    // The session is held by a plain pointer and must outlive the routine.
    co_await player->Work(*session);
}

}  // namespace

bool AIPlayer::Start(std::unique_ptr<AIPlayer> player, Session::SessionInfo& session) {
    Rules::LevelRule* rule = session.rule();
    if (!player || !rule) return false;
    return static_cast<bool>(rule->StartRoutine(Own(std::move(player), &session)));
}

// `prepare` gets the chosen player before its Work starts. The result is false when no kind suits
// the session, else what Start gives.
bool AIPlayer::StartFor(Session::SessionInfo& session, const std::function<void(AIPlayer&)>& prepare) {
    std::unique_ptr<AIPlayer> player = Create(session);
    if (!player) return false;
    if (prepare) prepare(*player);
    return Start(std::move(player), session);
}

void AIPlayer::InstallCatalogueHook() {
    Level::LevelAssistant::hooks().startAIPlayer = [] {
        Session::SessionInfo* session = Session::SessionInfo::current();
        return session && StartFor(*session);
    };
}

// `rule` must have been a LevelRule pointer when it became void, as the cast checks nothing.
bool AIPlayer::MayMove(const void* rule) {
    return static_cast<const Rules::LevelRule*>(rule)->GetMode() == Rules::PlayingMode::Wait && !Held();
}

// Not the opposite of MayMove: while moves are held in Wait, both are false.
bool AIPlayer::LeftWait(const void* rule) {
    return static_cast<const Rules::LevelRule*>(rule)->GetMode() != Rules::PlayingMode::Wait;
}

// The strict comparison keeps the first of equals: {3, 7, 7} gives 1. An empty list gives none.
std::optional<size_t> AIPlayer::Largest(const std::vector<int>& values) {
    std::optional<size_t> best;
    for (size_t i = 0; i < values.size(); ++i)
        if (!best || values[i] > values[*best]) best = i;
    return best;
}

Engine::Task<AIPlayer::Selection> AIPlayer::ChooseSelector() {
    Meta::Question* question = Meta::Question::main();
    if (!question) {
        Engine::LogError("The automatic player needs the question dialog");
        co_return Selection::None;
    }
    question->Ask(kQuestionTitle, kQuestion, {kBestAnswer, kRandomAnswer});
    // The dialog can go away during the wait, so the weak reference is checked after each frame; a
    // lost dialog counts as no choice.
    Engine::WeakRef<Meta::Question> asked(question);
    while (asked.get() && asked->Wait()) co_await Engine::WaitFrame{};
    if (!asked.get()) co_return Selection::None;
    // The numbers are positions in the answer list passed to Ask, so both must change together.
    switch (asked->GetResult()) {
        case 0:
            co_return Selection::Best;
        case 1:
            co_return Selection::Random;
        default:
            co_return Selection::None;
    }
}

// An empty list gives 0 too, so callers must rule it out. A `randomIndex` result is returned
// unchecked.
int AIPlayer::RandomIndex(int count) const {
    if (count <= 1) return 0;
    if (randomIndex) return randomIndex(count);
    return Engine::World::Current().random().Range(0, count);
}

// For the cells (0,0), (0,1) and (1,1), the place (1,0) touches two of them but is listed at most
// once.
std::vector<const Field::Slot*> AIPlayer::BrokenBeside(const std::vector<Kit::int2>& cells) {
    std::vector<const Field::Slot*> broken;
    for (const Kit::int2& cell : cells)
        for (Kit::Side side : Kit::Utils::straightSides) {
            const Kit::int2 near = cell + Kit::Utils::ToInt2(side);
            if (std::find(cells.begin(), cells.end(), near) != cells.end()) continue;
            const Field::Slot* slot = Field::Slot::allActive().Find(near);
            if (!slot || std::find(broken.begin(), broken.end(), slot) != broken.end()) continue;
            // A block hides its slot's content: if the block does not break, the content is not
            // tried.
            const Field::ISlotContent* content = slot->GetBlock();
            if (!content) content = slot->GetCurrentContent();
            if (content && content->BreaksBesideMatches() && !content->destroying()) broken.push_back(slot);
        }
    return broken;
}

}  // namespace Kestrov::AI

#include "dialogue/ActionWaitNextMove.h"

#include "rules/LevelRule.h"
#include "session/SessionInfo.h"

namespace Kestrov::Dialogues {

namespace {
int MovesNow() {
    Session::SessionInfo* session = Session::SessionInfo::current();
    return session ? session->GetMovesCount() : 0;
}
Rules::PlayingMode ModeNow() {
    Session::SessionInfo* session = Session::SessionInfo::current();
    return session ? session->GetMode() : Rules::PlayingMode::NA;
}
}  // namespace

Engine::Routine ActionWaitNextMove::Logic() {
    const int before = MovesNow();
    // No session (the level ended): nothing to wait for.
    co_await Engine::WaitUntil([before] { return !Session::SessionInfo::current() || MovesNow() != before; });
    if (!skipMatching) {
        co_await Engine::WaitUntil([] {
            return !Session::SessionInfo::current() || ModeNow() == Rules::PlayingMode::Gravity;
        });
        co_await Engine::WaitUntil([] {
            return !Session::SessionInfo::current() || ModeNow() == Rules::PlayingMode::Wait;
        });
    }
    co_await Engine::WaitSeconds(kSettleSeconds);
}

}  // namespace Kestrov::Dialogues

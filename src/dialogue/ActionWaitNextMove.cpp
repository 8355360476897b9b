/*
 * Holds the dialogue until the player has moved, by polling the session once a frame; each polling
 * loop also ends when the session is gone.
 */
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
    // Taken as the step begins, so earlier moves do not count: with 5 made, the wait lasts while
    // the count is 5.
    const int before = MovesNow();
    // No session (the level ended): nothing to wait for.
    while (Session::SessionInfo::current() && MovesNow() == before) co_await Engine::WaitFrame{};
    if (!skipMatching) {
        // Gravity has to be seen first: if the mode were still Wait just after the move, the next
        // loop would end at once.
        while (Session::SessionInfo::current() && ModeNow() != Rules::PlayingMode::Gravity)
            co_await Engine::WaitFrame{};
        while (Session::SessionInfo::current() && ModeNow() != Rules::PlayingMode::Wait)
            co_await Engine::WaitFrame{};
    }
    co_await Engine::WaitSeconds(kSettleSeconds);
}

}  // namespace Kestrov::Dialogues

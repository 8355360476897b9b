#include "boosters/ExtraMovesBooster.h"

#include <memory>

#include "kit/ObjectTag.h"
#include "session/CollectionFlight.h"
#include "session/SessionInfo.h"

namespace Kestrov::Boosters {

Engine::Routine ExtraMovesBooster::Logic() {
    int count = movesCount;
    Engine::GameObject* emitter = Kit::ObjectTag::GetFirst("BottomDeep");
    Engine::GameObject* counter = Kit::ObjectTag::GetFirst("MovesCounter");
    co_await Engine::WaitSeconds(0.1);
    // Shared with the flights, which may land after this booster has gone.
    auto pending = std::make_shared<int>(count);
    auto addMove = [pending] {
        if (Session::SessionInfo* session = Session::SessionInfo::current()) session->AddMove();
        --*pending;
    };
    while (count >= 1) {
        --count;
        if (!effect.empty() && emitter && counter && emitter->activeInHierarchy()) {
            // The moves display is interface, not field: its flight carries no picture of the field's.
            Session::CollectionFlight::Launch(effect, emitter->position(), nullptr, counter, addMove);
        } else {
            addMove();
        }
        co_await Engine::WaitSeconds(kLaunchInterval);
    }
    while (*pending >= 1 && Session::SessionInfo::current()) co_await Engine::WaitFrame{};
}

}  // namespace Kestrov::Boosters

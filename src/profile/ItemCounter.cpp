/*
 * Keeps a label's text in step with an item count. Awake connects Refresh to an event held in the
 * current World's state, so the counters of one world share one notification.
 */
#include "profile/ItemCounter.h"

#include "engine/World.h"
#include "profile/CurrentUser.h"

namespace Kestrov::Profile {

namespace {
struct ItemCounterState {
    Engine::Event<> refresh;
};
}  // namespace

Engine::Event<>& ItemCounter::refresh() { return Engine::World::Current().State<ItemCounterState>().refresh; }

void ItemCounter::Awake() {
    connection_ = refresh().Connect([this] { Refresh(); });
}

void ItemCounter::Refresh() {
    CurrentUser* user = CurrentUser::main();
    text = user ? std::to_string(user->GetItem(itemID)) : "0";
}

}  // namespace Kestrov::Profile

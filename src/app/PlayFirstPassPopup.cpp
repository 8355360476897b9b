/*
 * Opens one further page after a win if the preference was not yet 1 during play: the value is
 * sampled every playing frame, then held until the win page's animation ends.
 */
#include "app/PlayFirstPassPopup.h"

#include "engine/World.h"
#include "level/PageSwitcher.h"
#include "rules/PlayingMode.h"
#include "session/SessionInfo.h"

namespace Kestrov::App {

void PlayFirstPassPopup::Update() {
    const Session::SessionInfo* session = Session::SessionInfo::current();
    Level::PageSwitcher& pages = Level::PageSwitcher::main();
    // Read while the level is played, before the win sets the preference.
    if (session && session->isPlaying && session->GetMode() != Rules::PlayingMode::YouWin) {
        passedBefore_ = Engine::World::Current().preferences().GetInt(kPreference) == 1;
        sampled_ = true;
        pending_ = false;
        return;
    }
    // One sample serves one win; staying on the page cannot open the popup again.
    if (!sampled_) return;
    if (pages.GetCurrentPage() == "YouWin" && !passedBefore_) {
        pending_ = true;
        passedBefore_ = true;
    }
    if (pending_ && pages.uiAnimation() == 0) {
        pending_ = false;
        sampled_ = false;
        // If the page changed during the animation, the request is dropped, not postponed.
        if (pages.GetCurrentPage() == "YouWin") pages.ShowPage(kPage);
    }
}

}  // namespace Kestrov::App

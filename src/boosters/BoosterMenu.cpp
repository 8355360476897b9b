/*
 * Closes the pre-level choice: once the flag is set, BoosterButton no longer changes the
 * single-use selection.
 */
#include "boosters/BoosterMenu.h"

#include "session/SessionInfo.h"

namespace Kestrov::Boosters {

void BoosterMenu::StartLevel() {
    if (Session::SessionInfo* session = Session::SessionInfo::current()) session->boosterSelected = true;
}

}  // namespace Kestrov::Boosters

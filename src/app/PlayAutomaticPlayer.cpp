#include "app/PlayAutomaticPlayer.h"

#include "ai/AIPlayer.h"
#include "dialogue/SpeechBubble.h"
#include "level/LevelAssistant.h"
#include "level/PageSwitcher.h"
#include "session/SessionInfo.h"
#include "ui/UIActions.h"

namespace Kestrov::App {

void PlayAutomaticPlayer::Arm() {
    // The automatic player reads a tutorial's speech and taps on; it makes no move before.
    Dialogues::SpeechBubble::autoAcknowledge() = true;
    AI::AIPlayer::holdMoves() = &Dialogues::SpeechBubble::AnyWaiting;
    AI::AIPlayer::InstallCatalogueHook();
    Level::LevelAssistant::RunAI();
}

void PlayAutomaticPlayer::Update() {
    // A level's end clears the game events, and with them the armed start: arm again for the next.
    const Session::SessionInfo* session = Session::SessionInfo::current();
    if (session != watched_) {
        watched_ = session;
        watchedPlayed_ = false;
    }
    if (!session) return;
    // The automatic player takes no booster: it starts the level from the booster menu at once.
    // (once the menu stands still, as a person's tap would: the field page that follows is not
    // shown while panels animate).
    Level::PageSwitcher& pages = Level::PageSwitcher::main();
    if (!session->isPlaying && !session->boosterSelected && pages.GetCurrentPage() == "BoostersMenu" &&
        pages.uiAnimation() == 0)
        UI::UIActions::Run("boosters:start");
    if (session->isPlaying) {
        watchedPlayed_ = true;
    } else if (watchedPlayed_) {
        watchedPlayed_ = false;
        Arm();
    }
}

}  // namespace Kestrov::App

/*
 * Handles each serial number once: Update stores a waiting question's askSerial before deciding,
 * then replies through SetResult or leaves it open. UpdateIsIdle tests the same conditions as
 * Update's early returns, so the two must change together.
 */
#include "app/SimQuestionAnswerer.h"

#include "ai/AIPlayer.h"
#include "meta/Question.h"
#include "rules/LevelRule.h"
#include "profile/CurrentUser.h"
#include "session/SessionInfo.h"

namespace Kestrov::App {

bool SimQuestionAnswerer::UpdateIsIdle() const {
    const Meta::Question* question = Meta::Question::main();
    return !question || !question->Wait() || question->askSerial == seenSerial_;
}

void SimQuestionAnswerer::Update() {
    Meta::Question* question = Meta::Question::main();
    if (!question || !question->Wait()) return;
    if (question->askSerial == seenSerial_) return;
    // Marked even when the offer is then left open, so turning answerOffers on later does not
    // answer that same offer.
    seenSerial_ = question->askSerial;
    if (question->title == AI::AIPlayer::kQuestionTitle) {
        question->SetResult(aiAnswer);
        return;
    }
    // The only other question during play is the extra-moves offer.
    if (!answerOffers) return;
    bool buy = false;
    if (acceptOffers) {
        const Session::SessionInfo* session = Session::SessionInfo::current();
        const Rules::LevelRule* rule = session ? session->rule() : nullptr;
        Profile::CurrentUser* user = Profile::CurrentUser::main();
        // A missing session, rule or user means "break"; coins equal to the price are enough.
        buy = rule && user && user->GetItem(Profile::ItemID::coin) >= rule->movesOfferPrice;
    }
    if (buy) ++offersBought;
    question->SetResult(buy ? 0 : 1);
}

}  // namespace Kestrov::App

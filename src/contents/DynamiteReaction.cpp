/*
 * Counts all dynamites down in one pass and only gathers those that ran out; the moves are burned
 * and the blasts set off after it. Gravity is asked for only when something exploded.
 */
#include "contents/DynamiteReaction.h"

#include "contents/Dynamite.h"
#include "field/Slot.h"
#include "session/SessionInfo.h"

namespace Kestrov::Contents {

Engine::Task<Rules::ReactionResult> DynamiteReaction::React() {
    if (Kit::ILiveContent::AllOf<Dynamite>().empty()) co_return Rules::ReactionResult::Complete;
    std::vector<Dynamite*> exploding;
    // A copy: a counter's change shows and hides its pictures while the list is walked.
    for (Dynamite* dynamite : Kit::ILiveContent::GetAll<Dynamite>()) {
        Field::Slot* cell = dynamite->slot.get();
        // A dynamite without a cell, on an inactive cell or already being destroyed keeps its
        // count.
        if (!cell || !cell->isActiveSlot || dynamite->destroying()) continue;
        dynamite->SetLayer(dynamite->layer() - 1);
        dynamite->OnChangeLayer(dynamite->layer());
        if (dynamite->layer() < 1) exploding.push_back(dynamite);
    }
    if (exploding.empty()) co_return Rules::ReactionResult::Complete;
    // Burned once for the whole group, before the first blast.
    if (Session::SessionInfo* session = Session::SessionInfo::current())
        while (session->GetMovesCount() > 0) session->BurnMove();
    for (Dynamite* dynamite : exploding) dynamite->Explosion();
    co_return Rules::ReactionResult::Gravity;
}

}  // namespace Kestrov::Contents

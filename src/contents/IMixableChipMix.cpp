/*
 * Settles which of two mixed chips runs its own mixing routine and gives it the other chip as
 * partner. Prepare stores that routine in `logic` and Destroying awaits it, so Prepare has to come
 * first.
 */
#include "contents/IMixableChipMix.h"

#include "contents/IMixable.h"
#include "engine/Log.h"
#include "field/IChip.h"

namespace Kestrov::Contents {

std::pair<Field::IChip*, Field::IChip*> IMixableChipMix::Choose(Field::IChip* firstChip,
                                                                Field::IChip* secondChip) {
    auto* first = dynamic_cast<IMixable*>(firstChip);
    auto* second = dynamic_cast<IMixable*>(secondChip);
    // The comparison is strict, so equal priorities go to the second chip: 10 against 10 gives
    // {secondChip, firstChip}.
    if (first && second)
        return first->GetMixingLogicPriority() > second->GetMixingLogicPriority()
                   ? std::pair{firstChip, secondChip}
                   : std::pair{secondChip, firstChip};
    if (first) return {firstChip, secondChip};
    if (second) return {secondChip, firstChip};
    return {nullptr, nullptr};
}

void IMixableChipMix::Prepare(Field::IChip* firstChip, Field::IChip* secondChip) {
    auto [runner, partner] = Choose(firstChip, secondChip);
    if (!runner) {
        error = kNoMixable;
        Engine::LogError(kNoMixable);
        return;
    }
    logic = dynamic_cast<IMixable*>(runner)->Mixing(partner);
}

Engine::Routine IMixableChipMix::Destroying() {
    // When Prepare found no runner, `logic` is still a default Routine and there is nothing to
    // await.
    if (logic.valid()) co_await logic;
}

}  // namespace Kestrov::Contents

/*
 * Drops the current world's rocket reservations all at once, whether or not their strikes have
 * landed.
 */
#include "contents/RocketChipStackCleaner.h"

#include "contents/RocketChip.h"

namespace Kestrov::Contents {

Engine::Task<Rules::ReactionResult> RocketChipStackCleaner::React() {
    RocketChip::stack().clear();
    co_return Rules::ReactionResult::Complete;
}

}  // namespace Kestrov::Contents

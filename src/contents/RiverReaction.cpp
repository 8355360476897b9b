/*
 * Follows targets from each loaded river cell to find closed loops, then glides the chips of all
 * the loops together, frame by frame. It returns Gravity when something moved and Complete
 * otherwise.
 */
#include "contents/RiverReaction.h"

#include <algorithm>

#include "contents/River.h"
#include "engine/World.h"
#include "field/Slot.h"

namespace Kestrov::Contents {

namespace {
constexpr double kSwimSeconds = 0.3;

bool Loaded(River* river) {
    Field::Slot* cell = river->slot.get();
    return cell && cell->isActiveSlot && !cell->GetBlock() && cell->chip();
}
}  // namespace

Engine::Task<Rules::ReactionResult> RiverReaction::React() {
    const std::vector<River*>& rivers = Kit::ILiveContent::AllOf<River>();
    if (rivers.empty()) co_return Rules::ReactionResult::Complete;
    std::vector<River*> loaded;
    for (River* river : rivers)
        if (Loaded(river)) loaded.push_back(river);
    std::vector<River*> moving;
    // Say cell 1 flows to 2, 2 to 3 and 3 back to 2: a walk from 1 builds the chain 1, 2, 3 and
    // moves 2 and 3. If the walk from 2 came first, the one from 1 ends at once, as 2 is then in
    // neither list.
    while (!loaded.empty()) {
        std::vector<River*> chain{loaded.front()};
        loaded.erase(loaded.begin());
        River* current = chain.back();
        while (true) {
            current = current->GetTarget();
            if (!current) break;
            if (auto it = std::find(loaded.begin(), loaded.end(), current); it != loaded.end()) {
                loaded.erase(it);
                chain.push_back(current);
                continue;
            }
            // The walk came back into the chain: the loop part of it moves (a lead-in stays put, so
            // no two chips are handed to one cell).
            if (auto it = std::find(chain.begin(), chain.end(), current); it != chain.end())
                moving.insert(moving.end(), it, chain.end());
            break;
        }
    }
    if (moving.empty()) co_return Rules::ReactionResult::Complete;
    moving.front()->PlaySound("Splash");
    // All chips are lifted before the first Swim hands one over, so each receiving cell is already
    // free.
    for (River* river : moving) river->GetReady();
    Engine::World& world = Engine::World::Current();
    // The floor of 1e-3 seconds keeps t growing while the clock stands still. A frame of 0.03
    // seconds adds 0.1.
    for (double t = 0; t < 1;
         t += std::max(1e-3, static_cast<double>(world.clock().deltaTime())) / kSwimSeconds) {
        for (River* river : moving) river->Swim(static_cast<float>(t));
        co_await Engine::WaitFrame();
    }
    // The loop stops before t reaches 1, the value at which boats come to rest.
    for (River* river : moving) river->Swim(1);
    co_return Rules::ReactionResult::Gravity;
}

}  // namespace Kestrov::Contents

#pragma once
// One wave of hits: the slots hit together (for a match, the matched slots) and the reason. Every
// context made with slots raises Project::onHitSolution as it is made, before any slot is hit, so
// listeners (dirt) see every wave; one made from a reason alone raises nothing.

#include <memory>
#include <vector>

#include "engine/Life.h"
#include "field/HitReason.h"

namespace Kestrov::Field {

class Slot;

class HitContext {
public:
    std::vector<Engine::WeakRef<Slot>> group;
    HitReason reason = HitReason::Unknown;

    explicit HitContext(HitReason hitReason);
    HitContext(const std::vector<Slot*>& slots, HitReason hitReason);
    HitContext(Slot* slot, HitReason hitReason);
    template <class Range>
    static std::vector<Slot*> ToArray(const Range& slots) {
        std::vector<Slot*> result;
        for (Slot* slot : slots) result.push_back(slot);
        return result;
    }

    // The slots of the group that still exist, in order.
    std::vector<Slot*> Slots() const;
    bool Contains(const Slot* slot) const;

    // Shorthands that make a shared context (contents keep the last one that reached them).
    static std::shared_ptr<HitContext> Make(HitReason hitReason) {
        return std::make_shared<HitContext>(hitReason);
    }
    static std::shared_ptr<HitContext> Make(const std::vector<Slot*>& slots, HitReason hitReason) {
        return std::make_shared<HitContext>(slots, hitReason);
    }
    static std::shared_ptr<HitContext> Make(Slot* slot, HitReason hitReason) {
        return std::make_shared<HitContext>(slot, hitReason);
    }

    HitContext(const HitContext&) = delete;
    HitContext& operator=(const HitContext&) = delete;

private:
    void Raise();
};

using HitContextPtr = std::shared_ptr<HitContext>;

}  // namespace Kestrov::Field
